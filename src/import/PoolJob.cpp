/*
 * Queues a function on a thread pool; starter and job pass through one shared mutex, released
 * before the work runs.
 */
#include "import/PoolJob.h"

#include <QThreadPool>

void PoolJob::Start(QThreadPool* pool, std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(Entry());
    pool->start(new PoolJob(std::move(work)));
}

void PoolJob::run()
{
    { std::lock_guard<std::mutex> entered(Entry()); }
    m_work();
}

std::mutex& PoolJob::Entry()
{
    static std::mutex entry;
    return entry;
}
