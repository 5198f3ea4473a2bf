/*
 * Pings Vivado through the Tcl console in a loop and emits whether the expected text came back.
 * Start occupies its thread until another thread calls WaitForStop; the atomic flags carry the
 * state between the two.
 */
#include "vendortool/link/VivadoPingWorker.h"

#include "vendortool/link/TclConsole.h"

#include <QElapsedTimer>
#include <QThread>

VivadoPingWorker::VivadoPingWorker(std::timed_mutex *commandLock, TclConsole *console)
    : m_commandLock(commandLock), m_console(console)
{
}

void VivadoPingWorker::SetTimings(int intervalMs, int pingTimeoutMs)
{
    m_intervalMs = intervalMs;
    m_pingTimeoutMs = pingTimeoutMs;
}

void VivadoPingWorker::Start()
{
    if (m_running)
        return;
    m_running = true;
    while (!m_stopRequested) {
        PingOnce();
        m_wake.TryAcquire(m_intervalMs);
    }
    m_running = false;
}

void VivadoPingWorker::Stop()
{
    if (m_running)
        WaitForStop();
}

void VivadoPingWorker::PingOnce()
{
    // A command in flight keeps the lock: its own wait tells whether Vivado answers.
    if (!m_commandLock->try_lock())
        return;
    QString reply;
    const qint32 result = m_console->Send(QLatin1String(TclConsole::PingCommand), &reply,
                                          m_pingTimeoutMs, false);
    const bool answered = result == 0 && reply.contains(QLatin1String(TclConsole::PongText));
    m_commandLock->unlock();
    if (answered)
        emit VivadoLinkUp();
    else
        emit VivadoLinkRetrying();
}

void VivadoPingWorker::WaitForStop()
{
    // The flag is set before the wake-up, so a loop woken from its pause finds it in the while
    // condition instead of pinging once more.
    m_stopRequested = true;
    m_wake.Release();
    QElapsedTimer timer;
    timer.start();
    while (m_running && timer.elapsed() < StopWaitMs)
        QThread::msleep(1);
}
