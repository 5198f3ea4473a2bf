#include "viewer/shell/export/SignalSampleReaderSet.h"

#include "viewer/shell/export/ExportSignal.h"
#include "viewer/shell/export/SignalSampleReader.h"

SignalSampleReaderSet::~SignalSampleReaderSet()
{
    Clear();
}

void SignalSampleReaderSet::Clear()
{
    qDeleteAll(m_readers);
    m_readers.clear();
    m_loaded.clear();
    m_heap = decltype(m_heap)();
}

void SignalSampleReaderSet::AddReader(quint32 id, ExportSignal *target)
{
    m_readers.append(new SignalSampleReader(m_sdf, id, target));
}

void SignalSampleReaderSet::Schedule(int index, quint64 sample)
{
    if (sample != None && sample <= m_last)
        m_heap.push(Entry(sample, index));
}

void SignalSampleReaderSet::Start(quint64 first, quint64 last)
{
    m_last = last;
    m_heap = decltype(m_heap)();
    m_loaded.assign(size_t(m_readers.size()), 0);
    for (int i = 0; i < m_readers.size(); ++i) {
        SignalSampleReader *reader = m_readers.at(i);
        reader->SetWindow(first, last);
        reader->Target()->SetData(nullptr);
        const quint64 current = reader->CurrentSample();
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
    m_stepped.clear();
    while (!m_heap.empty() && m_heap.top().first == n) {
        const int i = m_heap.top().second;
        m_heap.pop();
        SignalSampleReader *reader = m_readers.at(i);
        if (m_loaded[size_t(i)])
            reader->Pop();
        reader->Load();
        m_loaded[size_t(i)] = 1;
        m_stepped.push_back(i);
        Schedule(i, reader->NextSample());
    }
}
