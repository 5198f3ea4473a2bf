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
#include "sigdb/format/EncSignalDefinition.h"

#include <QVector>

#include <algorithm>

namespace {

// Visits signals 0 .. count - 1 in order. The memory of the signals a few ahead is asked for in
// steps, each following the pointers the one before brought in (see StoreAndFold::Prefetch);
// storeOf(k) gives the k-th signal's store-and-fold to ask for, or null for one to pass over.
template <class StoreOf, class Visit>
void VisitAhead(int count, StoreOf storeOf, Visit visit)
{
    constexpr int kAhead[] = {12, 8, 5, 2};
    for (int k = 0; k < kAhead[0] && k < count; ++k) {
        if (const StoreAndFold* store = storeOf(k))
            store->Prefetch(0);
    }
    for (int k = 0; k < count; ++k) {
        for (int step = 0; step < 4; ++step) {
            const int ahead = k + kAhead[step];
            if (ahead >= count)
                continue;
            if (const StoreAndFold* store = storeOf(ahead))
                store->Prefetch(step);
        }
        visit(k);
    }
}

} // namespace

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
        if (!m_buffers.empty()) {
            m_columns = m_stage->LendColumns();
            std::vector<int> bits;
            m_oneBitRun = true;
            for (int i = m_first; i < m_end && m_oneBitRun; ++i) {
                const EncSignalDefinition* definition = m_stage->m_signals[size_t(i)].list->GetDefinition();
                m_oneBitRun = definition->GetWidth() == 1;
                bits.push_back(definition->GetBitOffset());
            }
            if (m_oneBitRun) {
                std::sort(bits.begin(), bits.end());
                m_oneBitRun = std::adjacent_find(bits.begin(), bits.end()) == bits.end();
            }
        }
        for (size_t k = size_t(m_fromBuffer); k < m_buffers.size();) {
            size_t end = k + 1;
            if (WholeBatchAt(k, &end)) {
                TakeBatch(k, end);
            } else if (m_buffers[k] && !SplitBuffer(m_buffers[k])) {
                m_overflowedAt = int(k);
                break;
            }
            k = end;
        }
    }
    if (m_columns)
        m_stage->ReturnColumns(std::move(m_columns));
    JobTracker* tracker = &m_stage->m_tracker;
    m_stage->JobDone(this);
    // Nothing of the stage or of this job may be touched once the tracker lets the stage go.
    tracker->Finished();
}

bool SplitAndStore::SplitBuffer(SamplesBuffer* buffer)
{
    auto& signalStates = m_stage->m_signals;
    const int count = m_end - m_first;
    const bool stamped = dynamic_cast<SamplesWithTimestampBuffer*>(buffer) != nullptr;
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
        const bool column = list->GetDefinition()->GetWidth() == 1 && signal.dense && !stamped;
        if (!column && share > 128 && signal.expectedBytes > share * (list->PlaneSize() + 2))
            list->Reserve(int(qMin<qint64>(share, StoreAndFold::kMaxListBytes / list->ElementSize() - 2)));
    }
    // Dense blocks are sized from where the batch of the buffer's rows ends.
    constexpr quint64 kBatch = SamplesBuffer::kRowsPerBatch;
    m_endSample = stamped ? 0 : (buffer->GetFirstSampleNumber() / kBatch + 1) * kBatch;
    m_gained.assign(size_t(count), 0);
    m_held = 0;
    m_rows = buffer->RowCount();
    SplitSamples splitter(nullptr, nullptr);
    splitter.SetColumns(m_columns.get());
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
    VisitAhead(
        m_end - m_first, [&](int k) { return signalStates[size_t(m_first + k)].store; },
        [&](int k) {
            signalStates[size_t(m_first + k)].store->Take(m_endSample);
            Count(k);
        });
    return m_held;
}

bool SplitAndStore::TakesColumn(int list) const
{
    return m_stage->m_signals[size_t(m_first + list)].dense;
}

bool SplitAndStore::ChangesOften(int list) const
{
    const SplitAndStoreStage::Signal& signal = m_stage->m_signals[size_t(m_first + list)];
    // A stored entry takes its value and an offset of one to three bytes.
    return signal.known && signal.dense &&
           signal.expectedBytes * 4 >= qint64(m_rows) * (signal.list->PlaneSize() + 2);
}

void SplitAndStore::Count(int k)
{
    const SplitAndStoreStage::Signal& signal = m_stage->m_signals[size_t(m_first + k)];
    const qint64 gained = signal.store->HeldBytes() - signal.mark.held;
    m_held += gained - m_gained[size_t(k)];
    m_gained[size_t(k)] = gained;
}

qint64 SplitAndStore::TakeColumns(const BitColumns& columns, quint64 firstSample, qint64* entries)
{
    auto& signalStates = m_stage->m_signals;
    // Only the signals whose value changed: a store is cold memory for a wide capture.
    auto changed = [&](int k) -> StoreAndFold* {
        const int c = columns.ColumnOf(k);
        return c >= 0 && columns.Changed(c) ? signalStates[size_t(m_first + k)].store : nullptr;
    };
    VisitAhead(m_end - m_first, changed, [&](int k) {
        if (StoreAndFold* store = changed(k)) {
            *entries += store->TakeBits(columns.Column(columns.ColumnOf(k)), columns.Rows(),
                                        firstSample, m_endSample);
            Count(k);
        }
    });
    return m_held;
}

bool SplitAndStore::WholeBatchAt(size_t k, size_t* end) const
{
    constexpr quint64 kBatch = SamplesBuffer::kRowsPerBatch;
    if (!m_oneBitRun || !m_buffers[k] || m_buffers[k]->GetFirstSampleNumber() % kBatch != 0)
        return false;
    for (int i = m_first; i < m_end; ++i) {
        const SplitAndStoreStage::Signal& signal = m_stage->m_signals[size_t(i)];
        if (signal.known && !signal.dense)
            return false;
    }
    quint64 next = m_buffers[k]->GetFirstSampleNumber();
    for (size_t j = k; j < m_buffers.size(); ++j) {
        const SamplesBuffer* buffer = m_buffers[j];
        if (!buffer || dynamic_cast<const SamplesWithTimestampBuffer*>(buffer) ||
            buffer->GetFirstSampleNumber() != next)
            return false;
        next += quint64(buffer->RowCount());
        if (buffer->EndsBatch()) {
            if (next - m_buffers[k]->GetFirstSampleNumber() > kBatch || !LooksDense(m_buffers[k]))
                return false;
            *end = j + 1;
            return true;
        }
        // Only the batch's last buffer may end within a word of the columns.
        if (buffer->RowCount() % 64)
            return false;
    }
    return false;
}

bool SplitAndStore::LooksDense(const SamplesBuffer* buffer) const
{
    auto& signalStates = m_stage->m_signals;
    bool known = true;
    for (int i = m_first; i < m_end && known; ++i)
        known = signalStates[size_t(i)].known;
    if (known)
        return true;
    // Signals that change in one row of 16 or more fill a block of a batch with more than
    // kDenseBatchBytes (a one-bit entry stores in about four bytes).
    constexpr qint64 kDenseShare = 16;
    constexpr int kLookRows = 256;
    const int rows = qMin(buffer->RowCount(), kLookRows);
    std::vector<int> bits(size_t(m_end - m_first));
    for (int i = m_first; i < m_end; ++i)
        bits[size_t(i - m_first)] = signalStates[size_t(i)].list->GetDefinition()->GetBitOffset();
    m_columns->SetBits(bits);
    const qint64 changed = m_columns->ChangedBits(buffer->Start(), buffer->Stride(), rows);
    return changed * kDenseShare > qint64(rows - 1) * qint64(m_end - m_first);
}

void SplitAndStore::TakeBatch(size_t k, size_t end)
{
    auto& signalStates = m_stage->m_signals;
    const quint64 firstSample = m_buffers[k]->GetFirstSampleNumber();
    int rows = 0;
    for (size_t j = k; j < end; ++j)
        rows += m_buffers[j]->RowCount();
    constexpr quint64 kBatch = SamplesBuffer::kRowsPerBatch;
    const quint64 endSample = (firstSample / kBatch + 1) * kBatch;
    // The signals in groups whose columns take at most BitColumns::kMostBytes.
    const int group = int(qMax<qint64>(64, BitColumns::kMostBytes / (qint64((rows + 63) / 64) * 8)));
    for (int first = m_first; first < m_end; first += group) {
        const int count = qMin(group, m_end - first);
        std::vector<int> bits(size_t(count), 0);
        for (int i = 0; i < count; ++i)
            bits[size_t(i)] = signalStates[size_t(first + i)].list->GetDefinition()->GetBitOffset();
        m_columns->SetBits(bits);
        m_columns->Begin(rows);
        const quint8* previous = nullptr;  // the row before, within the batch
        for (size_t j = k, at = 0; j < end; ++j) {
            const SamplesBuffer* buffer = m_buffers[j];
            m_columns->Add(buffer->Start(), buffer->Stride(), buffer->RowCount(), previous, int(at));
            at += size_t(buffer->RowCount());
            previous = buffer->Start() + qptrdiff(buffer->RowCount() - 1) * buffer->Stride();
        }
        VisitAhead(
            count, [&](int i) { return signalStates[size_t(first + i)].store; },
            [&](int i) {
                SplitAndStoreStage::Signal& signal = signalStates[size_t(first + i)];
                StoreAndFold& store = m_stage->Open(signal);
                const qint64 held = store.HeldBytes();
                const qint64 used = store.UsedBytes();
                // A signal that kept its value can have an entry in the first row only.
                if (m_columns->Changed(i))
                    store.TakeBits(m_columns->Column(i), m_columns->Steady(i) ? 1 : rows, firstSample,
                                   endSample);
                signal.known = true;
                signal.dense = store.UsedBytes() - used > SplitAndStoreStage::kDenseBatchBytes;
                signal.inBatch = false;
                if (store.Pending() >= quint32(SignalsPoolItem::kPublishThreshold))
                    store.Close();
                // What its blocks keep beyond the batch (its columns' storage is the job's).
                signal.expectedBytes = qMax<qint64>(0, store.HeldBytes() - held);
            });
    }
    m_stage->m_blocks.WriteCollected();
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
