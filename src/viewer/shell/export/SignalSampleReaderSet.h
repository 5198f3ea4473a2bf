#pragma once

#include <QVector>

#include <utility>
#include <vector>

class ExportSignal;
class SdfIntf;
class SignalSampleReader;

// The readers of one export range. The next change of all signals comes off a min-heap of the
// samples at which each reader's next value begins, so a step costs O(log signals) and does not
// look at readers that do not change there.
class SignalSampleReaderSet
{
public:
    static constexpr quint64 None = ~quint64(0);

    explicit SignalSampleReaderSet(SdfIntf *sdf) : m_sdf(sdf) {}
    ~SignalSampleReaderSet();

    SignalSampleReaderSet(const SignalSampleReaderSet &) = delete;
    SignalSampleReaderSet &operator=(const SignalSampleReaderSet &) = delete;

    void SetSdfIntf(SdfIntf *sdf) { m_sdf = sdf; }
    void Clear();
    void AddReader(quint32 id, ExportSignal *target);
    int Size() const { return m_readers.size(); }

    // Windows every reader on (first, last), loads the value valid at first into every target
    // (a signal whose first value begins later keeps none) and marks every target changed.
    void Start(quint64 first, quint64 last);
    // The next sample at which a target gets a new value, None when none up to the window's last.
    quint64 NextChange() const { return m_heap.empty() ? None : m_heap.front().first; }
    // Loads every value that begins at n (n must be NextChange()); only those targets are marked.
    void StepTo(quint64 n);
    // The ascending indexes of the readers the last StepTo loaded.
    const std::vector<int> &Stepped() const { return m_stepped; }

private:
    void Schedule(int index, quint64 sample);
    // Restores the heap order after the top entry changed (or was removed when it was the last).
    void SiftDown(size_t at);

    SdfIntf *m_sdf;
    QVector<SignalSampleReader *> m_readers;
    std::vector<char> m_loaded;
    std::vector<int> m_stepped;
    quint64 m_last = 0;
    // A binary min-heap of (sample, reader index): the top is the earliest due value.
    using Entry = std::pair<quint64, int>;
    std::vector<Entry> m_heap;
};
