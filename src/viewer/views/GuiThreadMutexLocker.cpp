/*
 * Holds a recursive mutex for the object's lifetime, or does nothing when given null.
 */
#include "viewer/views/GuiThreadMutexLocker.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

GuiThreadMutexLocker::GuiThreadMutexLocker(std::recursive_mutex *mutex) : m_mutex(mutex)
{
    if (m_mutex == nullptr)
        return;
    while (!m_mutex->try_lock()) {
        // Polling keeps this thread's events served, so a holder waiting for one of them can
        // finish and unlock.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::usleep(100);
    }
}

GuiThreadMutexLocker::~GuiThreadMutexLocker()
{
    if (m_mutex != nullptr)
        m_mutex->unlock();
}
