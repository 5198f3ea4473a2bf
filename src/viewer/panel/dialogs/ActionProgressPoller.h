#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Reports a long database job's progress byte (percent, written by the job) every interval on a
// thread of its own, so it never waits for a place on the pool that the job itself occupies.
// Stop returns at once when the poller is asleep, and also when it never got to run.
class ActionProgressPoller
{
public:
    ActionProgressPoller(const qint8 *progress, int intervalMs, std::function<void(qint8)> report);
    ~ActionProgressPoller();
    ActionProgressPoller(const ActionProgressPoller &) = delete;
    ActionProgressPoller &operator=(const ActionProgressPoller &) = delete;

    void Stop();
    int Reports() const;

private:
    void Run();

    const qint8 *m_progress;
    int m_intervalMs;
    std::function<void(qint8)> m_report;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    int m_reports = 0;
    std::thread m_thread;
};
