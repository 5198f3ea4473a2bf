#include "sigdb/encode/JobTracker.h"

#include "sigdb/encode/PoolThreadWait.h"

#include <QThreadPool>

namespace {
std::mutex g_entry;
}

void JobTracker::Start(QRunnable* job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_running;
    }
    std::lock_guard<std::mutex> entry(g_entry);
    QThreadPool::globalInstance()->start(job);
}

void JobTracker::Enter()
{
    std::lock_guard<std::mutex> entry(g_entry);
}

void JobTracker::Finished()
{
    // Notified under the lock: a waiter that sees the count reach 0 may delete the tracker as soon
    // as it holds the mutex, so nothing here may touch the tracker after the unlock.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (--m_running == 0)
        m_idle.notify_all();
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
