/*
 * Finds or creates the chunk that covers a requested range and returns a pointer into it. Get
 * checks the range against the file size, trims old chunks, searches the list from the front, and
 * maps or copies bytes only when no single chunk covers the whole range. The file must outlive the
 * cache, since the destructor unmaps local chunks through it.
 */
#include "sigdb/ChunkCache.h"

#include "foundation/VelFile.h"

#include <QFileDevice>

#include <cstring>
#include <new>

ChunkCache::ChunkCache(VelFile *file) : m_file(file)
{
    if (m_file) {
        // The size is read once, so bytes added to the file later are out of range for this cache.
        m_fileSize = qMax<qint64>(0, m_file->size());
        m_localFile = dynamic_cast<QFileDevice *>(m_file);
    }
}

ChunkCache::~ChunkCache()
{
    for (Chunk &chunk : m_chunks)
        Release(chunk);
}

void ChunkCache::Release(Chunk &chunk)
{
    if (m_localFile)
        m_localFile->unmap(chunk.bytes);
    else
        delete[] chunk.bytes;
    chunk.bytes = nullptr;
}

const uchar *ChunkCache::Get(qint64 start, qint64 size)
{
    static const uchar kNothing = 0;
    // A map past the end of a file can succeed and then fault on access: never ask for one.
    if (start < 0 || size < 0 || start > m_fileSize || size > m_fileSize - start)
        return nullptr;
    m_requestStart = start;
    m_requestSize = size;
    m_requestEnd = start + size - 1;
    if (size == 0)
        return &kNothing; // an empty window at the end of the file

    // Trimming before the insertion, not after it, keeps the pointer about to be returned valid
    // even when its chunk alone exceeds the limit; the total may stay above the limit until the
    // next trim.
    while (m_totalBytes > kMaxTotalBytes && !m_chunks.empty()) {
        m_totalBytes -= m_chunks.back().size;
        Release(m_chunks.back());
        m_chunks.pop_back();
    }

    for (auto it = m_chunks.begin(); it != m_chunks.end(); ++it) {
        if (it->start <= start && m_requestEnd <= it->end) {
            if (it != m_chunks.begin())
                m_chunks.splice(m_chunks.begin(), m_chunks, it);
            return m_chunks.front().bytes + (start - m_chunks.front().start);
        }
    }

    if (!m_file)
        return nullptr;
    Chunk chunk{start, size, m_requestEnd, nullptr};
    if (m_localFile) {
        chunk.start = start - start % kLocalChunkAlignment;
        const qint64 end = start + size;
        // The outer remainder adds nothing when end is already aligned. For start 0x180000 and
        // size 0x100000 in a file of 0x2C0000 bytes, the view starts at 0x100000, is cut to
        // 0x1C0000 bytes by the end of the file, and the result points 0x80000 into it.
        const qint64 alignedEnd = end + (kLocalChunkAlignment - end % kLocalChunkAlignment) % kLocalChunkAlignment;
        chunk.size = qMin(alignedEnd, m_fileSize) - chunk.start;
        chunk.end = chunk.start + chunk.size - 1;
        chunk.bytes = m_file->map(chunk.start, chunk.size);
        if (!chunk.bytes)
            return nullptr;
    } else {
        // The mapped bytes of other files live in a buffer the next map reuses: copy them.
        const uchar *mapped = m_file->map(start, size);
        if (!mapped)
            return nullptr;
        chunk.bytes = new (std::nothrow) uchar[size_t(size)];
        if (!chunk.bytes)
            return nullptr;
        std::memcpy(chunk.bytes, mapped, size_t(size));
    }
    m_chunks.push_front(chunk);
    m_totalBytes += chunk.size;
    return m_chunks.front().bytes + (start - chunk.start);
}
