#include "sigdb/encode/StageThread.h"

#include <QDebug>
#include <QThread>

#include <atomic>
#include <mutex>

namespace {
std::atomic<int> g_stopWaitMs{StageThread::kStopWaitMs};
// Taken by a stopping thread as its last step and by the stopper once the thread is gone, so that
// everything the thread wrote is ordered before what the stopper does next.
std::mutex g_stopped;
}

int StageThread::StopWaitMs()
{
    return g_stopWaitMs.load();
}

void StageThread::SetStopWaitMs(int milliseconds)
{
    g_stopWaitMs.store(milliseconds > 0 ? milliseconds : kStopWaitMs);
}

void StageThread::Stop(QThread* thread)
{
    if (!thread)
        return;
    QObject::connect(thread, &QThread::finished, thread,
                     [] { std::lock_guard<std::mutex> lock(g_stopped); }, Qt::DirectConnection);
    thread->quit();
    if (thread->wait(unsigned(StopWaitMs()))) {
        std::lock_guard<std::mutex> lock(g_stopped);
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
