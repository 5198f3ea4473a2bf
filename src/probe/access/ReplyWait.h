#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// Where a thread that sent a request to the probe sleeps until the worker that collects the
// replies has recorded the answer. The worker sets its flags first and then calls Notify; the
// waiter looks at the flags under the same mutex, so no answer slips between a look and the sleep.
//
// An answer already there at the first look counts. After that the clock is read before every
// look at the flags, and an answer first seen after the time limit counts as a time-out, just as if
// it had not come.
class ReplyWait
{
public:
    using Clock = std::chrono::steady_clock;

    // The worker, after it has recorded a reply or a failure.
    void Notify()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
        }
        m_wake.notify_all();
    }

    // Waits until answered() holds or more than timeoutMs have passed since start. True when the
    // answer was seen in time.
    template <class Answered>
    bool Wait(Answered answered, Clock::time_point start, int timeoutMs)
    {
        const Clock::time_point deadline = start + std::chrono::milliseconds(timeoutMs);
        std::unique_lock<std::mutex> lock(m_mutex);
        for (bool first = true;; first = false) {
            const bool late = !first && Clock::now() > deadline;
            if (answered())
                return !late;
            if (late)
                return false;
            m_wake.wait_until(lock, deadline);
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
};
