/*
 * Turns the changes recorded signal after signal into VCD text in time order. Format replays the
 * records into the window as value lines, has it order them by sample, then writes each sample
 * that has lines behind its time line.
 */
#include "viewer/shell/export/VcdRun.h"

#include "viewer/shell/export/dialogs/ChangeWindow.h"
#include "viewer/shell/export/formats/ExImFileIntfVcd.h"

void VcdRun::Format(const ExImFileIntfVcd &vcd, ChangeWindow &window)
{
    window.Open(m_first, m_last);
    const char *at = m_changes.data();
    const char *const end = at + m_used;
    while (at < end) {
        quint32 header[2];
        std::memcpy(header, at, Header);
        at += Header;
        const int index = int(header[1] & ~NoValue);
        const uchar *value = nullptr;
        if ((header[1] & NoValue) == 0) {
            value = reinterpret_cast<const uchar *>(at);
            // Only a record with a value has bytes after its header, and Add must have been given
            // this same length, or the next header is read from the wrong place.
            at += vcd.ValueBytes(index);
        }
        const int n = vcd.ValueLineLength(index, value);
        vcd.FormatValueLine(window.Append(m_first + header[0], size_t(n)), index, value);
    }
    window.Order();
    const size_t samples = size_t(m_last - m_first + 1);
    // An upper bound that counts a time line for every sample, silent ones too, so the writing
    // below needs no checks.
    const size_t room = window.Bytes() + samples * ExImFileIntfVcd::MaxTimeLine;
    if (m_text.size() < room)
        m_text.resize(room);
    char *out = m_text.data();
    for (size_t i = 0; i < samples; ++i) {
        if (!window.HasText(i))
            continue;
        m_lastTime = m_firstTime + i;
        out += ExImFileIntfVcd::FormatTimeLine(out, m_lastTime);
        out += window.CopySample(i, out);
    }
    m_size = size_t(out - m_text.data());
}
