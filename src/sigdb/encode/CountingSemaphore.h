#pragma once

#include <condition_variable>
#include <mutex>

// A counting semaphore on the standard mutex and condition, so that the thread sanitizer sees
// every hand-over between the pipeline's threads.
class CountingSemaphore
{
public:
    explicit CountingSemaphore(int count = 0) : m_count(count) {}

    void Acquire(int n = 1)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_count >= n; });
        m_count -= n;
    }
    bool TryAcquire(int n = 1)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_count < n)
            return false;
        m_count -= n;
        return true;
    }
    // Notifies under the lock: a woken waiter may delete the semaphore once it holds the mutex.
    void Release(int n = 1)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_count += n;
        m_changed.notify_all();
    }
    int Available() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_count;
};
