/*
 * Hands out equal chunks and keeps returned ones as spares while the limit allows. The destructor
 * frees spares only, so chunks in use must be given back first.
 */
#include "sigdb/read/BlockStorage.h"

#include <new>

BlockStorage::BlockStorage(size_t limit) : m_limit(limit) {}

BlockStorage::~BlockStorage()
{
    for (uchar *chunk : m_spares)
        delete[] chunk;
}

uchar *BlockStorage::Take()
{
    uchar *chunk = nullptr;
    if (!m_spares.empty()) {
        // The one given back last: its memory is the likeliest to be in the processor's caches.
        chunk = m_spares.back();
        m_spares.pop_back();
    } else {
        chunk = new (std::nothrow) uchar[kChunkBytes];
        if (!chunk)
            return nullptr;
    }
    ++m_inUse;
    ReleaseOverLimit();
    return chunk;
}

void BlockStorage::Give(uchar *chunk)
{
    if (!chunk)
        return;
    --m_inUse;
    m_spares.push_back(chunk);
    ReleaseOverLimit();
}

void BlockStorage::SetLimit(size_t bytes)
{
    m_limit = bytes;
    ReleaseOverLimit();
}

void BlockStorage::ReleaseOverLimit()
{
    // Only spares can go. With a limit of four chunks, three in use and two spare, one spare is
    // freed.
    while (!m_spares.empty() && (m_inUse + m_spares.size()) * kChunkBytes > m_limit) {
        delete[] m_spares.back();
        m_spares.pop_back();
    }
}
