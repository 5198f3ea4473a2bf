#pragma once

#include "viewer/shell/export/reading/SampleQueue.h"
#include "viewer/shell/export/reading/SignalSampleReader.h"

#include <QVector>

#include <vector>

class ExportSignal;
class SdfIntf;
class SignalDataBaseDecoder;

// The readers of one export range. The next change of all signals comes off a priority queue of
// the samples at which each reader's next value begins, so a step does not look at readers that
// do not change there.
class SignalSampleReaderSet
{
public:
    static constexpr quint64 None = ~quint64(0);

    explicit SignalSampleReaderSet(SdfIntf *sdf) : m_sdf(sdf) {}
    ~SignalSampleReaderSet();

    SignalSampleReaderSet(const SignalSampleReaderSet &) = delete;
    SignalSampleReaderSet &operator=(const SignalSampleReaderSet &) = delete;

    void SetSdfIntf(SdfIntf *sdf) { m_sdf = sdf; }
    // Readers added from now on read through this decoder of the database's file instead of the
    // database's own (null: the database's).
    void SetDecoder(const SignalDataBaseDecoder *decoder) { m_decoder = decoder; }
    void Clear();
    void AddReader(quint32 id, ExportSignal *target);
    int Size() const { return m_readers.size(); }

    // Windows every reader on (first, last), loads the value valid at first into every target
    // (a signal whose first value begins later keeps none) and marks every target changed.
    void Start(quint64 first, quint64 last);
    // The next sample at which a target gets a new value, None when none up to the window's last.
    quint64 NextChange() { return m_queue.Empty() ? None : m_queue.Top(); }
    // Loads every value that begins at n (n must be NextChange()); only those targets are marked.
    void StepTo(quint64 n);
    // The ascending indexes of the readers the last StepTo loaded.
    const std::vector<int> &Stepped() const { return m_stepped; }

    // Walks the changes up to sample to (at most the window's last) reader after reader, in
    // ascending index, each reader's in sample order: visit(index, sample, value) gets each one;
    // the value is valid during the call. The targets are not touched. Once a range is walked
    // this way, StepTo has nothing more to step (NextChange is None) until the next Start.
    template <class Visit> void Collect(quint64 to, Visit &&visit)
    {
        m_queue.Clear();
        to = qMin(to, m_last);
        for (size_t i = 0; i < m_next.size(); ++i) {
            if (m_next[i] > to)
                continue;
            SignalSampleReader *reader = m_readers.at(int(i));
            quint64 next = m_next[i];
            do {
                if (m_loaded[i])
                    reader->Pop();
                m_loaded[i] = 1;
                visit(int(i), next, reader->Value());
                next = reader->NextSample();
            } while (next <= to);
            m_next[i] = next <= m_last ? next : None;
        }
    }

private:
    void Schedule(int index, quint64 sample);

    SdfIntf *m_sdf;
    const SignalDataBaseDecoder *m_decoder = nullptr;
    QVector<SignalSampleReader *> m_readers;
    std::vector<char> m_loaded;
    // Every reader's next due sample, None when it has none up to the window's last.
    std::vector<quint64> m_next;
    std::vector<int> m_stepped;
    quint64 m_last = 0;
    // (sample, reader index) of every reader's next due value.
    SampleQueue m_queue;
};
