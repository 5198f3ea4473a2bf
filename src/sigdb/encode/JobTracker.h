#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

class QRunnable;

// Counts the jobs a stage has started on the global thread pool, so that the stage can wait for
// them before the objects they use are deleted. Its mutex also marks the hand-overs between a
// stage's worker and its jobs (Sync), which pass through Qt's event queue and thread pool and are
// invisible to the thread sanitizer otherwise.
class JobTracker
{
public:
    // Starts the job on the global pool and counts it.
    void Start(QRunnable* job);
    // Starts work as a counted job of its own: it enters before the work, and syncs and reports
    // once the work is done.
    void StartWork(std::function<void()> work);
    // Runs work(first, end) over [0, count) in up to `shares` ranges at once, the first on the
    // calling thread and the others as counted jobs; returns once all have run (WaitIdle: every
    // other counted job too).
    void RunInShares(size_t count, int shares, const std::function<void(size_t, size_t)>& work);
    // Called by a job as the last thing of its run.
    void Finished();
    // Takes back the given job when it has not started yet; true when it was taken.
    bool Cancel(QRunnable* job);
    // Waits until every counted job has finished (lending the pool slot when on a pool thread).
    void WaitIdle();
    int Running() const;
    // Orders what one side wrote before its Sync before what the other side reads after its own:
    // a job calls it before it reports, the worker when it takes the report.
    void Sync() const { std::lock_guard<std::mutex> lock(m_mutex); }
    // First call of every job's run: orders everything written before Start before the job.
    static void Enter();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_running = 0;
};
