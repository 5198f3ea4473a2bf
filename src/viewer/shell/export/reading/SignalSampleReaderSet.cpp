/*
 * Steps many readers through a window in sample order, touching only those that change. Start
 * places the readers and queues each one's next change; StepTo takes the readers due at a sample,
 * loads them and queues their following change. Readers must be added before Start, which sizes
 * the per-reader state.
 */
#include "viewer/shell/export/reading/SignalSampleReaderSet.h"

#include "viewer/shell/export/reading/ExportSignal.h"
#include "viewer/shell/export/reading/SignalSampleReader.h"

SignalSampleReaderSet::~SignalSampleReaderSet()
{
    Clear();
}

void SignalSampleReaderSet::Clear()
{
    qDeleteAll(m_readers);
    m_readers.clear();
    m_loaded.clear();
    m_next.clear();
    m_queue.Clear();
}

void SignalSampleReaderSet::AddReader(quint32 id, ExportSignal *target)
{
    m_readers.append(m_decoder != nullptr ? new SignalSampleReader(m_decoder, id, target)
                                          : new SignalSampleReader(m_sdf, id, target));
}

void SignalSampleReaderSet::Schedule(int index, quint64 sample)
{
    // None is tested on its own, because a window whose last sample is the largest quint64 would
    // otherwise let it through.
    const bool due = sample != None && sample <= m_last;
    m_next[size_t(index)] = due ? sample : None;
    if (due)
        m_queue.Push(sample, index);
}

void SignalSampleReaderSet::Start(quint64 first, quint64 last)
{
    m_last = last;
    m_queue.Clear();
    m_loaded.assign(size_t(m_readers.size()), 0);
    m_next.assign(size_t(m_readers.size()), None);
    for (int i = 0; i < m_readers.size(); ++i) {
        SignalSampleReader *reader = m_readers.at(i);
        reader->SetWindow(first, last);
        reader->Target()->SetData(nullptr);
        const quint64 current = reader->CurrentSample();
        // With a window from 100, a value that began at 90 is loaded now. One that begins at 120
        // is only queued, and its reader stays marked as not loaded.
        if (current != None && current <= first) {
            reader->Load();
            m_loaded[size_t(i)] = 1;
            Schedule(i, reader->NextSample());
        } else {
            Schedule(i, current);
        }
    }
}

void SignalSampleReaderSet::StepTo(quint64 n)
{
    if (m_queue.Empty() || m_queue.Top() != n) {
        m_stepped.clear();
        return;
    }
    // Readers due at n, ascending indexes.
    m_queue.TakeTop(m_stepped);
    for (int i : m_stepped) {
        SignalSampleReader *reader = m_readers.at(i);
        // A reader not loaded yet already stands on the value due at n; a Pop would skip it.
        if (m_loaded[size_t(i)])
            reader->Pop();
        reader->Load();
        m_loaded[size_t(i)] = 1;
        Schedule(i, reader->NextSample());
    }
}
