#include "probe/transport/ThreadShutdown.h"

#include <QThread>

#include <atomic>

namespace {
std::atomic<int> g_terminations{0};
}

bool ThreadShutdown::Stop(QThread &thread, int waitMs)
{
    if (!thread.isRunning())
        return true;
    thread.quit();
    if (thread.wait(waitMs))
        return true;
    ++g_terminations;
    qWarning("Thread %s did not end; terminating it.", qPrintable(thread.objectName()));
    thread.terminate();
    thread.wait(waitMs);
    return false;
}

int ThreadShutdown::Terminations()
{
    return g_terminations.load();
}
