#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

class ChangeWindow;
class ExImFileIntfVcd;
class SignalSampleReaderSet;

// One run of consecutive samples of a VCD export whose signals are read in parts, each part on
// a thread of its own: a part reads the changes of its signals (a contiguous range of them, in
// the export's order) and lays out their value lines in a window of its own; once every part is
// done, the run's text is laid out in time order: each sample with changes gets its time line,
// then the parts' lines of that sample in part order, which is the signal order of the export.
// Each part copies its own lines there (on the thread that laid them out, whose cache holds them).
class VcdSplitRun
{
public:
    VcdSplitRun();
    ~VcdSplitRun();
    VcdSplitRun(const VcdSplitRun &) = delete;
    VcdSplitRun &operator=(const VcdSplitRun &) = delete;

    // Starts the run of samples first .. last for `parts` parts; firstTime is the time line of
    // sample first.
    void Start(quint64 first, quint64 last, quint64 firstTime, int parts);
    // Part `part`'s share: the changes up to Last() of the readers (the part's signals, whose
    // first has the export's index `begin`), laid out with the writer's value lines. Reads only
    // what the writer's Open set up; different parts may run at once.
    void Read(int part, SignalSampleReaderSet &readers, int begin, const ExImFileIntfVcd &vcd);
    // After every part's Read: lays out the run's time lines and finds the place of each
    // part's lines; false when the run has no text.
    bool Prepare();
    // Then each part copies its lines to their places; the parts may do so at once.
    void Place(int part);

    quint64 First() const { return m_first; }
    quint64 Last() const { return m_last; }
    quint64 Samples() const { return m_last - m_first + 1; }
    const char *Text() const { return m_text.data(); }
    size_t TextSize() const { return m_size; }
    // The time of the run's last time line (when it has text).
    quint64 LastTime() const { return m_lastTime; }
    // Whether the run was prepared since it started, and the characters of its value lines then.
    bool Merged() const { return m_merged; }
    size_t LineBytes() const { return m_lineBytes; }

private:
    quint64 m_first = 0;
    quint64 m_last = 0;
    quint64 m_firstTime = 0;
    int m_partCount = 0;
    std::vector<std::unique_ptr<ChangeWindow>> m_parts;
    // Per sample of the run: the characters of its text (time line included); then per sample
    // and part, where the part's lines of the sample go.
    std::vector<quint32> m_sampleText;
    std::vector<size_t> m_place;
    std::vector<char> m_text;
    size_t m_size = 0;
    size_t m_lineBytes = 0;
    bool m_merged = false;
    quint64 m_lastTime = 0;
};
