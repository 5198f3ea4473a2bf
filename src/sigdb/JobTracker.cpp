/*
 * Keeps a count that rises before a job goes to the global pool and falls when the job finishes or
 * is withdrawn, so that zero means no counted job is left.
 */
#include "sigdb/JobTracker.h"

#include "sigdb/PoolThreadWait.h"

#include <QThreadPool>

void JobTracker::Start(QRunnable* job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counted before the start, because a short job could otherwise finish before it was
        // counted.
        ++m_running;
    }
    QThreadPool::globalInstance()->start(job);
}

void JobTracker::Finished()
{
    bool idle;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        idle = --m_running == 0;
    }
    if (idle)
        m_idle.notify_all();
}

bool JobTracker::Cancel(QRunnable* job)
{
    if (!QThreadPool::globalInstance()->tryTake(job))
        return false;
    // A withdrawn job does not run, so it cannot call Finished itself.
    Finished();
    return true;
}

void JobTracker::WaitIdle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_running <= 0)
        return;
    PoolThreadWait lend;
    m_idle.wait(lock, [this] { return m_running <= 0; });
}

int JobTracker::Running() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
}
