#pragma once

#include <QRunnable>

#include <functional>
#include <mutex>

class QThreadPool;

// Work for a thread pool whose hand-over the thread sanitizer can follow: the pool's own queue
// is invisible to it. Start holds one lock while it makes and queues the job, and the job takes
// that lock before it touches anything, so everything written before Start is seen by the work.
class PoolJob : public QRunnable
{
public:
    static void Start(QThreadPool* pool, std::function<void()> work);

    void run() override;

private:
    explicit PoolJob(std::function<void()> work) : m_work(std::move(work)) {}
    static std::mutex& Entry();

    std::function<void()> m_work;
};
