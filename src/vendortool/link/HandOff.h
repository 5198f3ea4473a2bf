#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// A counting semaphore on the standard library's mutex and condition, so that the hand-over of a
// request and of its result between two threads is visible to the thread checker.
class HandOff
{
public:
    void Release()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            ++m_count;
        }
        m_wake.notify_one();
    }

    void Acquire()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return m_count > 0; });
        --m_count;
    }

    // False when no permit came within ms.
    bool TryAcquire(int ms)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_count > 0; }))
            return false;
        --m_count;
        return true;
    }

    // Takes every permit there is.
    void Drain()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_count = 0;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_count = 0;
};
