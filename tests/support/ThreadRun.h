#pragma once

// Runs test code on a worker thread while the test's own (GUI) thread either keeps its event loop
// running, so that it can serve the worker's requests, or only waits for the worker.

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace ThreadRun {

// Generous bound for a worker that should end at once; only reached when it hangs.
constexpr int GuardMs = 20000;

// Runs every function on its own thread at the same time. With pumpEvents the caller's event loop
// runs until all threads ended; without, the caller blocks in QThread::wait. Returns false when a
// thread had not ended within GuardMs (such a thread is left running and never destroyed).
inline bool Run(std::vector<std::function<void()>> functions, bool pumpEvents)
{
    std::vector<std::unique_ptr<QThread>> threads;
    for (auto &fn : functions)
        threads.emplace_back(QThread::create(std::move(fn)));

    bool allEnded = true;
    if (pumpEvents) {
        QEventLoop loop;
        int running = int(threads.size());
        for (auto &t : threads) {
            QObject::connect(t.get(), &QThread::finished, &loop, [&] {
                if (--running == 0)
                    loop.quit();
            });
        }
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        for (auto &t : threads)
            t->start();
        guard.start(GuardMs);
        loop.exec();
        allEnded = running == 0;
    } else {
        for (auto &t : threads)
            t->start();
        for (auto &t : threads)
            allEnded = t->wait(GuardMs) && allEnded;
    }
    for (auto &t : threads) {
        if (t->wait(allEnded ? ULONG_MAX : 0))
            continue;
        t.release(); // still blocked: leave it, the test fails
    }
    // Deliver what the threads queued for this thread.
    QCoreApplication::sendPostedEvents();
    return allEnded;
}

inline bool Run(std::function<void()> fn, bool pumpEvents)
{
    std::vector<std::function<void()>> one;
    one.push_back(std::move(fn));
    return Run(std::move(one), pumpEvents);
}

} // namespace ThreadRun
