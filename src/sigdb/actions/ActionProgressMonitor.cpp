#include "sigdb/actions/ActionProgressMonitor.h"

#include <QThreadPool>

#include <chrono>

ActionProgressMonitor::ActionProgressMonitor(const std::atomic<quint64> *currentSample,
                                             quint64 nrOfSamples, qint8 *percentage,
                                             int intervalMs)
    : m_current(currentSample), m_nrOfSamples(nrOfSamples), m_percentage(percentage),
      m_intervalMs(intervalMs)
{
    setAutoDelete(false);
}

ActionProgressMonitor::~ActionProgressMonitor() = default;

void ActionProgressMonitor::Start()
{
    m_handedOver.store(true, std::memory_order_release);
    QThreadPool::globalInstance()->start(this);
}

void ActionProgressMonitor::Stop()
{
    // A monitor still waiting for a pool thread never runs: the pool may be busy with the very
    // work this action waits for.
    if (QThreadPool::globalInstance()->tryTake(this))
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_stop = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_ended; });
}

void ActionProgressMonitor::run()
{
    m_handedOver.load(std::memory_order_acquire);
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_changed.wait_for(lock, std::chrono::milliseconds(m_intervalMs), [this] { return m_stop; }))
        Publish();
    m_ended = true;
    m_changed.notify_all();
}

void ActionProgressMonitor::Publish()
{
    if (m_percentage == nullptr || m_nrOfSamples == 0)
        return;
    const quint64 percent = m_current->load(std::memory_order_relaxed) * 100 / m_nrOfSamples;
    *m_percentage = qint8(qMin<quint64>(percent, 100));
}
