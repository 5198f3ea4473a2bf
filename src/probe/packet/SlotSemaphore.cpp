#include "probe/packet/SlotSemaphore.h"

#include "foundation/platform/CpuRelax.h"

#include <QtGlobal>

#include <chrono>

int SlotSemaphore::TryTake(int max)
{
    int permits = m_permits.load(std::memory_order_relaxed);
    while (permits > 0) {
        const int take = permits < max ? permits : max;
        if (m_permits.compare_exchange_weak(permits, permits - take))
            return take;
    }
    return 0;
}

bool SlotSemaphore::TryAcquire()
{
    return TryTake(1) == 1;
}

void SlotSemaphore::Acquire()
{
    AcquireUpTo(1);
}

int SlotSemaphore::AcquireUpTo(int max)
{
    if (max < 1)
        max = 1;
    for (int i = 0; i < SpinTries; ++i) {
        if (const int taken = TryTake(max))
            return taken;
        CpuRelax();
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_sleepers;
    int taken = 0;
    for (;;) {
        // Cleared before the last look at the permits: a permit given back after that look finds
        // the flag clear and wakes this thread (through the mutex, so not before it waits).
        m_wakeSent.store(false);
        taken = TryTake(max);
        if (taken > 0)
            break;
        m_wake.wait(lock);
    }
    --m_sleepers;
    return taken;
}

bool SlotSemaphore::TryAcquireFor(int timeoutMs)
{
    if (TryTake(1) == 1)
        return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(qMax(0, timeoutMs));
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_sleepers;
    bool taken = false;
    for (;;) {
        m_wakeSent.store(false);
        taken = TryTake(1) == 1;
        if (taken || m_wake.wait_until(lock, deadline) == std::cv_status::timeout)
            break;
    }
    // A permit given back right at the deadline is not left behind.
    if (!taken)
        taken = TryTake(1) == 1;
    --m_sleepers;
    return taken;
}

SlotSemaphore::~SlotSemaphore()
{
    while (m_releasing.load(std::memory_order_acquire) != 0)
        CpuRelax();
}

void SlotSemaphore::Release(int n)
{
    m_releasing.fetch_add(1);
    m_permits.fetch_add(n);
    if (m_sleepers.load() > 0 && !m_wakeSent.exchange(true)) {
        // A sleeper that looked at the permits before they came is waiting once the mutex is free.
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
        }
        m_wake.notify_all();
    }
    m_releasing.fetch_sub(1, std::memory_order_release);
}
