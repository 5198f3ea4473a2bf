#include "sigdb/read/ChunkCache.h"

#include "foundation/files/VelFile.h"

#include <QFileDevice>

#include <cstring>
#include <new>

ChunkCache::ChunkCache(VelFile *file) : m_file(file)
{
    if (m_file) {
        m_fileSize = qMax<qint64>(0, m_file->size());
        m_localFile = dynamic_cast<QFileDevice *>(m_file);
    }
}

ChunkCache::~ChunkCache() = default;

void ChunkCache::Clear()
{
    m_chunks.clear();
    m_totalBytes = 0;
    m_spare.reset();
    m_spareCapacity = 0;
}

bool ChunkCache::LoadLocal(Chunk *chunk, qint64 start, qint64 size)
{
    chunk->start = start - start % kLocalChunkAlignment;
    const qint64 end = start + size;
    const qint64 alignedEnd = end + (kLocalChunkAlignment - end % kLocalChunkAlignment) % kLocalChunkAlignment;
    chunk->size = qMin(alignedEnd, m_fileSize) - chunk->start;
    chunk->end = chunk->start + chunk->size - 1;
    if (m_spare && m_spareCapacity >= chunk->size) {
        chunk->bytes = std::move(m_spare);
        chunk->capacity = m_spareCapacity;
        m_spareCapacity = 0;
    } else {
        // Every chunk for a window of up to one alignment step gets the same capacity, so that
        // the buffer of any evicted chunk serves the next one.
        chunk->capacity = qMax(chunk->size, 2 * kLocalChunkAlignment);
        chunk->bytes.reset(new (std::nothrow) uchar[size_t(chunk->capacity)]);
    }
    if (!chunk->bytes)
        return false;
    return m_localFile->seek(chunk->start)
           && m_localFile->read(reinterpret_cast<char *>(chunk->bytes.get()), chunk->size) == chunk->size;
}

const uchar *ChunkCache::Get(qint64 start, qint64 size)
{
    static const uchar kNothing = 0;
    // Never ask the file for bytes it does not have (a map past its end can fault on access).
    if (start < 0 || size < 0 || start > m_fileSize || size > m_fileSize - start)
        return nullptr;
    m_requestStart = start;
    m_requestSize = size;
    m_requestEnd = start + size - 1;
    if (size == 0)
        return &kNothing; // an empty window at the end of the file

    while (m_totalBytes > m_limit && !m_chunks.empty()) {
        Chunk &last = m_chunks.back();
        m_totalBytes -= last.size;
        if (last.capacity > m_spareCapacity) {
            m_spare = std::move(last.bytes);
            m_spareCapacity = last.capacity;
        }
        m_chunks.pop_back();
    }

    for (auto it = m_chunks.begin(); it != m_chunks.end(); ++it) {
        if (it->start <= start && m_requestEnd <= it->end) {
            if (it != m_chunks.begin())
                m_chunks.splice(m_chunks.begin(), m_chunks, it);
            return m_chunks.front().bytes.get() + (start - m_chunks.front().start);
        }
    }

    if (!m_file)
        return nullptr;
    Chunk chunk{start, size, m_requestEnd, nullptr, size};
    if (m_localFile) {
        if (!LoadLocal(&chunk, start, size)) {
            if (chunk.bytes && chunk.capacity > m_spareCapacity) {
                m_spare = std::move(chunk.bytes);
                m_spareCapacity = chunk.capacity;
            }
            return nullptr;
        }
    } else {
        // The mapped bytes of other files live in a buffer the next map reuses: copy them.
        const uchar *mapped = m_file->map(start, size);
        if (!mapped)
            return nullptr;
        chunk.bytes.reset(new (std::nothrow) uchar[size_t(size)]);
        if (!chunk.bytes)
            return nullptr;
        std::memcpy(chunk.bytes.get(), mapped, size_t(size));
    }
    m_totalBytes += chunk.size;
    m_chunks.push_front(std::move(chunk));
    return m_chunks.front().bytes.get() + (start - m_chunks.front().start);
}
