#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <vector>

class ChangeWindow;
class ExImFileIntfVcd;

// One run of consecutive samples of a VCD export: the value changes as the readers give them,
// signal after signal, then, once formatted, the run's text in time order (each sample with
// changes as its time line and its value lines in signal order). The changes are taken on the
// thread that reads the database; the text can be laid out on any other.
class VcdRun
{
public:
    // Starts the run of samples first .. last; firstTime is the time line of sample first.
    void Start(quint64 first, quint64 last, quint64 firstTime)
    {
        m_first = first;
        m_last = last;
        m_firstTime = firstTime;
        m_used = 0;
        m_size = 0;
    }
    // The change of signal index at sample (first .. last) to value (null: none), whose bytes
    // the writer's ValueBytes gives; changes of one sample keep the order they are added in.
    void Add(int index, quint64 sample, const uchar *value, size_t bytes)
    {
        const size_t n = Header + (value != nullptr ? bytes : 0);
        if (m_changes.size() - m_used < n)
            m_changes.resize(std::max(m_changes.size() * 2, m_used + n + 4096));
        char *at = m_changes.data() + m_used;
        const quint32 header[2] = {quint32(sample - m_first),
                                   quint32(index) | (value != nullptr ? 0 : NoValue)};
        std::memcpy(at, header, Header);
        if (value != nullptr)
            std::memcpy(at + Header, value, bytes);
        m_used += n;
    }
    // Bytes the changes take.
    size_t ChangeBytes() const { return m_used; }
    // Lays out the run's text with the writer's value lines, through a window of the caller's.
    // Reads only what the writer's Open set up, so runs can be formatted on several threads.
    void Format(const ExImFileIntfVcd &vcd, ChangeWindow &window);

    quint64 First() const { return m_first; }
    quint64 Last() const { return m_last; }
    const char *Text() const { return m_text.data(); }
    size_t TextSize() const { return m_size; }
    // The time of the run's last time line (when it has text).
    quint64 LastTime() const { return m_lastTime; }

private:
    static constexpr size_t Header = 2 * sizeof(quint32);
    static constexpr quint32 NoValue = 0x80000000u;

    quint64 m_first = 0;
    quint64 m_last = 0;
    quint64 m_firstTime = 0;
    // Per change: its sample's offset in the run, the signal index (NoValue set when it has no
    // value), then the value's bytes.
    std::vector<char> m_changes;
    size_t m_used = 0;
    std::vector<char> m_text;
    size_t m_size = 0;
    quint64 m_lastTime = 0;
};
