#include "sigdb/actions/ActionProgressMonitor.h"

#include <chrono>

ActionProgressMonitor::ActionProgressMonitor(const std::atomic<quint64> *currentSample,
                                             quint64 nrOfSamples, qint8 *percentage,
                                             int intervalMs)
    : m_current(currentSample), m_nrOfSamples(nrOfSamples), m_percentage(percentage),
      m_intervalMs(intervalMs)
{
}

ActionProgressMonitor::~ActionProgressMonitor()
{
    Stop();
}

void ActionProgressMonitor::Start()
{
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
}

void ActionProgressMonitor::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void ActionProgressMonitor::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_changed.wait_for(lock, std::chrono::milliseconds(m_intervalMs), [this] { return m_stop; }))
        Publish();
}

void ActionProgressMonitor::Publish()
{
    if (m_percentage == nullptr || m_nrOfSamples == 0)
        return;
    const quint64 percent = m_current->load(std::memory_order_relaxed) * 100 / m_nrOfSamples;
    // Others read the byte while the action runs (the panel's progress poller): store it as the
    // single byte it is, never as a plain write they could race with.
    __atomic_store_n(m_percentage, qint8(qMin<quint64>(percent, 100)), __ATOMIC_RELAXED);
}
