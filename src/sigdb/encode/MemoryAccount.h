#pragma once

#include <QtGlobal>

#include <atomic>

// Bytes of working memory an encoder pipeline holds (sample buffers, value lists, folded levels),
// with the most it held at any time. Buffers that carry an account report every allocation, growth
// and release to it; any thread may report.
class MemoryAccount
{
public:
    void Add(qint64 bytes)
    {
        const qint64 now = m_held.fetch_add(bytes, std::memory_order_relaxed) + bytes;
        qint64 peak = m_peak.load(std::memory_order_relaxed);
        while (now > peak && !m_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
        }
    }
    // A buffer of `bytes` that reported to *from reports to `to` from now on (either may be null).
    static void Move(MemoryAccount** from, MemoryAccount* to, qint64 bytes)
    {
        if (*from)
            (*from)->Add(-bytes);
        *from = to;
        if (to)
            to->Add(bytes);
    }
    qint64 Held() const { return m_held.load(std::memory_order_relaxed); }
    qint64 Peak() const { return m_peak.load(std::memory_order_relaxed); }

private:
    std::atomic<qint64> m_held{0};
    std::atomic<qint64> m_peak{0};
};
