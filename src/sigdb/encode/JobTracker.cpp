/*
 * Runs jobs on the global thread pool and counts those not yet finished, which is what WaitIdle
 * waits on. Start adds to the count, and Finished or Cancel takes off again. Start queues under a
 * mutex shared by all trackers, and Enter takes the same mutex inside the job, so the job sees
 * everything written before Start.
 */
#include "sigdb/encode/JobTracker.h"

#include "sigdb/encode/PoolThreadWait.h"

#include <QRunnable>
#include <QThreadPool>

#include <utility>

namespace {
std::mutex g_entry;

class TrackedWork : public QRunnable
{
public:
    TrackedWork(JobTracker* tracker, std::function<void()> work)
        : m_tracker(tracker)
        , m_work(std::move(work))
    {
    }
    void run() override
    {
        JobTracker::Enter();
        m_work();
        JobTracker* tracker = m_tracker;
        tracker->Sync();
        tracker->Finished();
    }

private:
    JobTracker* m_tracker;
    std::function<void()> m_work;
};
} // namespace

void JobTracker::Start(QRunnable* job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counted before the pool gets the job, which could otherwise finish first and take the
        // count below zero.
        ++m_running;
    }
    std::lock_guard<std::mutex> entry(g_entry);
    QThreadPool::globalInstance()->start(job);
}

void JobTracker::StartWork(std::function<void()> work)
{
    Start(new TrackedWork(this, std::move(work)));
}

void JobTracker::RunInShares(size_t count, int shares,
                             const std::function<void(size_t, size_t)>& work)
{
    // Rounds up: 10 items in 4 shares give ranges of 3, 3, 3 and 1.
    const size_t per = (count + size_t(qMax(1, shares)) - 1) / size_t(qMax(1, shares));
    for (size_t first = per; first < count; first += per) {
        const size_t end = qMin(first + per, count);
        // Capturing work by reference holds because WaitIdle below returns only after these jobs
        // are done.
        StartWork([&work, first, end] { work(first, end); });
    }
    work(0, qMin(per, count));
    WaitIdle();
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
    // A job taken back never runs, so its count is dropped here.
    Finished();
    return true;
}

void JobTracker::WaitIdle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Returns before the pool slot is lent when there is nothing to wait for.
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
