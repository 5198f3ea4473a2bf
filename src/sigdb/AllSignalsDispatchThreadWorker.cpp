/*
 * Spreads the signals of one list at a time over a fixed set of jobs on the thread pool.
 * ReadBufferReady starts a list or counts it as pending, DispatchMore gives each signal an idle
 * job and an output item, and DispatchDone takes the job back and starts more. FinishList releases
 * the list and goes on to the next pending one. The job lists and flags are used without a lock
 * here, so these methods must run on one thread.
 */
#include "sigdb/AllSignalsDispatchThreadWorker.h"

#include "sigdb/AllSignalsDispatch.h"
#include "sigdb/AllSignalsList.h"
#include "sigdb/AllSignalsListPool.h"
#include "sigdb/EncSignalDefinition.h"
#include "sigdb/EncoderThreadCount.h"
#include "sigdb/JobTracker.h"
#include "sigdb/SignalsPool.h"
#include "sigdb/SignalsPoolItem.h"

#include <QThread>

AllSignalsDispatchThreadWorker::AllSignalsDispatchThreadWorker(AllSignalsListPool* input,
                                                               SignalsPool* output,
                                                               JobTracker* tracker,
                                                               const PipelineStatus* status)
    : m_input(input)
    , m_output(output)
    , m_tracker(tracker)
    , m_status(status)
{
}

AllSignalsDispatchThreadWorker::~AllSignalsDispatchThreadWorker()
{
    m_tracker->WaitIdle();
    qDeleteAll(m_idle);
    qDeleteAll(m_busy);
}

void AllSignalsDispatchThreadWorker::InitThread()
{
    const int count = EncoderThreadCount();
    for (int i = 0; i < count; ++i) {
        auto* job = new AllSignalsDispatch(m_tracker, m_status);
        connect(job, &AllSignalsDispatch::Done, this,
                &AllSignalsDispatchThreadWorker::DispatchDone);
        m_idle.append(job);
    }
    connect(m_input, &ObjectPool::ReadBufferReady, this,
            &AllSignalsDispatchThreadWorker::ReadBufferReady);
    emit InitThreadDone();
}

void AllSignalsDispatchThreadWorker::DeinitThread(QThread* caller)
{
    disconnect(m_input, nullptr, this, nullptr);
    // Jobs the pool has not started are withdrawn, which also lowers the tracker's count; the wait
    // then covers just those already running.
    for (AllSignalsDispatch* job : qAsConst(m_busy))
        m_tracker->Cancel(job);
    m_tracker->WaitIdle();
    qDeleteAll(m_idle);
    qDeleteAll(m_busy);
    m_idle.clear();
    m_busy.clear();
    // Qt lets an object be pushed only from the thread it lives in, so the move happens here and
    // not in the caller.
    moveToThread(caller);
    emit DeinitThreadDone();
}

void AllSignalsDispatchThreadWorker::ReadBufferReady()
{
    if (m_active)
        ++m_pending;
    else
        StartList();
}

void AllSignalsDispatchThreadWorker::StartList()
{
    m_active = true;
    m_allStarted = false;
    m_list = static_cast<AllSignalsList*>(m_input->GetReadBuffer(&m_readIndex));
    m_next = m_list->First();
    // A list without signals starts no job, so no DispatchDone would come to finish it.
    if (!m_next) {
        m_allStarted = true;
        FinishList();
        return;
    }
    DispatchMore();
}

void AllSignalsDispatchThreadWorker::DispatchMore()
{
    // With 4 idle jobs and 10 signals, 4 start here, and each DispatchDone then starts one more
    // while signals are left.
    while (m_next && !m_idle.isEmpty()) {
        SignalsPoolItem* item = m_output->ItemFor(m_next->GetDefinition());
        m_output->GetWriteBuffer(m_next->GetDefinition()->GetId());
        AllSignalsDispatch* job = m_idle.takeFirst();
        m_busy.append(job);
        job->SetInput(m_next);
        job->SetOutput(item);
        m_tracker->Start(job);
        m_next = m_list->Next();
    }
    if (!m_next)
        m_allStarted = true;
}

void AllSignalsDispatchThreadWorker::DispatchDone(AllSignalsDispatch* job)
{
    m_tracker->Sync();
    SignalsPoolItem* item = job->GetOutput();
    const int id = job->GetInput()->GetDefinition()->GetId();
    if (item->Count() < SignalsPoolItem::kPublishThreshold)
        m_output->ReturnWriteBuffer(id);
    else
        m_output->ReleaseWriteBuffer(id);
    if (m_busy.removeOne(job))
        m_idle.append(job);
    DispatchMore();
    // Busy jobs still use signals of this list, so it goes back to the pool only after the last of
    // them is done.
    if (m_allStarted && m_busy.isEmpty())
        FinishList();
}

void AllSignalsDispatchThreadWorker::FinishList()
{
    m_input->ReleaseReadBuffer(&m_readIndex);
    m_list = nullptr;
    if (m_pending > 0) {
        --m_pending;
        StartList();
    } else {
        m_active = false;
    }
}
