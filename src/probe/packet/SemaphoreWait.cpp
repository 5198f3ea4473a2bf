/*
 * Tries for a permit up to 256 times, pausing the processor after each miss, then falls back to
 * the blocking acquire.
 */
#include "probe/packet/SemaphoreWait.h"

namespace {

inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield" ::: "memory");
#endif
}

} // namespace

void SemaphoreWait::Acquire(QSemaphore &semaphore)
{
    for (int i = 0; i < SpinTries; ++i) {
        if (semaphore.tryAcquire())
            return;
        CpuRelax();
    }
    semaphore.acquire();
}
