#pragma once

#include <QObject>

#include <atomic>
#include <functional>

class UsbHost;
class UsbLogger;

// The interrupt loop of the USB driver, run in the thread "DriverWin32InterruptHandler": every
// 4-byte notification of the probe lets exactly one bulk-in read proceed (the driver's notified
// call, after the abort flag has been set from the stop flag).
class DriverWin32InterruptHandler : public QObject
{
    Q_OBJECT
public:
    DriverWin32InterruptHandler(UsbHost &host, std::atomic<bool> &abort, std::function<void()> notified,
                                UsbLogger &logger);

    bool IsRunning() const { return m_running.load(); }
    bool IsStopRequested() const { return m_stop.load(); }

public slots:
    void Start();
    void Stop();

private:
    UsbHost &m_host;
    std::atomic<bool> &m_abort;
    const std::function<void()> m_notified;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    UsbLogger &m_logger;
};
