#include "capture/control/SystemErrorWorker.h"

#include "capture/control/CaptureRecovery.h"
#include "foundation/app/AppRuntimeSettings.h"

#include <QCoreApplication>
#include <QThread>

SystemErrorWorker::SystemErrorWorker(const CaptureRecovery *recovery, ErrorInfo error)
    : m_recovery(recovery), m_error(error)
{
}

void SystemErrorWorker::Run()
{
    m_busy.store(true);
    AppRuntimeSettings *settings = AppRuntimeSettings::instance();
    const bool ipConnected = settings->contains(QStringLiteral("IP/Connected")) &&
                             settings->value(QStringLiteral("IP/Connected")).toBool();
    if (m_error.Type == ErrorInfo::DeviceLost || m_error.Type == ErrorInfo::ProbeError) {
        AbortAll(m_error.Type == ErrorInfo::ProbeError && ipConnected);
        if (m_error.Type == ErrorInfo::DeviceLost)
            DisconnectAndWait();
    }
    m_busy.store(false);
    emit Done();
}

void SystemErrorWorker::AbortAll(bool enableIpLinkCheck)
{
    // The running flags are read afresh for every unit: an earlier abort may have changed them.
    // They live on the GUI thread, which is parked in no call of ours while we read a copy.
    for (int i = 0; i < m_recovery->RunningList().size() && !m_cancelled.load(); ++i) {
        const QList<bool> running = m_recovery->RunningList();
        if (i < running.size() && running.at(i)) {
            m_captureAborted = false;
            emit AbortCapture(quint32(i));
            WaitFor(m_captureAborted);
        }
    }
    m_ipLinkAborted = false;
    emit AbortIpLink(enableIpLinkCheck);
    WaitFor(m_ipLinkAborted);
}

void SystemErrorWorker::DisconnectAndWait()
{
    emit DisconnectDevice();
    WaitFor(m_disconnected);
    m_disconnected = false;
}

void SystemErrorWorker::WaitFor(const bool &flag)
{
    while (!m_cancelled.load()) {
        QThread::msleep(1);
        QCoreApplication::processEvents();
        if (flag)
            return;
    }
}
