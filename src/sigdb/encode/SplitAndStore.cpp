#include "sigdb/encode/SplitAndStore.h"

#include "sigdb/encode/JobTracker.h"
#include "sigdb/encode/PipelineStatus.h"
#include "sigdb/encode/SamplesBuffer.h"
#include "sigdb/encode/SignalList.h"
#include "sigdb/encode/SplitAndStoreStage.h"
#include "sigdb/encode/SplitSamples.h"
#include "sigdb/encode/SignalsPoolItem.h"
#include "sigdb/encode/StoreAndFold.h"

#include <QVector>

SplitAndStore::SplitAndStore(SplitAndStoreStage* stage, int first, int end,
                             std::vector<SamplesBuffer*> buffers, int fromBuffer, qint64 budget)
    : m_stage(stage)
    , m_first(first)
    , m_end(end)
    , m_buffers(std::move(buffers))
    , m_fromBuffer(fromBuffer)
    , m_budget(budget)
{
    setAutoDelete(true);
}

void SplitAndStore::run()
{
    JobTracker::Enter();
    if (!m_stage->m_status->Failed()) {
        if (m_buffers.empty())
            FlushSignals();
        for (size_t k = size_t(m_fromBuffer); k < m_buffers.size(); ++k) {
            if (m_buffers[k] && !SplitBuffer(m_buffers[k])) {
                m_overflowedAt = int(k);
                break;
            }
        }
    }
    JobTracker* tracker = &m_stage->m_tracker;
    m_stage->JobDone(this);
    // Nothing of the stage or of this job may be touched once the tracker lets the stage go.
    tracker->Finished();
}

bool SplitAndStore::SplitBuffer(SamplesBuffer* buffer)
{
    auto& signalStates = m_stage->m_signals;
    QVector<SignalList*> lists;
    QVector<int> held;
    lists.reserve(m_end - m_first);
    held.reserve(m_end - m_first);
    for (int i = m_first; i < m_end; ++i) {
        SignalList* list = signalStates[size_t(i)].list;
        lists.append(list);
        held.append(list->Count());
        // Room for as many changes as the buffer before brought, made at once rather than in
        // the many steps of a growing list.
        const qint64 expected = signalStates[size_t(i)].expectedBytes / list->ElementSize();
        if (expected > 128)
            list->Reserve(int(qMin<qint64>(expected + expected / 8, buffer->RowCount())));
    }
    SplitSamples splitter(nullptr, nullptr);
    if (!splitter.Append(buffer, lists, m_budget)) {
        // Expect as many changes in the rest of the buffer as in the rows split, and leave the
        // lists as they were: smaller jobs do the buffer again.
        const double scale = double(buffer->RowCount()) / qMax(1, splitter.RowsSplit());
        for (int k = 0; k < lists.size(); ++k) {
            SignalList* list = lists[k];
            const qint64 bytes = qint64(list->Count() - held[k]) * list->ElementSize();
            signalStates[size_t(m_first + k)].expectedBytes = qint64(double(bytes) * scale);
            list->TruncateAndShrink(held[k]);
        }
        return false;
    }
    for (int k = 0; k < lists.size(); ++k) {
        SplitAndStoreStage::Signal& signal = signalStates[size_t(m_first + k)];
        SignalList* list = lists[k];
        signal.expectedBytes = qint64(list->Count() - held[k]) * list->ElementSize();
        if (list->Count() >= SignalsPoolItem::kPublishThreshold)
            m_stage->Store(signal);
    }
    m_stage->m_blocks.WriteCollected();
    return true;
}

void SplitAndStore::FlushSignals()
{
    for (int i = m_first; i < m_end; ++i) {
        SplitAndStoreStage::Signal& signal = m_stage->m_signals[size_t(i)];
        if (signal.list->Count() > 0)
            m_stage->Store(signal);
        if (signal.store)
            signal.store->FlushLevels();
    }
    m_stage->m_blocks.WriteCollected();
}
