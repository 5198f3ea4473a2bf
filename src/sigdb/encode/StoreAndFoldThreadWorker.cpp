#include "sigdb/encode/StoreAndFoldThreadWorker.h"

#include "sigdb/encode/EncoderThreadCount.h"
#include "sigdb/encode/JobTracker.h"
#include "sigdb/encode/SignalsPool.h"
#include "sigdb/encode/SignalsPoolItem.h"
#include "sigdb/encode/StoreAndFold.h"
#include "sigdb/write/SdfFileWriter.h"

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
    m_tracker->WaitIdle();
    qDeleteAll(m_jobs);
}

void StoreAndFoldThreadWorker::ReadBufferReady(int id)
{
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
    if (m_waiting.isEmpty())
        m_slots.Release();
    else
        RunStoreAndFold(m_waiting.takeFirst());
}

void StoreAndFoldThreadWorker::Flush()
{
    for (StoreAndFold* job : qAsConst(m_jobs))
        job->FlushLevels();
    emit FlushDone();
}

void StoreAndFoldThreadWorker::FinishSignal(int id)
{
    if (StoreAndFold* job = m_jobs.take(id)) {
        // Its last run reported before it left: wait until no run is left before it goes.
        m_tracker->WaitIdle();
        job->FlushLevels();
        delete job;
    }
    emit FlushDone();
}
