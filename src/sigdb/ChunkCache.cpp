#include "sigdb/ChunkCache.h"

#include "foundation/VelFile.h"

#include <QFileDevice>

#include <cstring>

ChunkCache::ChunkCache(VelFile *file) : m_file(file)
{
    if (m_file)
        m_fileSize = qMax<qint64>(0, m_file->size());
}

ChunkCache::~ChunkCache() = default;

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

    while (m_totalBytes > kMaxTotalBytes && !m_chunks.empty()) {
        m_totalBytes -= m_chunks.back().size;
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
    uchar *mapped = m_file->map(start, size);
    if (!mapped)
        return nullptr;
    std::unique_ptr<uchar[]> copy(new (std::nothrow) uchar[size_t(size)]);
    if (copy)
        std::memcpy(copy.get(), mapped, size_t(size));
    // The bytes are copied: a local file's view is released at once, so that reading a huge
    // file does not pile up mappings until it is closed.
    if (auto *device = dynamic_cast<QFileDevice *>(m_file))
        device->unmap(mapped);
    if (!copy)
        return nullptr;
    m_chunks.push_front(Chunk{start, size, m_requestEnd, std::move(copy)});
    m_totalBytes += size;
    return m_chunks.front().bytes.get();
}
