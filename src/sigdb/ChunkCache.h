#pragma once

#include <QtGlobal>

#include <list>
#include <memory>

class VelFile;

// Copies ranges of a file out of mapped views and keeps up to 64 MiB of them, most recently used
// first. A pointer handed out stays valid until its chunk is evicted, which happens only inside a
// later Get.
class ChunkCache
{
public:
    static constexpr qint64 kMaxTotalBytes = 0x4000000;

    explicit ChunkCache(VelFile *file);
    ~ChunkCache();
    ChunkCache(const ChunkCache &) = delete;
    ChunkCache &operator=(const ChunkCache &) = delete;

    // size bytes of the file from start, or null when the range cannot be mapped.
    const uchar *Get(qint64 start, qint64 size);

    qint64 TotalBytes() const { return m_totalBytes; }
    int ChunkCount() const { return int(m_chunks.size()); }

private:
    struct Chunk
    {
        qint64 start;
        qint64 size;
        qint64 end; // inclusive
        std::unique_ptr<uchar[]> bytes;
    };

    qint64 m_requestStart = 0;
    qint64 m_requestSize = 0;
    qint64 m_requestEnd = 0;
    VelFile *m_file;
    qint64 m_fileSize = 0;
    std::list<Chunk> m_chunks;
    qint64 m_totalBytes = 0;
};
