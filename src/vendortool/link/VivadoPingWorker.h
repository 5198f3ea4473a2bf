#pragma once

#include "vendortool/link/HandOff.h"

#include <QObject>

#include <atomic>
#include <mutex>

class TclConsole;

// The keep-alive of the Vivado link, on the thread "VivadoPingWorker": every interval it sends the
// ping, unless a command holds the command lock, and reports whether the answer came.
class VivadoPingWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr int IntervalMs = 100;
    static constexpr int PingTimeoutMs = 100;
    // How long WaitForStop waits for the loop to end.
    static constexpr int StopWaitMs = 3000;

    VivadoPingWorker(std::timed_mutex *commandLock, TclConsole *console);

    void SetTimings(int intervalMs, int pingTimeoutMs);
    bool IsRunning() const { return m_running; }

signals:
    void VivadoLinkUp();
    void VivadoLinkRetrying();

public slots:
    // The keep-alive loop; returns only once stopped. A worker that was asked to stop before its
    // loop began does not start it.
    void Start();
    void Stop();

public:
    void PingOnce();
    // From the owner's thread: asks the loop to end and waits (at most StopWaitMs) until it has.
    // The request stays: a worker is stopped once, then deleted.
    void WaitForStop();

private:
    std::timed_mutex *m_commandLock;
    TclConsole *m_console;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopRequested{false};
    std::atomic<int> m_intervalMs{IntervalMs};
    std::atomic<int> m_pingTimeoutMs{PingTimeoutMs};
    HandOff m_wake;
};
