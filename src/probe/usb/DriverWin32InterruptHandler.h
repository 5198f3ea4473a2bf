#pragma once

#include <QObject>
#include <QSemaphore>

#include <atomic>

class UsbHost;
class UsbLogger;

// The interrupt loop of the USB driver, run in the thread "DriverWin32InterruptHandler": every
// 4-byte notification of the probe lets exactly one bulk-in read proceed.
class DriverWin32InterruptHandler : public QObject
{
    Q_OBJECT
public:
    DriverWin32InterruptHandler(UsbHost &host, std::atomic<bool> &abort, QSemaphore &readSemaphore,
                                UsbLogger &logger);

    bool IsRunning() const { return m_running.load(); }
    bool IsStopRequested() const { return m_stop.load(); }

public slots:
    void Start();
    void Stop();

private:
    UsbHost &m_host;
    std::atomic<bool> &m_abort;
    QSemaphore &m_readSemaphore;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    UsbLogger &m_logger;
};
