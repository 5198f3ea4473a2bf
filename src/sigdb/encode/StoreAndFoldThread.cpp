/*
 * Owns the thread and the worker of the store-and-fold stage and turns requests to them into
 * blocking calls. A call emits a signal that is queued to the worker's thread and then waits on a
 * semaphore. The worker's answer releases that semaphore from its own thread, one release for one
 * request.
 */
#include "sigdb/encode/StoreAndFoldThread.h"

#include "sigdb/encode/JobTracker.h"
#include "sigdb/encode/PoolThreadWait.h"
#include "sigdb/encode/StageThread.h"
#include "sigdb/encode/StoreAndFoldThreadWorker.h"

#include <QThread>

StoreAndFoldThread::StoreAndFoldThread(SdfFileWriter* writer, SignalsPool* pool, int level,
                                       PipelineStatus* status, MemoryAccount* account,
                                       QObject* parent)
    : QObject(parent)
    , m_tracker(new JobTracker)
    , m_worker(new StoreAndFoldThreadWorker(writer, pool, level, m_tracker, status, account))
    , m_thread(new QThread)
{
    m_thread->setObjectName(QStringLiteral("StoreAndFoldThreadWorker"));
    m_worker->moveToThread(m_thread);
    connect(this, &StoreAndFoldThread::StartFinishSignal, m_worker,
            &StoreAndFoldThreadWorker::FinishSignal);
    connect(this, &StoreAndFoldThread::StartFinishAll, m_worker,
            &StoreAndFoldThreadWorker::FinishAll);
    connect(m_worker, &StoreAndFoldThreadWorker::FlushDone, this, &StoreAndFoldThread::FlushDone,
            Qt::DirectConnection);
    m_thread->start(QThread::InheritPriority);
}

StoreAndFoldThread::~StoreAndFoldThread()
{
    // The order matters: the thread stops before its worker is deleted, and the tracker goes last
    // because the worker's destructor still cancels and waits through it.
    StageThread::Stop(m_thread);
    delete m_worker;
    delete m_thread;
    delete m_tracker;
}

void StoreAndFoldThread::FinishSignal(int id)
{
    emit StartFinishSignal(id);
    PoolThreadWait::Acquire(m_flushDone);
}

void StoreAndFoldThread::FinishAll(const QVector<int>& held, const std::atomic<bool>* aborted)
{
    // Handed over before the signal is emitted, since the queued FinishAll reads it.
    m_worker->SetFinishAll(held, aborted);
    emit StartFinishAll();
    PoolThreadWait::Acquire(m_flushDone);
}

void StoreAndFoldThread::FlushDone()
{
    m_flushDone.Release();
}
