#pragma once

// Runs a job on a pool thread while this (GUI) thread turns its events, so that the job's
// requests to the GUI thread (the overwrite question) are served; returns the job's result.

#include <QEventLoop>
#include <QRunnable>
#include <QThreadPool>

#include <functional>
#include <future>
#include <mutex>

namespace PoolCaller {

template <class Result>
Result Run(const std::function<Result()>& job)
{
    // Taken before the job starts and first thing in it, so that the thread sanitizer sees the
    // hand-over that the pool's own queue makes.
    static std::mutex handOver;
    std::promise<Result> promise;
    std::future<Result> outcome = promise.get_future();
    QEventLoop loop;
    {
        std::lock_guard<std::mutex> lock(handOver);
        QThreadPool::globalInstance()->start(QRunnable::create([&] {
            { std::lock_guard<std::mutex> started(handOver); }
            const Result r = job();
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
            promise.set_value(r);
        }));
    }
    loop.exec();
    return outcome.get();
}

} // namespace PoolCaller
