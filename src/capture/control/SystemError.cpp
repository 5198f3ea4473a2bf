/*
 * Works through probe and device errors one at a time, each on a worker thread of its own. The
 * error in hand stays at the head of m_queue until WorkerDone removes it, so AbortCapture can read
 * its cause there. The worker asks for each step by a signal; the slots here carry it out through
 * m_recovery and answer with a done signal, for which the worker waits.
 */
#include "capture/control/SystemError.h"

#include "capture/control/CaptureRecovery.h"
#include "capture/control/SystemErrorWorker.h"
#include "foundation/messages/ReturnMessages.h"
#include "probe/transport/ThreadShutdown.h"

#include <QThread>

SystemError::SystemError(CaptureRecovery *recovery, QObject *parent) : QObject(parent), m_recovery(recovery)
{
    // A queued connection can carry an ErrorInfo across threads only once its type is registered.
    qRegisterMetaType<ErrorInfo>("ErrorInfo");
}

SystemError::~SystemError()
{
    StopWorker();
}

void SystemError::Error(ErrorInfo errorInfo)
{
    // The error in hand is still queued, so a repeat of it is dropped as well.
    if (m_queue.contains(errorInfo))
        return;
    m_queue.append(errorInfo);
    if (!m_worker)
        StartWorker(errorInfo);
}

void SystemError::StartWorker(const ErrorInfo &error)
{
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("SystemErrorWorker"));
    m_worker = new SystemErrorWorker(m_recovery, error);
    // Moved before RunWorker is emitted, so that Run executes on the new thread. The worker has no
    // parent because Qt cannot move a child object.
    m_worker->moveToThread(m_thread);
    connect(this, &SystemError::RunWorker, m_worker, &SystemErrorWorker::Run);
    connect(m_worker, &SystemErrorWorker::AbortCapture, this, &SystemError::AbortCapture);
    connect(this, &SystemError::AbortCaptureDone, m_worker, &SystemErrorWorker::AbortCaptureDone);
    connect(m_worker, &SystemErrorWorker::AbortIpLink, this, &SystemError::AbortIpLink);
    connect(this, &SystemError::AbortIpLinkDone, m_worker, &SystemErrorWorker::AbortIplinkDone);
    connect(m_worker, &SystemErrorWorker::DisconnectDevice, this, &SystemError::DisconnectDeviceSlot);
    connect(this, &SystemError::DisconnectDone, m_worker, &SystemErrorWorker::DisconnectDone);
    connect(m_worker, &SystemErrorWorker::Done, this, &SystemError::WorkerDone);
    m_thread->start(QThread::InheritPriority);
    emit RunWorker();
}

void SystemError::StopWorker()
{
    if (!m_thread)
        return;
    // Cancel comes first: Run may be polling in WaitFor and would otherwise hold the thread.
    m_worker->Cancel();
    ThreadShutdown::Stop(*m_thread);
    delete m_worker;
    m_worker = nullptr;
    delete m_thread;
    m_thread = nullptr;
}

void SystemError::AbortCapture(quint32 captureUnitIndex)
{
    const ErrorInfo error = m_queue.isEmpty() ? ErrorInfo() : m_queue.first();
    QString cause;
    if (error.Type == ErrorInfo::DeviceLost || m_recovery->ProbeGone())
        cause = QStringLiteral("the probe was disconnected.");
    else if (error.Code != 0)
        cause = ReturnMessages::instance()->GetMessageWithId(quint32(error.Code));
    else
        cause = QStringLiteral("the probe reported a link error; the log says which.");
    emit Log(QStringLiteral("Capture of capture unit %1 stopped: %2").arg(captureUnitIndex).arg(cause), 2, false);
    m_recovery->StopCapture(QList<quint32>{captureUnitIndex}, false);
    // Failed before it ends: whoever reads the end (at once or later) reads a failure with its
    // cause, never a plain stop that turns into one.
    m_recovery->CaptureFailed(captureUnitIndex, cause);
    m_recovery->EndOfCapture(captureUnitIndex, 0);
    // Releases the worker, which then goes on to the next unit.
    emit AbortCaptureDone();
}

void SystemError::AbortIpLink(bool enableIpLinkCheck)
{
    m_recovery->IpLinkDown(enableIpLinkCheck);
    emit AbortIpLinkDone();
}

void SystemError::DisconnectDeviceSlot()
{
    emit DisconnectDevice();
    emit DisconnectDone();
}

void SystemError::WorkerDone()
{
    // The old worker and thread must be gone before StartWorker overwrites both pointers.
    StopWorker();
    if (!m_queue.isEmpty())
        m_queue.removeFirst();
    if (!m_queue.isEmpty())
        StartWorker(m_queue.first());
}
