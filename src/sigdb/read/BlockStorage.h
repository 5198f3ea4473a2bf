#pragma once

#include <QtGlobal>

#include <cstddef>
#include <vector>

// The memory of one block cache's decoded blocks, in chunks of one size (kChunkBytes): a block
// takes as many as its entries need. A chunk given back is kept as a spare as long as the chunks
// held (in use and spare) stay within the limit, and the next block takes it; spares beyond the
// limit are freed at once. As every chunk fits every block, a cache that evicts and loads blocks
// decodes into the memory evicted blocks leave, whatever their sizes, instead of freeing it (freed
// blocks of many sizes stay resident as holes the allocator keeps, which new blocks often do not
// fit), and what it holds never exceeds the limit or, while more is in use, what is in use.
//
// Chunks come from the heap: giving pages back to the system costs a flush of every thread's
// address translations each time, far more than a block's decode.
//
// Not thread-safe: its cache's owner serialises the calls.
class BlockStorage
{
public:
    static constexpr size_t kChunkBytes = size_t(16) << 10;

    explicit BlockStorage(size_t limit);
    ~BlockStorage();
    BlockStorage(const BlockStorage &) = delete;
    BlockStorage &operator=(const BlockStorage &) = delete;

    // A chunk of kChunkBytes: a spare, else a new one; null when none can be had.
    uchar *Take();
    void Give(uchar *chunk);
    // Spares beyond the new limit go at once.
    void SetLimit(size_t bytes);

    size_t Limit() const { return m_limit; }
    size_t InUseBytes() const { return m_inUse * kChunkBytes; }
    size_t SpareBytes() const { return m_spares.size() * kChunkBytes; }

private:
    // Frees spares until the chunks held fit the limit (or none is left).
    void ReleaseOverLimit();

    size_t m_limit;
    size_t m_inUse = 0;
    std::vector<uchar *> m_spares;
};
