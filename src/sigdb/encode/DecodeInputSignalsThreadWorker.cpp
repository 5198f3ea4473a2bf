/*
 * Schedules a fixed set of reusable jobs over the signals whose batches are ready. A ready id
 * starts at once or joins m_waiting; Start takes both buffers and an idle job, and the job's Done
 * signal leads back here, where the buffers are handed on and a waiting id may start. An id stays
 * in m_decoding from its start until Done, so no two jobs work on one signal.
 */
#include "sigdb/encode/DecodeInputSignalsThreadWorker.h"

#include "sigdb/encode/DecodeInputSignals.h"
#include "sigdb/encode/EncoderThreadCount.h"
#include "sigdb/encode/InputSignalsPool.h"
#include "sigdb/encode/InputSignalsPoolItem.h"
#include "sigdb/encode/JobTracker.h"
#include "sigdb/encode/SignalsPool.h"
#include "sigdb/encode/SignalsPoolItem.h"

DecodeInputSignalsThreadWorker::DecodeInputSignalsThreadWorker(InputSignalsPool* input,
                                                               SignalsPool* output,
                                                               JobTracker* tracker,
                                                               const PipelineStatus* status)
    : m_input(input)
    , m_output(output)
    , m_tracker(tracker)
{
    const int count = EncoderThreadCount();
    for (int i = 0; i < count; ++i) {
        auto* job = new DecodeInputSignals(tracker, status);
        job->setObjectName(QStringLiteral("DecodeInputSignals %1").arg(i));
        // Done and ReadBufferReady are automatic connections, so both slots run in this object's
        // thread and the lists need no lock.
        connect(job, &DecodeInputSignals::Done, this, &DecodeInputSignalsThreadWorker::Done);
        m_idle.append(job);
        m_all.append(job);
    }
    connect(input, &ObjectPoolIndexed::ReadBufferReady, this,
            &DecodeInputSignalsThreadWorker::ReadBufferReady);
}

DecodeInputSignalsThreadWorker::~DecodeInputSignalsThreadWorker()
{
    // Jobs outside m_idle were started but not yet handled in Done; they must have ended before
    // they are deleted.
    for (DecodeInputSignals* job : qAsConst(m_all)) {
        if (!m_idle.contains(job))
            m_tracker->Cancel(job);
    }
    m_tracker->WaitIdle();
    qDeleteAll(m_all);
}

void DecodeInputSignalsThreadWorker::ReadBufferReady(int id)
{
    // A new id may not overtake waiting ones. The same id may wait several times, once for each
    // signal received.
    if (m_waiting.isEmpty() && !m_decoding.contains(id) && !m_idle.isEmpty()) {
        m_decoding.append(id);
        Start(id);
    } else {
        m_waiting.append(id);
    }
}

// Both callers check that m_idle is not empty, which takeFirst needs, and enter the id in
// m_decoding first.
void DecodeInputSignalsThreadWorker::Start(int id)
{
    m_input->GetReadBuffer(id);
    InputSignalsPoolItem* input = m_input->Item(id);
    SignalsPoolItem* output = m_output->ItemFor(input->GetDefinition());
    m_output->GetWriteBuffer(id);
    DecodeInputSignals* job = m_idle.takeFirst();
    job->SetSignalId(id);
    job->SetInput(input);
    job->SetOutput(output);
    m_tracker->Start(job);
}

void DecodeInputSignalsThreadWorker::Done(DecodeInputSignals* job)
{
    m_tracker->Sync();
    const int id = job->GetSignalId();
    // The output is handed on before the input is freed: a flush that finds every input free
    // must find every output item given back or published, never still held here.
    if (job->GetOutput()->Count() < SignalsPoolItem::kPublishThreshold)
        m_output->ReturnWriteBuffer(id);
    else
        m_output->ReleaseWriteBuffer(id);
    // The input batch is empty again; its saved last value stays.
    job->GetInput()->Rewind();
    m_input->ReleaseReadBuffer(id);
    m_decoding.removeOne(id);
    m_idle.append(job);

    // One job became idle, so at most one id starts. The size is read beforehand so that ids put
    // back are not looked at twice: with 5 decoding and 5, 7 waiting, 5 goes to the back and 7
    // starts.
    const int waiting = m_waiting.size();
    for (int i = 0; i < waiting; ++i) {
        const int next = m_waiting.takeFirst();
        if (m_decoding.contains(next)) {
            m_waiting.append(next);
            continue;
        }
        if (!m_idle.isEmpty()) {
            m_decoding.append(next);
            Start(next);
        } else {
            m_waiting.prepend(next);
        }
        break;
    }
}
