#pragma once

#include "probe/usb/ErrorInfo.h"

#include <QObject>

#include <atomic>

class CaptureRecovery;

// Handles one error on the thread "SystemErrorWorker": asks the GUI thread to abort every running
// capture, one unit after the other, then to take the link down and, for a lost device, to
// disconnect; each step is awaited before the next.
class SystemErrorWorker : public QObject
{
    Q_OBJECT

public:
    SystemErrorWorker(const CaptureRecovery *recovery, ErrorInfo error);

    bool IsBusy() const { return m_busy.load(); }
    // Ends a wait that can no longer complete (the owner is going away).
    void Cancel() { m_cancelled.store(true); }

public slots:
    void Run();
    void AbortCaptureDone() { m_captureAborted = true; }
    void AbortIplinkDone() { m_ipLinkAborted = true; }
    void DisconnectDone() { m_disconnected = true; }

signals:
    void Done();
    void AbortCapture(quint32 captureUnitIndex);
    void AbortIpLink(bool enableIpLinkCheck);
    void DisconnectDevice();

private:
    void AbortAll(bool enableIpLinkCheck);
    void DisconnectAndWait();
    void WaitFor(const bool &flag);

    const CaptureRecovery *m_recovery;
    ErrorInfo m_error;
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_cancelled{false};
    bool m_captureAborted = false;
    bool m_ipLinkAborted = false;
    bool m_disconnected = false;
};
