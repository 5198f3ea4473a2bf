/*
 * Lends the calling pool thread's slot to queued jobs for as long as a PoolThreadWait object
 * lives. Acquire and Pause each create one on the stack around their wait.
 */
#include "sigdb/encode/PoolThreadWait.h"

#include "sigdb/encode/CountingSemaphore.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

bool PoolThreadWait::OnPoolThread()
{
    QThread* current = QThread::currentThread();
    QCoreApplication* app = QCoreApplication::instance();
    if (app && current == app->thread())
        return false;
    // Pool threads run runnables outside any event loop; stage workers run inside exec().
    return current->loopLevel() == 0;
}

PoolThreadWait::PoolThreadWait()
{
    if (OnPoolThread()) {
        QThreadPool::globalInstance()->releaseThread();
        m_released = true;
    }
}

PoolThreadWait::~PoolThreadWait()
{
    // Only a slot that was given back is taken again. reserveThread does not wait, so the pool may
    // briefly run above its thread limit.
    if (m_released)
        QThreadPool::globalInstance()->reserveThread();
}

void PoolThreadWait::Acquire(CountingSemaphore& semaphore, int n)
{
    // With counts at hand the slot is kept.
    if (semaphore.TryAcquire(n))
        return;
    PoolThreadWait lend;
    semaphore.Acquire(n);
}

void PoolThreadWait::Pause(unsigned long microseconds)
{
    PoolThreadWait lend;
    if (microseconds == 0)
        QThread::yieldCurrentThread();
    else
        QThread::usleep(microseconds);
}
