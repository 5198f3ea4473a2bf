/*
 * Builds one run's VCD text from parts that are read and formatted separately. After Start, Read
 * fills one window per part; once all are done, Prepare adds up the sizes, writes the time lines
 * and works out where each part's lines go, and Place copies them there. Prepare touches every
 * window and may resize the text, so it must run alone between the Read and Place phases.
 */
#include "viewer/shell/export/VcdSplitRun.h"

#include "viewer/shell/export/dialogs/ChangeWindow.h"
#include "viewer/shell/export/formats/ExImFileIntfVcd.h"
#include "viewer/shell/export/reading/SignalSampleReaderSet.h"

// Constructor and destructor are defined here because the unique_ptr members need the complete
// ChangeWindow type.
VcdSplitRun::VcdSplitRun() = default;

VcdSplitRun::~VcdSplitRun() = default;

void VcdSplitRun::Start(quint64 first, quint64 last, quint64 firstTime, int parts)
{
    m_first = first;
    m_last = last;
    m_firstTime = firstTime;
    m_partCount = parts;
    // Windows are kept from run to run, so there can be more of them than parts; loops must go by
    // m_partCount.
    while (int(m_parts.size()) < parts)
        m_parts.push_back(std::make_unique<ChangeWindow>());
    m_size = 0;
    m_lineBytes = 0;
    m_merged = false;
}

void VcdSplitRun::Read(int part, SignalSampleReaderSet &readers, int begin, const ExImFileIntfVcd &vcd)
{
    ChangeWindow &window = *m_parts[size_t(part)];
    window.Open(m_first, m_last);
    readers.Collect(m_last, [&window, &vcd, begin](int i, quint64 sample, const uchar *value) {
        // The reader set counts from 0 within the part, so its reader 2 is signal 302 of the
        // export when begin is 300.
        const int index = begin + i;
        vcd.FormatValueLine(window.Append(sample, size_t(vcd.ValueLineLength(index, value))), index,
                            value);
    });
    window.Order();
}

bool VcdSplitRun::Prepare()
{
    const size_t samples = size_t(m_last - m_first + 1);
    const size_t parts = size_t(m_partCount);
    m_sampleText.resize(samples);
    size_t total = 0;
    m_lineBytes = 0;
    // A time line is "#", the time's digits and a line end; the digits grow with the time.
    size_t timeLine = 3;
    quint64 nextDigit = 10;
    // For time 98 this gives 4 characters with nextDigit 100; two samples later the loop below
    // goes to 5. The length must equal what FormatTimeLine writes, since the samples' positions
    // are built from it.
    for (quint64 time = m_firstTime; time >= nextDigit && timeLine < ExImFileIntfVcd::MaxTimeLine; nextDigit *= 10)
        ++timeLine;
    for (size_t i = 0; i < samples; ++i) {
        if (m_firstTime + i >= nextDigit && timeLine < ExImFileIntfVcd::MaxTimeLine) {
            ++timeLine;
            nextDigit *= 10;
        }
        size_t bytes = 0;
        for (size_t p = 0; p < parts; ++p)
            bytes += m_parts[p]->SampleBytes(i);
        m_lineBytes += bytes;
        if (bytes != 0)
            bytes += timeLine;
        m_sampleText[i] = quint32(bytes);
        total += bytes;
    }
    m_size = total;
    m_merged = true;
    if (total == 0)
        return false;
    if (m_text.size() < total)
        m_text.resize(total);
    m_place.resize(samples * parts);
    size_t at = 0;
    for (size_t i = 0; i < samples; ++i) {
        if (m_sampleText[i] == 0)
            continue;
        m_lastTime = m_firstTime + i;
        size_t place = at + size_t(ExImFileIntfVcd::FormatTimeLine(m_text.data() + at, m_lastTime));
        for (size_t p = 0; p < parts; ++p) {
            // If sample 98 comes first and two parts have 6 and 4 characters for it, the time line
            // takes 0 to 3, the parts go to 4 and 10, and the next sample with text starts at 14.
            m_place[i * parts + p] = place;
            place += m_parts[p]->SampleBytes(i);
        }
        at += m_sampleText[i];
    }
    return true;
}

void VcdSplitRun::Place(int part)
{
    const ChangeWindow &window = *m_parts[size_t(part)];
    const size_t samples = size_t(m_last - m_first + 1);
    const size_t parts = size_t(m_partCount);
    char *text = m_text.data();
    for (size_t i = 0; i < samples; ++i) {
        if (window.HasText(i))
            window.CopySample(i, text + m_place[i * parts + size_t(part)]);
    }
}
