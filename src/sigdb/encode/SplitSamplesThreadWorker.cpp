/*
 * Pairs filled sample buffers with a fixed set of split jobs. Each ready signal from the input
 * pool raises a pending count, and a buffer is taken only while a job is idle to split it. A
 * finished job's Done signal releases both its buffers, makes it idle again and starts what is
 * still pending.
 */
#include "sigdb/encode/SplitSamplesThreadWorker.h"

#include "sigdb/encode/AllSignalsList.h"
#include "sigdb/encode/AllSignalsListPool.h"
#include "sigdb/encode/EncoderThreadCount.h"
#include "sigdb/encode/JobTracker.h"
#include "sigdb/encode/SamplesBuffer.h"
#include "sigdb/encode/SamplesBufferPool.h"
#include "sigdb/encode/SplitSamples.h"

SplitSamplesThreadWorker::SplitSamplesThreadWorker(SamplesBufferPool* input,
                                                   AllSignalsListPool* output,
                                                   JobTracker* tracker,
                                                   const PipelineStatus* status)
    : m_input(input)
    , m_output(output)
    , m_tracker(tracker)
{
    const int count = EncoderThreadCount();
    for (int i = 0; i < count; ++i) {
        auto* job = new SplitSamples(tracker, status);
        // Done emitted from a pool thread is queued to the worker's thread, so the idle and busy
        // lists need no lock.
        connect(job, &SplitSamples::Done, this, &SplitSamplesThreadWorker::SplitDone);
        m_idle.append(job);
    }
    connect(m_input, &ObjectPool::ReadBufferReady, this,
            &SplitSamplesThreadWorker::ReadBufferReady);
}

SplitSamplesThreadWorker::~SplitSamplesThreadWorker()
{
    // Jobs that never started are taken back; running ones are waited for by the owner.
    for (SplitSamples* job : qAsConst(m_busy))
        m_tracker->Cancel(job);
    m_tracker->WaitIdle();
    qDeleteAll(m_idle);
    qDeleteAll(m_busy);
}

void SplitSamplesThreadWorker::ReadBufferReady()
{
    ++m_pending;
    StartPending();
}

void SplitSamplesThreadWorker::StartPending()
{
    // With 4 idle jobs and 6 pending buffers that hold rows, 4 start and 2 stay counted until
    // SplitDone runs.
    while (m_pending > 0 && !m_idle.isEmpty()) {
        --m_pending;
        StartJob();
    }
}

bool SplitSamplesThreadWorker::StartJob()
{
    int inputIndex = -1;
    auto* buffer = static_cast<SamplesBuffer*>(m_input->GetReadBuffer(&inputIndex));
    // An empty buffer goes straight back, using up its pending count but neither a job nor an
    // output list.
    if (buffer->IsEmpty()) {
        m_input->ReleaseReadBuffer(&inputIndex);
        return false;
    }
    int outputIndex = -1;
    auto* list = static_cast<AllSignalsList*>(m_output->GetWriteBuffer(&outputIndex));
    list->Reset();
    SplitSamples* job = m_idle.takeFirst();
    m_busy.append(job);
    job->SetInput(buffer, inputIndex);
    job->SetOutput(list, outputIndex);
    m_tracker->Start(job);
    return true;
}

void SplitSamplesThreadWorker::SplitDone(int inputIndex, int outputIndex)
{
    m_tracker->Sync();
    m_input->ReleaseReadBuffer(&inputIndex);
    m_output->ReleaseWriteBuffer(&outputIndex);
    auto* job = qobject_cast<SplitSamples*>(sender());
    // Only a job found in the busy list becomes idle, so none is listed twice.
    if (job && m_busy.removeOne(job))
        m_idle.append(job);
    StartPending();
}
