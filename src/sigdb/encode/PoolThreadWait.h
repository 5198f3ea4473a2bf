#pragma once

class CountingSemaphore;

// Blocking waits of the encoder pipeline.
//
// A thread of Qt's global pool that blocks on work which is queued behind it on the same pool
// would wait forever on a host with one or two cores. While such a thread waits it hands its
// slot back to the pool (QThreadPool::releaseThread) so that the queued jobs can run, and takes
// it again (reserveThread) once it wakes up. Threads with a running event loop (the stage
// workers) and the application's main thread are not pool threads and wait as they are.
class PoolThreadWait
{
public:
    PoolThreadWait();
    ~PoolThreadWait();
    PoolThreadWait(const PoolThreadWait&) = delete;
    PoolThreadWait& operator=(const PoolThreadWait&) = delete;

    // Acquires n counts of the semaphore, lending the pool slot while it has to wait.
    static void Acquire(CountingSemaphore& semaphore, int n = 1);
    // One step of a polling loop: lends the pool slot for a short sleep of the given microseconds
    // (0: yield only).
    static void Pause(unsigned long microseconds);
    // True when the current thread may be one of the global pool's threads.
    static bool OnPoolThread();

private:
    bool m_released = false;
};
