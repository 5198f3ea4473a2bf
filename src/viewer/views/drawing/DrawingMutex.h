#pragma once

#include <mutex>

// The process-wide lock that keeps the GUI thread's painting away from the lists and images that the
// refresh and paint threads rebuild. It is recursive: a thread holding it may take it again, and
// every Lock is matched by one Unlock. An Unlock by a thread that does not hold it does nothing.
// Prefer DrawingMutexLocker, which unlocks on every way out of a scope.
class DrawingMutex
{
public:
    static DrawingMutex *Instance();

    void Lock();
    void Unlock();
    // How often the calling thread holds the mutex (0 when it does not).
    int HeldByThisThread() const;

private:
    DrawingMutex() = default;
    std::recursive_mutex m_mutex;
};
