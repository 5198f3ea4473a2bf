#include "sigdb/encode/SplitAndStoreStage.h"

#include "sigdb/encode/EncoderThreadCount.h"
#include "sigdb/encode/PipelineStatus.h"
#include "sigdb/encode/PoolThreadWait.h"
#include "sigdb/encode/SamplesBuffer.h"
#include "sigdb/encode/SamplesBufferPool.h"
#include "sigdb/encode/SignalList.h"
#include "sigdb/encode/SplitAndStore.h"
#include "sigdb/encode/StoreAndFold.h"
#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/encode/MemoryAccount.h"

#include <algorithm>

namespace {
// Entries a signal's list keeps room for between two blocks; a list that took a dense buffer
// gives the rest back once its block is written.
constexpr int kKeptEntries = 4096;
// Below this many expected bytes a job is not worth its start.
constexpr qint64 kMinJobBytes = 64 * 1024;
} // namespace

SplitAndStoreStage::SplitAndStoreStage(SamplesBufferPool* buffers,
                                       const EncSignalDefinitionList* definitions,
                                       SdfFileWriter* writer, PipelineStatus* status,
                                       MemoryAccount* account)
    : m_buffers(buffers)
    , m_blocks(writer, status)
    , m_status(status)
    , m_account(account)
{
    const auto& map = definitions->GetMap();
    m_signals.reserve(size_t(map.size()));
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        Signal signal;
        signal.list = new SignalList(it.value(), SignalList::Raw);
        if (account)
            signal.list->SetAccount(account);
        m_signals.push_back(signal);
    }
}

SplitAndStoreStage::~SplitAndStoreStage()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_tracker.WaitIdle();
    for (Signal& signal : m_signals) {
        delete signal.store;
        delete signal.list;
    }
}

void SplitAndStoreStage::BufferPublished()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_published;
    if (!m_active)
        StartNextLocked();
}

void SplitAndStoreStage::StartNextLocked()
{
    // Every buffer published so far joins the batch: one hand-over for several buffers when the
    // jobs are quicker than the rows come.
    while (m_published > 0 && !m_stopping) {
        --m_published;
        int index = -1;
        auto* buffer = static_cast<SamplesBuffer*>(m_buffers->GetReadBuffer(&index));
        m_taken.push_back(index);
        if (!buffer->IsEmpty() && !m_signals.empty() && !m_status->Failed())
            m_batch.push_back(buffer);
    }
    if (!m_batch.empty()) {
        m_active = true;
        StartJobsLocked(0, int(m_signals.size()), false, 0);
        return;
    }
    ReleaseBatchLocked();
    m_idle.notify_all();
}

void SplitAndStoreStage::ReleaseBatchLocked()
{
    for (int index : m_taken)
        m_buffers->ReleaseReadBuffer(&index);
    m_taken.clear();
    m_batch.clear();
}

void SplitAndStoreStage::StartJobsLocked(int first, int end, bool split, int fromBuffer)
{
    const int threads = qMax(1, EncoderThreadCount());
    const int count = end - first;
    qint64 total = 0;
    for (int i = first; i < end; ++i)
        total += qMax<qint64>(m_signals[size_t(i)].expectedBytes, m_signals[size_t(i)].list->ElementSize());
    // A job for every thread, none above the budget. Jobs are kept wide while the budget allows:
    // a job reads whole cache lines of every row, of which its signals may use a few bytes only.
    const qint64 limit = qBound(kMinJobBytes, total / threads, kJobBudget);
    int maxSignals = qMax(1, (count + threads - 1) / threads);
    if (split)
        maxSignals = qMin(maxSignals, qMax(1, (count + 1) / 2));
    int start = first;
    qint64 bytes = 0;
    for (int i = first; i < end; ++i) {
        const qint64 expected =
            qMax<qint64>(m_signals[size_t(i)].expectedBytes, m_signals[size_t(i)].list->ElementSize());
        if (i > start && (bytes + expected > limit || i - start >= maxSignals)) {
            m_queued.push_back(Run{start, i, fromBuffer});
            start = i;
            bytes = 0;
        }
        bytes += expected;
    }
    if (end > start)
        m_queued.push_back(Run{start, end, fromBuffer});
    LaunchLocked();
}

void SplitAndStoreStage::LaunchLocked()
{
    // At most one job per encoder thread runs, whatever the pool would run: the thread count
    // bounds the memory the jobs take.
    if (m_stopping)
        m_next = m_queued.size();
    const int threads = qMax(1, EncoderThreadCount());
    while (m_running < threads && m_next < m_queued.size()) {
        const Run run = m_queued[m_next++];
        ++m_running;
        m_tracker.Start(
            new SplitAndStore(this, run.first, run.end, m_batch, run.fromBuffer, kJobBudget));
    }
}

void SplitAndStoreStage::JobDone(SplitAndStore* job)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_running;
    if (job->OverflowedAt() >= 0 && !m_stopping)
        StartJobsLocked(job->First(), job->End(), true, job->OverflowedAt());
    else
        LaunchLocked();
    if (m_running > 0 || m_next < m_queued.size())
        return;
    m_queued.clear();
    m_next = 0;
    ReleaseBatchLocked();
    m_active = false;
    StartNextLocked();
}

void SplitAndStoreStage::WaitIdleLocked(std::unique_lock<std::mutex>& lock)
{
    if (!BusyLocked())
        return;
    PoolThreadWait lend;
    m_idle.wait(lock, [this] { return !BusyLocked(); });
}

void SplitAndStoreStage::Drain()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    WaitIdleLocked(lock);
}

void SplitAndStoreStage::Flush()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    WaitIdleLocked(lock);
    if (m_signals.empty() || m_status->Failed())
        return;
    // Every signal is worth the same here: spread them evenly.
    for (Signal& signal : m_signals)
        signal.expectedBytes = 0;
    m_active = true;
    StartJobsLocked(0, int(m_signals.size()), false, 0);
    WaitIdleLocked(lock);
}

void SplitAndStoreStage::Store(Signal& signal)
{
    if (!signal.store)
        signal.store = new StoreAndFold(&m_blocks, signal.list, nullptr, m_status, m_account);
    signal.store->Store();
    signal.list->Trim(kKeptEntries);
}
