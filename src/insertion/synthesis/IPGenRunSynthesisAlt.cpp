/*
 * Runs the synthesis worker on its own thread while the caller appears to block. Run creates the
 * worker on first use, starts it by signal and pumps events until Done arrives or SetCancelled
 * sets the flag, then turns the worker's result and error lines into the row's end state. Worker
 * and thread are kept for later runs and end in the destructor.
 */
#include "insertion/synthesis/IPGenRunSynthesisAlt.h"

#include "insertion/base/InsertionStepIds.h"
#include "insertion/base/TclFile.h"
#include "insertion/synthesis/IPGenRunSynthesisAltThread.h"

#include <QCoreApplication>

IPGenRunSynthesisAlt::IPGenRunSynthesisAlt(TclFile *projectScript)
    : m_projectScript(projectScript)
{
    m_thread.setObjectName(QStringLiteral("IPGenRunSynthesisAltThread"));
}

IPGenRunSynthesisAlt::~IPGenRunSynthesisAlt()
{
    // The thread is started only together with a worker, so without one there is nothing to stop.
    if (!m_worker)
        return;
    // A tool still running (after a cancel the worker is not waited for) is stopped first, so
    // that the thread ends without being terminated.
    emit CancelThread();
    m_thread.quit();
    if (!m_thread.wait(ThreadStopMs)) {
        m_thread.terminate();
        m_thread.wait(ThreadStopMs);
    }
    // The worker has no parent, which moveToThread requires, so it is deleted by hand once its
    // thread has been waited for.
    delete m_worker;
}

IPGenRunSynthesisAltThread *IPGenRunSynthesisAlt::CreateThread()
{
    return nullptr;
}

quint32 IPGenRunSynthesisAlt::Run(const QString &workFolder)
{
    Q_UNUSED(workFolder)
    if (!m_worker) {
        m_worker = CreateThread();
        if (!m_worker)
            return IPGenRunSynthesisAltThread::MappingFailed;
        // Living on the other thread makes the connections below queued: Start and Cancel run
        // there, ThreadDone runs here.
        m_worker->moveToThread(&m_thread);
        m_thread.start();
        connect(this, &IPGenRunSynthesisAlt::StartThread, m_worker, &IPGenRunSynthesisAltThread::Start);
        connect(this, &IPGenRunSynthesisAlt::CancelThread, m_worker, &IPGenRunSynthesisAltThread::Cancel);
        connect(m_worker, &IPGenRunSynthesisAltThread::Done, this, &IPGenRunSynthesisAlt::ThreadDone);
    }
    // Connected anew for each run, because both a cancel and the end of Run drop it.
    m_logConnection = connect(m_worker, &IPGenRunSynthesisAltThread::Log, this, &IpInsertBase::EmitLog);

    StartStep(SynthesisStepId);
    emit ProgressUpdate(StepId(), ProgressBusy);

    m_running = true;
    m_cancelled = false;
    m_done = false;
    emit StartThread(m_projectScript->FileName(), m_toolFolder, m_startTimeoutMs);
    while (!m_done && !m_cancelled) {
        QCoreApplication::processEvents();
        // Tested again after the events, so that a run that has just ended does not wait another
        // 100 ms.
        if (!m_done && !m_cancelled)
            QThread::msleep(PollMs);
    }
    m_running = false;
    m_done = false;

    quint32 result = 0;
    if (m_cancelled) {
        // The worker may still be ending: its result is not read.
        emit ProgressUpdate(StepId(), ProgressStopped);
        EndStep(EndCancelled);
    } else if (m_worker->Result() != 0) {
        result = m_worker->Result();
        emit ProgressUpdate(StepId(), ProgressStopped);
        // A tool can exit with code 0 and still have printed error lines; the next branch makes
        // that a failure too.
        EndStep(EndError);
    } else if (!m_worker->ErrorLines().isEmpty()) {
        QString text = QStringLiteral("Synthesis failed due to following errors:");
        for (const QString &line : m_worker->ErrorLines())
            text += QLatin1Char('\n') + line;
        EmitLog(text, 2, false);
        result = SynthesisFailed;
        emit ProgressUpdate(StepId(), ProgressStopped);
        EndStep(EndError);
    } else {
        emit ProgressUpdate(StepId(), ProgressDone);
        EndStep(EndDone);
    }
    m_cancelled = false;
    disconnect(m_logConnection);
    return result;
}

void IPGenRunSynthesisAlt::SetCancelled(bool cancelled)
{
    m_cancelled = cancelled;
    if (!cancelled)
        return;
    // Lines the dying tool still prints no longer reach the log.
    disconnect(m_logConnection);
    emit CancelThread();
}

void IPGenRunSynthesisAlt::ThreadDone()
{
    m_done = true;
}
