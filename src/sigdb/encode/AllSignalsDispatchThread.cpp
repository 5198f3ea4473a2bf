/*
 * Runs a worker object in a thread of its own and ties that thread's life to this object's. The
 * constructor moves the worker over, connects a request and an answer signal for both start and
 * stop, and blocks until the worker has answered InitThread. The destructor does the same with
 * DeinitThread before it stops the thread.
 */
#include "sigdb/encode/AllSignalsDispatchThread.h"

#include "sigdb/encode/AllSignalsDispatchThreadWorker.h"
#include "sigdb/encode/JobTracker.h"
#include "sigdb/encode/PoolThreadWait.h"
#include "sigdb/encode/StageThread.h"

#include <QThread>

AllSignalsDispatchThread::AllSignalsDispatchThread(AllSignalsListPool* input, SignalsPool* output,
                                                   const PipelineStatus* status, QObject* parent)
    : QObject(parent)
    , m_tracker(new JobTracker)
    , m_worker(new AllSignalsDispatchThreadWorker(input, output, m_tracker, status))
    , m_thread(new QThread)
{
    m_thread->setObjectName(QStringLiteral("AllSignalsDispatchThreadWorker"));
    m_worker->moveToThread(m_thread);
    connect(this, &AllSignalsDispatchThread::InitThread, m_worker,
            &AllSignalsDispatchThreadWorker::InitThread);
    connect(m_worker, &AllSignalsDispatchThreadWorker::InitThreadDone, this,
            &AllSignalsDispatchThread::InitThreadDone, Qt::DirectConnection);
    connect(this, &AllSignalsDispatchThread::DeinitThread, m_worker,
            &AllSignalsDispatchThreadWorker::DeinitThread);
    connect(m_worker, &AllSignalsDispatchThreadWorker::DeinitThreadDone, this,
            &AllSignalsDispatchThread::DeinitThreadDone, Qt::DirectConnection);
    m_thread->start(QThread::InheritPriority);
    // The worker lives in the other thread, so this request is queued and InitThread runs in that
    // thread's event loop.
    emit InitThread();
    PoolThreadWait::Acquire(m_initDone);
}

AllSignalsDispatchThread::~AllSignalsDispatchThread()
{
    // The worker needs the calling thread to move itself back there, which only its current thread
    // can do.
    emit DeinitThread(QThread::currentThread());
    PoolThreadWait::Acquire(m_deinitDone);
    StageThread::Stop(m_thread);
    // The worker's destructor still waits on the tracker, so the tracker is deleted last.
    delete m_worker;
    delete m_thread;
    delete m_tracker;
}

void AllSignalsDispatchThread::InitThreadDone()
{
    m_initDone.Release();
}

void AllSignalsDispatchThread::DeinitThreadDone()
{
    m_deinitDone.Release();
}
