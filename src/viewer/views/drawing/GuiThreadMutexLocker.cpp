/*
 * Locks a recursive mutex by plain blocking or, on the application's thread, by polling try_lock
 * and processing events between tries; the constructor pairs with the destructor, while Acquire
 * hands ownership to a unique_lock.
 */
#include "viewer/views/drawing/GuiThreadMutexLocker.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

namespace {
bool OnGuiThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application object there are no events to serve, so the caller counts as a
    // non-GUI thread and blocks plainly.
    return app != nullptr && QThread::currentThread() == app->thread();
}
} // namespace

GuiThreadMutexLocker::GuiThreadMutexLocker(std::recursive_mutex *mutex) : m_mutex(mutex)
{
    if (m_mutex == nullptr)
        return;
    if (!OnGuiThread()) {
        m_mutex->lock();
        return;
    }
    while (!m_mutex->try_lock()) {
        // Handlers of queued events run here, before the mutex is held.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::usleep(100);
    }
}

std::unique_lock<std::recursive_mutex> GuiThreadMutexLocker::Acquire(std::recursive_mutex &mutex)
{
    std::unique_lock<std::recursive_mutex> lock(mutex, std::defer_lock);
    if (!OnGuiThread()) {
        lock.lock();
        return lock;
    }
    while (!lock.try_lock()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::usleep(100);
    }
    return lock;
}

GuiThreadMutexLocker::~GuiThreadMutexLocker()
{
    if (m_mutex != nullptr)
        m_mutex->unlock();
}
