/*
 * Steps many signals through a sample range in time order. Start windows every reader, loads the
 * values valid at the first sample and puts each reader's next change on the heap. The caller then
 * alternates NextChange and StepTo until the heap is empty. The set owns its readers, while the
 * targets belong to the caller.
 */
#include "viewer/shell/export/SignalSampleReaderSet.h"

#include "viewer/shell/export/ExportSignal.h"
#include "viewer/shell/export/SignalSampleReader.h"

#include <algorithm>
#include <functional>

SignalSampleReaderSet::~SignalSampleReaderSet()
{
    Clear();
}

void SignalSampleReaderSet::Clear()
{
    qDeleteAll(m_readers);
    m_readers.clear();
    m_loaded.clear();
    m_heap.clear();
}

void SignalSampleReaderSet::AddReader(quint32 id, ExportSignal *target)
{
    m_readers.append(new SignalSampleReader(m_sdf, id, target));
}

void SignalSampleReaderSet::Schedule(int index, quint64 sample)
{
    // A change past the window gets no entry, so the heap runs empty exactly when the window has
    // no more changes.
    if (sample != None && sample <= m_last) {
        m_heap.push_back(Entry(sample, index));
        std::push_heap(m_heap.begin(), m_heap.end(), std::greater<Entry>());
    }
}

void SignalSampleReaderSet::SiftDown(size_t at)
{
    const size_t size = m_heap.size();
    const Entry moving = m_heap[at];
    for (;;) {
        size_t child = 2 * at + 1;
        if (child >= size)
            break;
        // Going down to the smaller child keeps the heap order between the two children when it
        // moves up.
        if (child + 1 < size && m_heap[child + 1] < m_heap[child])
            ++child;
        if (!(m_heap[child] < moving))
            break;
        m_heap[at] = m_heap[child];
        at = child;
    }
    m_heap[at] = moving;
}

void SignalSampleReaderSet::Start(quint64 first, quint64 last)
{
    m_last = last;
    m_heap.clear();
    m_loaded.assign(size_t(m_readers.size()), 0);
    for (int i = 0; i < m_readers.size(); ++i) {
        SignalSampleReader *reader = m_readers.at(i);
        reader->SetWindow(first, last);
        reader->Target()->SetData(nullptr);
        const quint64 current = reader->CurrentSample();
        // With values at 0, 5 and 9 and a window of 3 to 8, the value from 0 is loaded here and 5
        // is scheduled. A first value later than the window's start is scheduled itself and stays
        // unloaded.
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
    while (!m_heap.empty() && m_heap.front().first == n) {
        const int i = m_heap.front().second;
        SignalSampleReader *reader = m_readers.at(i);
        // A reader whose first value begins inside the window still has it as its current record,
        // so popping before the first load would skip it.
        if (m_loaded[size_t(i)])
            reader->Pop();
        reader->Load();
        m_loaded[size_t(i)] = 1;
        m_stepped.push_back(i);
        // The reader's next value replaces its entry at the top.
        const quint64 next = reader->NextSample();
        if (next != None && next <= m_last) {
            m_heap.front().first = next;
        } else {
            // The last entry takes the top's place; if it was the only one, the heap is now empty
            // and SiftDown would have nothing to read.
            m_heap.front() = m_heap.back();
            m_heap.pop_back();
            if (m_heap.empty())
                break;
        }
        SiftDown(0);
    }
    // Readers come off the heap by (sample, index): ascending indexes within one sample.
}
