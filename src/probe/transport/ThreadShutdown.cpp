/*
 * Ends threads within bounded waits and keeps the process-wide wait time and termination count,
 * both atomic so that threads can share them without a lock.
 */
#include "probe/transport/ThreadShutdown.h"

#include <QThread>

#include <atomic>

namespace {
std::atomic<int> g_terminations{0};
std::atomic<int> g_waitMs{ThreadShutdown::WaitMs};
} // namespace

bool ThreadShutdown::Stop(QThread &thread, int waitMs)
{
    if (waitMs < 0)
        waitMs = g_waitMs.load();
    if (!thread.isRunning())
        return true;
    // This ends only an event loop; a worker still inside its own loop must have been asked to
    // stop beforehand, or the wait runs out.
    thread.quit();
    if (thread.wait(waitMs))
        return true;
    ++g_terminations;
    qWarning("Thread %s did not end; terminating it.", qPrintable(thread.objectName()));
    thread.terminate();
    thread.wait(waitMs);
    return false;
}

void ThreadShutdown::SetWaitMs(int ms)
{
    g_waitMs.store(ms < 0 ? WaitMs : ms);
}

int ThreadShutdown::CurrentWaitMs()
{
    return g_waitMs.load();
}

int ThreadShutdown::Terminations()
{
    return g_terminations.load();
}
