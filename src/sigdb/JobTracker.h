#pragma once

#include <QMutex>
#include <QWaitCondition>

class QRunnable;

// Counts the jobs a stage has started on the global thread pool, so that the stage can wait for
// them before the objects they use are deleted.
class JobTracker
{
public:
    // Starts the job on the global pool and counts it.
    void Start(QRunnable* job);
    // Called by a job as the last thing of its run.
    void Finished();
    // Takes back the given job when it has not started yet; true when it was taken.
    bool Cancel(QRunnable* job);
    // Waits until every counted job has finished (lending the pool slot when on a pool thread).
    void WaitIdle();
    int Running() const;

private:
    mutable QMutex m_mutex;
    QWaitCondition m_idle;
    int m_running = 0;
};
