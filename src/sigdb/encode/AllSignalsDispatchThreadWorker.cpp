/*
 * Works through the input lists one at a time, giving each signal's changes to a pool job or
 * copying them on the spot when they are few. ReadBufferReady starts a list or counts it as
 * pending; DispatchMore walks the signals until none is left or a large one finds no idle job, and
 * each DispatchDone frees a job and resumes the walk. When every signal is started and no job is
 * busy, FinishList gives the buffer back and takes the next pending list.
 */
#include "sigdb/encode/AllSignalsDispatchThreadWorker.h"

#include "sigdb/encode/AllSignalsDispatch.h"
#include "sigdb/encode/AllSignalsList.h"
#include "sigdb/encode/AllSignalsListPool.h"
#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/encode/EncoderThreadCount.h"
#include "sigdb/encode/JobTracker.h"
#include "sigdb/encode/PipelineStatus.h"
#include "sigdb/encode/SignalsPool.h"
#include "sigdb/encode/SignalsPoolItem.h"

#include <QThread>

namespace {
// A change list this small is appended in the worker's own thread: a pool job would cost more
// than the copy.
constexpr qint64 kInlineBytes = 16 * 1024;
}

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
        // Jobs emit Done from a pool thread, so the slot is queued to this worker's thread and the
        // lists of jobs need no lock.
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
    // The order matters: no new list may start, then the jobs are cancelled or waited for, and
    // only then deleted.
    disconnect(m_input, nullptr, this, nullptr);
    for (AllSignalsDispatch* job : qAsConst(m_busy))
        m_tracker->Cancel(job);
    m_tracker->WaitIdle();
    qDeleteAll(m_idle);
    qDeleteAll(m_busy);
    m_idle.clear();
    m_busy.clear();
    // This must precede DeinitThreadDone, because the waiting caller then stops the thread and
    // deletes the worker.
    moveToThread(caller);
    emit DeinitThreadDone();
}

void AllSignalsDispatchThreadWorker::ReadBufferReady()
{
    // Two notices during a running list raise m_pending to 2, and FinishList takes one off for
    // each list it starts.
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
    DispatchMore();
    // A list without signals, or one whose signals were all appended here, is done at once.
    if (m_allStarted && m_busy.isEmpty())
        FinishList();
}

void AllSignalsDispatchThreadWorker::HandOver(int id, SignalsPoolItem* item)
{
    if (item->Count() < SignalsPoolItem::kPublishThreshold)
        m_output->ReturnWriteBuffer(id);
    else
        m_output->ReleaseWriteBuffer(id);
}

void AllSignalsDispatchThreadWorker::DispatchMore()
{
    while (m_next) {
        // With 16-byte elements, 1000 changes make 16000 bytes and are copied here, while 1100
        // make 17600 and need a job.
        const bool small =
            qint64(m_next->Count()) * m_next->ElementSize() <= kInlineBytes;
        // m_next stays on this signal and m_allStarted stays false, so the next DispatchDone
        // continues from here.
        if (!small && m_idle.isEmpty())
            break;
        const int id = m_next->GetDefinition()->GetId();
        SignalsPoolItem* item = m_output->ItemFor(m_next->GetDefinition());
        m_output->GetWriteBuffer(id);
        if (small) {
            if (!m_status || !m_status->Failed())
                AllSignalsDispatch::Append(m_next, item);
            HandOver(id, item);
            m_next = m_list->Next();
            continue;
        }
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
    // The job's input and output are read before DispatchMore, which may hand the job a new signal
    // at once.
    HandOver(job->GetInput()->GetDefinition()->GetId(), job->GetOutput());
    if (m_busy.removeOne(job))
        m_idle.append(job);
    DispatchMore();
    if (m_allStarted && m_busy.isEmpty())
        FinishList();
}

void AllSignalsDispatchThreadWorker::FinishList()
{
    m_input->ReleaseReadBuffer(&m_readIndex);
    m_list = nullptr;
    if (m_pending > 0) {
        --m_pending;
        // The next list starts only after all signals of the last one are handed over, which keeps
        // each signal's changes in list order and gives an item one writer at a time.
        StartList();
    } else {
        m_active = false;
    }
}
