#include "sigdb/JobTracker.h"

#include "sigdb/PoolThreadWait.h"

#include <QThreadPool>

void JobTracker::Start(QRunnable* job)
{
    {
        QMutexLocker lock(&m_mutex);
        ++m_running;
    }
    QThreadPool::globalInstance()->start(job);
}

void JobTracker::Finished()
{
    QMutexLocker lock(&m_mutex);
    if (--m_running == 0)
        m_idle.wakeAll();
}

bool JobTracker::Cancel(QRunnable* job)
{
    if (!QThreadPool::globalInstance()->tryTake(job))
        return false;
    Finished();
    return true;
}

void JobTracker::WaitIdle()
{
    QMutexLocker lock(&m_mutex);
    if (m_running == 0)
        return;
    PoolThreadWait lend;
    while (m_running > 0)
        m_idle.wait(&m_mutex);
}

int JobTracker::Running() const
{
    QMutexLocker lock(&m_mutex);
    return m_running;
}
