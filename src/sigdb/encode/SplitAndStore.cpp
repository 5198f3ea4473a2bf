#include "sigdb/encode/SplitAndStore.h"

#include "sigdb/encode/JobTracker.h"
#include "sigdb/encode/PipelineStatus.h"
#include "sigdb/encode/SamplesBuffer.h"
#include "sigdb/encode/SamplesWithTimestampBuffer.h"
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
    const int count = m_end - m_first;
    QVector<SignalList*> lists;
    lists.reserve(count);
    for (int k = 0; k < count; ++k) {
        SplitAndStoreStage::Signal& signal = signalStates[size_t(m_first + k)];
        SignalList* list = signal.list;
        lists.append(list);
        m_stage->Open(signal).SetMark(&signal.mark);
        // A list that will fill up between two drains gets its share of the drained bytes at
        // once, rather than in the many steps of a growing list.
        // A signal that changes at every row takes one entry more than its share before the
        // lists are drained.
        const qint64 share = SplitSamples::DrainBytes(count) / (qint64(count) * list->ElementSize()) + 2;
        if (share > 128 && signal.expectedBytes > share * (list->PlaneSize() + 2))
            list->Reserve(int(qMin<qint64>(share, StoreAndFold::kMaxListBytes / list->ElementSize() - 2)));
    }
    // Dense blocks are sized from where the batch of the buffer's rows ends.
    constexpr quint64 kBatch = SamplesBuffer::kRowsPerBatch;
    m_endSample = dynamic_cast<SamplesWithTimestampBuffer*>(buffer)
                      ? 0
                      : (buffer->GetFirstSampleNumber() / kBatch + 1) * kBatch;
    SplitSamples splitter(nullptr, nullptr);
    if (!splitter.Append(buffer, lists, m_budget, this)) {
        // Expect as many bytes in the rest of the buffer as in the rows split, and a quarter more
        // (the first rows' offsets are shorter than the later ones', and a dense block takes an
        // eighth more storage than its bytes: a run planned too large gives up late, with most of
        // the buffer done for nothing). Then put the signals back where they were: smaller jobs
        // do the buffer again. A dense block took its storage up to the buffer's end already:
        // that is not scaled.
        Drain();
        const double scale = double(buffer->RowCount()) / qMax(1, splitter.RowsSplit());
        for (int k = 0; k < count; ++k) {
            SplitAndStoreStage::Signal& signal = signalStates[size_t(m_first + k)];
            const StoreAndFold::Mark& mark = signal.mark;
            const qint64 taken = signal.store->HeldBytes() - mark.held;
            const qint64 used = signal.store->UsedBytes() - mark.used;
            signal.expectedBytes = qMax(taken, qint64(double(used) * scale * 1.25));
            signal.store->Restore(mark);
        }
        return false;
    }
    Drain();
    const bool batchEnd = buffer->EndsBatch();
    for (int k = 0; k < count; ++k) {
        SplitAndStoreStage::Signal& signal = signalStates[size_t(m_first + k)];
        // A block takes its storage in the first buffers of a batch: the runs are planned from
        // the most a buffer of the batch took.
        const qint64 taken = signal.store->HeldBytes() - signal.mark.held;
        signal.expectedBytes = signal.inBatch ? qMax(signal.expectedBytes, taken) : taken;
        if (!signal.inBatch)
            signal.usedAtBatchStart = signal.mark.used;
        signal.inBatch = !batchEnd;
        if (batchEnd) {
            signal.known = true;
            signal.dense = signal.store->UsedBytes() - signal.usedAtBatchStart >
                           SplitAndStoreStage::kDenseBatchBytes;
            if (signal.store->Pending() >= quint32(SignalsPoolItem::kPublishThreshold))
                signal.store->Close();
        }
    }
    m_stage->m_blocks.WriteCollected();
    return true;
}

qint64 SplitAndStore::Drain()
{
    auto& signalStates = m_stage->m_signals;
    qint64 held = 0;
    const int count = m_end - m_first;
    // The memory of the signals a few ahead is asked for in steps, each following the pointers the
    // one before brought in (see StoreAndFold::Prefetch).
    constexpr int kAhead[] = {12, 8, 5, 2};
    auto prefetch = [&](int k) {
        for (int step = 0; step < 4; ++step) {
            if (k + kAhead[step] < count)
                signalStates[size_t(m_first + k + kAhead[step])].store->Prefetch(step);
        }
    };
    for (int k = 0; k < kAhead[0] && k < count; ++k)
        signalStates[size_t(m_first + k)].store->Prefetch(0);
    for (int k = 0; k < count; ++k) {
        SplitAndStoreStage::Signal& signal = signalStates[size_t(m_first + k)];
        prefetch(k);
        signal.store->Take(m_endSample);
        held += signal.store->HeldBytes() - signal.mark.held;
    }
    return held;
}

void SplitAndStore::FlushSignals()
{
    for (int i = m_first; i < m_end; ++i) {
        SplitAndStoreStage::Signal& signal = m_stage->m_signals[size_t(i)];
        if (!signal.store)
            continue;
        signal.store->Close();
        signal.store->FlushLevels();
    }
    m_stage->m_blocks.WriteCollected();
}
