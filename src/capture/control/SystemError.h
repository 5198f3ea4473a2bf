#pragma once

#include "probe/usb/ErrorInfo.h"

#include <QObject>
#include <QVector>

class CaptureRecovery;
class QThread;
class SystemErrorWorker;

// Recovers the capture engine from a lost device (type 1) or a probe or link error (type 2): every
// running capture is stopped and ended, the debug-core link is taken down (with a new link check
// after a link error while it was up) and, for a lost device, the probe is disconnected. Distinct
// errors wait in a queue and are handled one at a time; an error equal to a queued one is dropped.
// Every capture it stops is logged with the cause and ends as failed with it ("Aborted - Failed"), so
// that no capture ends without a word, also where nobody reads the log.
class SystemError : public QObject
{
    Q_OBJECT

public:
    explicit SystemError(CaptureRecovery *recovery, QObject *parent = nullptr);
    ~SystemError() override;

    bool IsIdle() const { return m_queue.isEmpty(); }

public slots:
    void Error(ErrorInfo errorInfo);
    void AbortCapture(quint32 captureUnitIndex);
    void AbortIpLink(bool enableIpLinkCheck);
    void DisconnectDeviceSlot();
    void WorkerDone();

signals:
    void RunWorker();
    void AbortCaptureDone();
    void AbortIpLinkDone();
    void DisconnectDevice();
    void DisconnectDone();
    // Why a running capture was stopped (level 2, no box): one line per unit.
    void Log(QString text, quint32 level, bool showBox);

private:
    void StartWorker(const ErrorInfo &error);
    void StopWorker();

    CaptureRecovery *m_recovery;
    QVector<ErrorInfo> m_queue;
    SystemErrorWorker *m_worker = nullptr;
    QThread *m_thread = nullptr;
};
