/*
 * Answers with a positive override if one is set, otherwise with the host's count, which a
 * function-local static keeps after the first call.
 */
#include "sigdb/encode/EncoderThreadCount.h"

#include <QThread>

#include <atomic>

namespace {
std::atomic<int> g_override{0};

int HostCount()
{
    static const int count = [] {
        const int ideal = QThread::idealThreadCount();
        return ideal > 0 ? ideal : 4;
    }();
    return count;
}
} // namespace

int EncoderThreadCount()
{
    const int forced = g_override.load(std::memory_order_relaxed);
    return forced > 0 ? forced : HostCount();
}

void SetEncoderThreadCount(int count)
{
    // Negative counts are stored as 0, which means no override.
    g_override.store(count > 0 ? count : 0, std::memory_order_relaxed);
}
