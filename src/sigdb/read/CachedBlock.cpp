#include "sigdb/read/CachedBlock.h"

#include <atomic>

quint32 CachedBlock::NextUseSequence()
{
    // Decoders of several viewers load blocks from their own threads.
    static std::atomic<quint32> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed);
}
