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
// Below this many expected bytes a job is not worth its start.
constexpr qint64 kMinJobBytes = 64 * 1024;
// Most expected bytes of a run: the rest of the budget is for the lists between two drains and
// for a buffer that takes a little more than the one before (a dense block takes its storage at
// once: a run planned up to the whole budget would give up on its first drain).
constexpr qint64 kMaxRunBytes = SplitAndStoreStage::kJobBudget * 3 / 4;
} // namespace

SplitAndStoreStage::SplitAndStoreStage(SamplesBufferPool* buffers,
                                       const EncSignalDefinitionList* definitions,
                                       SdfFileWriter* writer, PipelineStatus* status,
                                       MemoryAccount* account)
    : m_buffers(buffers)
    , m_blocks(writer, status, UnwrittenLimit(EncoderThreadCount()), account)
    , m_status(status)
    , m_account(account)
    , m_spare(qint64(qMax(1, EncoderThreadCount())) * kJobBudget / 2, account)
{
    const auto& map = definitions->GetMap();
    std::vector<const EncSignalDefinition*> ordered;
    ordered.reserve(size_t(map.size()));
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        ordered.push_back(it.value());
    m_signals.resize(ordered.size());
    // The lists are made in shares on the pool's threads (and freed so in the end): for thousands
    // of signals, faulting in their first storage on one thread held up the start of the encoding
    // (and freeing them the end) by some tens of milliseconds.
    m_tracker.RunInShares(m_signals.size(), EncoderThreadCount(), [&](size_t first, size_t end) {
        for (size_t i = first; i < end; ++i) {
            m_signals[i].list = new SignalList(ordered[i], SignalList::Raw);
            if (account)
                m_signals[i].list->SetAccount(account);
        }
    });
}

SplitAndStoreStage::~SplitAndStoreStage()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_tracker.WaitIdle();
    m_tracker.RunInShares(m_signals.size(), EncoderThreadCount(), [this](size_t first, size_t end) {
        for (size_t i = first; i < end; ++i) {
            delete m_signals[i].store;
            delete m_signals[i].list;
        }
    });
}

void SplitAndStoreStage::BufferPublished()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int index = -1;
    auto* buffer = static_cast<SamplesBuffer*>(m_buffers->GetReadBuffer(&index));
    const bool split = !buffer->IsEmpty() && !m_signals.empty() && !m_status->Failed() && !m_stopping;
    const quint64 position = m_windowStart + m_window.size();
    m_window.push_back(Taken{split ? buffer : nullptr, index, !split || buffer->EndsBatch()});
    // Every run idle and done with every buffer before this one: the runs are planned afresh
    // from what the signals took last.
    bool caughtUp = !m_signals.empty();
    for (const Run& run : m_runs)
        caughtUp = caughtUp && !run.busy && run.position == position;
    if (caughtUp)
        m_runs = PlanLocked(0, int(m_signals.size()), false, position);
    LaunchLocked();
    ReleaseDoneLocked();
}

qint64 SplitAndStoreStage::ExpectedLocked(int first, int end) const
{
    qint64 bytes = 0;
    for (int i = first; i < end; ++i)
        bytes += qMax<qint64>(m_signals[size_t(i)].expectedBytes, m_signals[size_t(i)].list->ElementSize());
    return bytes;
}

std::vector<SplitAndStoreStage::Run> SplitAndStoreStage::PlanLocked(int first, int end, bool split,
                                                                    quint64 position) const
{
    std::vector<Run> runs;
    const int threads = qMax(1, EncoderThreadCount());
    const int count = end - first;
    const qint64 total = ExpectedLocked(first, end);
    // A run for every thread, none above the budget. Runs are kept wide while the budget allows:
    // a job reads whole cache lines of every row, of which its signals may use a few bytes only.
    const qint64 limit = qBound(kMinJobBytes, total / threads, kMaxRunBytes);
    int maxSignals = qMax(1, (count + threads - 1) / threads);
    if (split)
        maxSignals = qMin(maxSignals, qMax(1, (count + 1) / 2));
    int start = first;
    qint64 bytes = 0;
    for (int i = first; i < end; ++i) {
        const qint64 expected = ExpectedLocked(i, i + 1);
        const bool full = i - start >= maxSignals && (split || !JoinsInWordLocked(i));
        if (i > start && (bytes + expected > limit || full)) {
            runs.push_back(Run{start, i, position, false, bytes});
            start = i;
            bytes = 0;
        }
        bytes += expected;
    }
    if (end > start)
        runs.push_back(Run{start, end, position, false, bytes});
    return runs;
}

void SplitAndStoreStage::LaunchLocked()
{
    // At most one job per encoder thread runs, whatever the pool would run: the thread count
    // bounds the memory the jobs take.
    if (m_stopping)
        return;
    const int threads = qMax(1, EncoderThreadCount());
    while (m_running < threads) {
        // The run furthest behind first: the oldest buffer goes back to the pool soonest.
        Run* next = nullptr;
        quint64 nextEnd = 0;
        for (Run& run : m_runs) {
            if (run.busy || (next && run.position >= next->position))
                continue;
            const quint64 end = TakeEndLocked(run);
            if (run.position < end) {
                next = &run;
                nextEnd = end;
            }
        }
        if (!next)
            return;
        std::vector<SamplesBuffer*> buffers;
        for (quint64 at = next->position; at < nextEnd; ++at)
            buffers.push_back(m_window[size_t(at - m_windowStart)].buffer);
        next->busy = true;
        ++m_running;
        m_tracker.Start(new SplitAndStore(this, next->first, next->end, std::move(buffers), 0, kJobBudget));
    }
}

quint64 SplitAndStoreStage::TakeEndLocked(const Run& run) const
{
    const quint64 windowEnd = m_windowStart + m_window.size();
    if (m_passEnded || run.position >= windowEnd)
        return windowEnd;
    // The signals of an idle run are not being changed.
    bool whole = false;
    for (int i = run.first; i < run.end && !whole; ++i)
        whole = !m_signals[size_t(i)].known || m_signals[size_t(i)].dense;
    if (!whole)
        return windowEnd;
    quint64 end = run.position;
    for (quint64 at = run.position; at < windowEnd; ++at) {
        if (m_window[size_t(at - m_windowStart)].endsBatch)
            end = at + 1;
    }
    return end;
}

void SplitAndStoreStage::ReleaseDoneLocked()
{
    quint64 done = m_windowStart + m_window.size();
    for (const Run& run : m_runs)
        done = qMin(done, run.position);
    while (!m_window.empty() && m_windowStart < done) {
        m_buffers->ReleaseReadBuffer(&m_window.front().index);
        m_window.pop_front();
        ++m_windowStart;
    }
}

void SplitAndStoreStage::MergeLocked(size_t i)
{
    const int threads = qMax(1, EncoderThreadCount());
    qint64 total = 0;
    for (const Run& run : m_runs)
        total += run.bytes;
    const qint64 limit = qBound(kMinJobBytes, total / threads, kMaxRunBytes);
    const int maxSignals = qMax(1, int((m_signals.size() + size_t(threads) - 1) / size_t(threads)));
    auto joinable = [&](const Run& a, const Run& b) {
        return !a.busy && !b.busy && b.position == a.position &&
               (b.end - a.first <= maxSignals || JoinsInWordLocked(b.first)) && a.bytes + b.bytes <= limit;
    };
    auto join = [this](size_t left) {
        m_runs[left].end = m_runs[left + 1].end;
        m_runs[left].bytes += m_runs[left + 1].bytes;
        m_runs.erase(m_runs.begin() + qptrdiff(left + 1));
    };
    while (i + 1 < m_runs.size() && joinable(m_runs[i], m_runs[i + 1]))
        join(i);
    while (i > 0 && joinable(m_runs[i - 1], m_runs[i])) {
        join(i - 1);
        --i;
    }
}

bool SplitAndStoreStage::JoinsInWordLocked(int i) const
{
    const Signal& before = m_signals[size_t(i - 1)];
    const Signal& next = m_signals[size_t(i)];
    if (!before.known || before.dense || !next.known || next.dense)
        return false;
    const EncSignalDefinition* a = before.list->GetDefinition();
    const EncSignalDefinition* b = next.list->GetDefinition();
    return (a->GetBitOffset() + qMax(1, a->GetWidth()) - 1) / 64 == b->GetBitOffset() / 64;
}

bool SplitAndStoreStage::BusyLocked() const
{
    if (m_running > 0)
        return true;
    if (m_stopping)
        return false;
    const quint64 windowEnd = m_windowStart + m_window.size();
    for (const Run& run : m_runs) {
        if (run.position < windowEnd)
            return true;
    }
    return false;
}

void SplitAndStoreStage::JobDone(SplitAndStore* job)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_running;
    if (job->IsFlush()) {
        --m_flushing;
    } else {
        const auto found = std::lower_bound(m_runs.begin(), m_runs.end(), job->First(),
                                            [](const Run& run, int first) { return run.first < first; });
        const size_t i = size_t(found - m_runs.begin());
        Run& run = m_runs[i];
        run.busy = false;
        if (job->OverflowedAt() >= 0 && !m_stopping) {
            // Smaller runs do that buffer again, from what the signals took of it so far.
            const std::vector<Run> parts =
                PlanLocked(run.first, run.end, true, run.position + quint64(job->OverflowedAt()));
            m_runs.erase(m_runs.begin() + qptrdiff(i));
            m_runs.insert(m_runs.begin() + qptrdiff(i), parts.begin(), parts.end());
        } else {
            run.position += quint64(job->BufferCount());
            run.bytes = ExpectedLocked(run.first, run.end);
            MergeLocked(i);
        }
        ReleaseDoneLocked();
        LaunchLocked();
    }
    if (!BusyLocked() && m_flushing == 0)
        m_idle.notify_all();
}

void SplitAndStoreStage::WaitIdleLocked(std::unique_lock<std::mutex>& lock)
{
    if (!BusyLocked() && m_flushing == 0)
        return;
    PoolThreadWait lend;
    m_idle.wait(lock, [this] { return !BusyLocked() && m_flushing == 0; });
}

void SplitAndStoreStage::Drain()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // What was published so far is split, a batch published in part too.
    const bool ended = m_passEnded;
    m_passEnded = true;
    LaunchLocked();
    WaitIdleLocked(lock);
    m_passEnded = ended;
    lock.unlock();
    m_blocks.WaitWritten();
}

void SplitAndStoreStage::Flush()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_passEnded = true;
    LaunchLocked();
    WaitIdleLocked(lock);
    if (m_signals.empty() || m_status->Failed()) {
        lock.unlock();
        m_blocks.WaitWritten();
        return;
    }
    // Every signal is worth the same here: spread them evenly.
    for (Signal& signal : m_signals)
        signal.expectedBytes = 0;
    const std::vector<Run> runs = PlanLocked(0, int(m_signals.size()), false, 0);
    for (const Run& run : runs) {
        ++m_flushing;
        ++m_running;
        m_tracker.Start(new SplitAndStore(this, run.first, run.end, {}, 0, kJobBudget));
    }
    WaitIdleLocked(lock);
    lock.unlock();
    m_blocks.WaitWritten();
}

std::unique_ptr<BitColumns> SplitAndStoreStage::LendColumns()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_columns.empty()) {
        auto columns = std::make_unique<BitColumns>();
        columns->SetAccount(m_account);
        return columns;
    }
    std::unique_ptr<BitColumns> columns = std::move(m_columns.back());
    m_columns.pop_back();
    return columns;
}

void SplitAndStoreStage::ReturnColumns(std::unique_ptr<BitColumns> columns)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_columns.push_back(std::move(columns));
}

StoreAndFold& SplitAndStoreStage::Open(Signal& signal)
{
    if (!signal.store) {
        signal.store = new StoreAndFold(&m_blocks, signal.list, nullptr, m_status, m_account);
        signal.store->SetSpareStorage(&m_spare, &m_blocks);
    }
    return *signal.store;
}
