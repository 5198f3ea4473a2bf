#pragma once

// One turn of a busy wait: tells the processor that the thread spins, so that the core spends
// less on it and its sibling thread gets more of the core.
inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield" ::: "memory");
#endif
}
