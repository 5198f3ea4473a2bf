/*
 * Reads whole blocks at index-based offsets into one reused buffer, while the process-wide cache
 * holds the handle under the stored path; ReadBlock needs Open to have sized the buffer.
 */
#include "import/legacy/WdfBlockFile.h"

#include "import/legacy/WdfFileCache.h"
#include "import/legacy/WdfHeader.h"

WdfBlockFile::~WdfBlockFile()
{
    if (!m_path.isEmpty())
        WdfFileCache::Instance()->Close(m_path);
}

quint32 WdfBlockFile::Open(const QString& path)
{
    m_path = path;
    WdfFileCache* cache = WdfFileCache::Instance();
    // Drops a handle already cached under this path, so that the file is opened afresh.
    cache->Close(path);
    if (path.isEmpty() || !cache->OpenReadOnly(path))
        return WdfStatus::kDataFileNotReadable;
    m_buffer.assign(BlockBytes(), 0);
    return 0;
}

// The next read overwrites the returned bytes. With 4 KiB blocks, index 3 starts at byte 12288.
const quint8* WdfBlockFile::ReadBlock(quint32 index)
{
    const qint64 size = BlockBytes();
    if (m_buffer.size() != size_t(size) || size == 0)
        return nullptr;
    const qint64 n = WdfFileCache::Instance()->ReadAt(
        m_path, qint64(index) * size, reinterpret_cast<char*>(m_buffer.data()), size, false);
    // A short or failed read leaves stale bytes in the buffer: no block.
    return n == size ? m_buffer.data() : nullptr;
}
