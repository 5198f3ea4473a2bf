/*
 * Stops a thread in two steps, first by asking its event loop to end and then by terminating it,
 * each with a wait of at most StopWaitMs.
 */
#include "sigdb/StageThread.h"

#include <QDebug>
#include <QThread>

#include <atomic>

namespace {
std::atomic<int> g_stopWaitMs{StageThread::kStopWaitMs};
}

int StageThread::StopWaitMs()
{
    return g_stopWaitMs.load();
}

void StageThread::SetStopWaitMs(int milliseconds)
{
    // Zero or a negative value restores the default.
    g_stopWaitMs.store(milliseconds > 0 ? milliseconds : kStopWaitMs);
}

void StageThread::Stop(QThread* thread)
{
    if (!thread)
        return;
    // The event loop ends only once the slot now running returns, so a long slot can use up the
    // whole wait.
    thread->quit();
    if (thread->wait(unsigned(StopWaitMs()))) {
        qDebug().noquote() << thread->objectName() << "stopped.";
        return;
    }
    qDebug().noquote() << thread->objectName() << "error : failed to shutdown!";
    qDebug().noquote() << thread->objectName() << "error : terminating thread...";
    thread->terminate();
    if (thread->wait(unsigned(StopWaitMs())))
        qDebug().noquote() << thread->objectName() << "error : terminated.";
    else
        qDebug().noquote() << thread->objectName() << "error : failed to terminate.";
}
