/*
 * Starts one pool job at a time for each published signal item and keeps the job objects in m_jobs
 * between runs. A ready id takes a slot or waits in m_waiting; the end of a job releases the read
 * buffer and passes its slot to the first waiting id. When signals finish, their jobs leave
 * m_jobs, are flushed and deleted once the tracker is idle, and FlushDone wakes the thread that
 * asked.
 */
#include "sigdb/encode/StoreAndFoldThreadWorker.h"

#include "sigdb/encode/EncoderThreadCount.h"
#include "sigdb/encode/JobTracker.h"
#include "sigdb/encode/PipelineStatus.h"
#include "sigdb/encode/SignalsPool.h"
#include "sigdb/encode/SignalsPoolItem.h"
#include "sigdb/encode/StoreAndFold.h"
#include "sigdb/write/SdfFileWriter.h"

#include <vector>

StoreAndFoldThreadWorker::StoreAndFoldThreadWorker(SdfFileWriter* writer, SignalsPool* pool,
                                                   int level, JobTracker* tracker,
                                                   PipelineStatus* status, MemoryAccount* account)
    : m_writer(writer)
    , m_pool(pool)
    , m_level(level)
    , m_tracker(tracker)
    , m_status(status)
    , m_account(account)
    , m_slots(EncoderThreadCount())
{
    connect(pool, &ObjectPoolIndexed::ReadBufferReady, this,
            &StoreAndFoldThreadWorker::ReadBufferReady);
    connect(this, &StoreAndFoldThreadWorker::StartStoreAndFold, this,
            &StoreAndFoldThreadWorker::RunStoreAndFold, Qt::QueuedConnection);
}

StoreAndFoldThreadWorker::~StoreAndFoldThreadWorker()
{
    for (StoreAndFold* job : qAsConst(m_jobs))
        m_tracker->Cancel(job);
    // A running job still uses its object, so none may be deleted before the tracker is idle.
    m_tracker->WaitIdle();
    qDeleteAll(m_jobs);
}

void StoreAndFoldThreadWorker::ReadBufferReady(int id)
{
    // With 4 slots and 6 ready ids, 4 start and 2 wait; Done starts those two in the order they
    // came.
    if (m_slots.TryAcquire())
        emit StartStoreAndFold(id);
    else
        m_waiting.append(id);
}

void StoreAndFoldThreadWorker::RunStoreAndFold(int id)
{
    m_pool->GetReadBuffer(id);
    StoreAndFold* job = m_jobs.value(id, nullptr);
    if (!job) {
        job = new StoreAndFold(m_writer, m_pool->Item(id), m_tracker, m_status, m_account);
        connect(job, &StoreAndFold::Done, this, &StoreAndFoldThreadWorker::Done);
        m_jobs.insert(id, job);
    }
    m_tracker->Start(job);
}

void StoreAndFoldThreadWorker::Done(int id)
{
    m_tracker->Sync();
    m_pool->ReleaseReadBuffer(id);
    // The slot is not released while ids wait: the next run takes it over, which is why
    // RunStoreAndFold acquires none itself.
    if (m_waiting.isEmpty())
        m_slots.Release();
    else
        RunStoreAndFold(m_waiting.takeFirst());
}

void StoreAndFoldThreadWorker::FinishSignal(int id)
{
    if (StoreAndFold* job = m_jobs.take(id)) {
        // Its last run reported before it left: wait until no run is left before it goes.
        m_tracker->WaitIdle();
        job->FlushLevels();
        delete job;
    }
    // Emitted also when the signal has no job, since the caller blocks until it comes.
    emit FlushDone();
}

void StoreAndFoldThreadWorker::SetFinishAll(const QVector<int>& held,
                                            const std::atomic<bool>* aborted)
{
    std::lock_guard<std::mutex> lock(m_finishMutex);
    m_finishHeld = held;
    m_finishAborted = aborted;
}

void StoreAndFoldThreadWorker::FinishAll()
{
    QVector<int> held;
    const std::atomic<bool>* aborted = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_finishMutex);
        held.swap(m_finishHeld);
        aborted = m_finishAborted;
    }
    m_tracker->WaitIdle();
    struct Signal
    {
        int id;
        StoreAndFold* job;
        bool store;
    };
    std::vector<Signal> signalList;
    signalList.reserve(size_t(m_jobs.size() + held.size()));
    // Taking the held signals out of m_jobs first keeps them from being listed again below; take
    // gives null for a signal without a job.
    for (int id : held)
        signalList.push_back(Signal{id, m_jobs.take(id), true});
    for (auto it = m_jobs.cbegin(); it != m_jobs.cend(); ++it)
        signalList.push_back(Signal{it.key(), it.value(), false});
    m_jobs.clear();
    const size_t shares = size_t(qMax(1, EncoderThreadCount()));
    for (size_t share = 0; share < shares && share < signalList.size(); ++share) {
        // One pool thread's share of the signals finished at the end.
        m_tracker->StartWork([this, &signalList, share, shares, aborted] {
            // Strides keep the shares disjoint without a lock: with 4 shares and 10 signals, share
            // 1 handles indexes 1, 5 and 9.
            for (size_t i = share; i < signalList.size(); i += shares) {
                const Signal& signal = signalList[i];
                StoreAndFold* job = signal.job;
                if (!(aborted && aborted->load()) && !m_status->Failed()) {
                    SignalsPoolItem* item = m_pool->Item(signal.id);
                    if (!job && item)
                        job = new StoreAndFold(m_writer, item, m_tracker, m_status, m_account);
                    if (job && signal.store && item->Count() > 0)
                        job->Store();
                    if (job)
                        job->FlushLevels();
                    if (item)
                        item->TruncateAndShrink(0);
                }
                // After an abort or a failure the signal is not stored or flushed, but its job is
                // still deleted here, as m_jobs no longer holds it.
                delete job;
            }
        });
    }
    // The work refers to the local signalList, which must outlive it.
    m_tracker->WaitIdle();
    emit FlushDone();
}
