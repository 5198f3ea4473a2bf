#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

// The counting semaphore of the hand-overs between the probe link's threads (ring slots, queued
// sample packets). Taking a permit that is there, or giving one back while nobody sleeps, is one
// atomic operation. A taker that finds none spins briefly on the processor (the other side usually
// gives one back within a microsecond or two) and only then sleeps.
//
// A sleeper is woken once: further permits given back before it runs make no further wake-up
// calls. At full rate a woken thread waits a while for a processor; a wake-up call per permit in
// that time cost as much as the work on the packets themselves. The call goes out after the mutex
// is released: a sleeper woken while the giver still held it would wake only to wait for the mutex
// and be woken a second time.
class SlotSemaphore
{
public:
    explicit SlotSemaphore(int permits = 0) : m_permits(permits) {}
    // Waits for a Release still under way on another thread: the taker of the last permit may
    // delete the semaphore before the giver's wake-up call is done.
    ~SlotSemaphore();
    SlotSemaphore(const SlotSemaphore &) = delete;
    SlotSemaphore &operator=(const SlotSemaphore &) = delete;

    // Takes one permit, waiting for it.
    void Acquire();
    // Takes the permits that are there, at most max (at least 1), waiting for the first one.
    int AcquireUpTo(int max);
    // Takes one permit, waiting at most timeoutMs for it; false when none came in that time.
    bool TryAcquireFor(int timeoutMs);
    bool TryAcquire();
    void Release(int n = 1);
    int Available() const { return m_permits.load(); }

private:
    // About a microsecond or two of pauses. Longer spins burnt more processor time than the
    // sleeps they saved once the machine was busy (the hand-overs come in runs now, so the other
    // side is seldom a moment away).
    static constexpr int SpinTries = 64;

    // Takes up to max permits if there are any; how many it took.
    int TryTake(int max);

    std::atomic<int> m_permits;
    std::atomic<int> m_sleepers{0};
    // A wake-up call went out since the sleepers last looked at the permits.
    std::atomic<bool> m_wakeSent{false};
    // Release calls under way: counted before their permits are published.
    std::atomic<int> m_releasing{0};
    std::mutex m_mutex;
    std::condition_variable m_wake;
};
