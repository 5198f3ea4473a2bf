/*
 * A thread started by the constructor sleeps on a condition variable, reads the progress byte at
 * each timeout and hands it to the callback, until Stop sets the flag, wakes the thread and joins
 * it.
 */
#include "viewer/panel/dialogs/ActionProgressPoller.h"

#include <chrono>

ActionProgressPoller::ActionProgressPoller(const qint8 *progress, int intervalMs, std::function<void(qint8)> report)
    : m_progress(progress), m_intervalMs(intervalMs), m_report(std::move(report)),
      m_thread(&ActionProgressPoller::Run, this)
{
}

ActionProgressPoller::~ActionProgressPoller()
{
    Stop();
}

void ActionProgressPoller::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // After an explicit Stop the destructor comes here again; a joined thread is no longer
    // joinable.
    if (m_thread.joinable())
        m_thread.join();
}

int ActionProgressPoller::Reports() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reports;
}

void ActionProgressPoller::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        if (m_wake.wait_for(lock, std::chrono::milliseconds(m_intervalMs), [this] { return m_stop; }))
            break;
        // The job writes the byte without a lock; read it as the single byte it is.
        const qint8 percent = __atomic_load_n(m_progress, __ATOMIC_RELAXED);
        ++m_reports;
        // The callback runs without the mutex, so a slow one cannot block Reports or the setting
        // of the stop flag.
        lock.unlock();
        m_report(percent);
        lock.lock();
    }
}
