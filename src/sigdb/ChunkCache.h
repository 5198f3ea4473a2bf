#pragma once

#include <QtGlobal>

#include <list>
#include <memory>

class QFileDevice;
class VelFile;

// Serves ranges of a file from chunks kept in memory, up to 64 MiB of them, most recently used
// first. A chunk of a local file is a mapped view of an aligned 1 MiB stretch around the range
// asked for, used in place (no copy), so that windows near each other share one chunk; a chunk of
// any other file is a copy of exactly the range asked for out of the file's mapped view. A pointer
// handed out stays valid until its chunk is evicted, which happens only inside a later Get.
class ChunkCache
{
public:
    static constexpr qint64 kMaxTotalBytes = 0x4000000;
    static constexpr qint64 kLocalChunkAlignment = 0x100000;

    explicit ChunkCache(VelFile *file);
    ~ChunkCache();
    ChunkCache(const ChunkCache &) = delete;
    ChunkCache &operator=(const ChunkCache &) = delete;

    // size bytes of the file from start, or null when the range is not in the file or cannot be
    // mapped.
    const uchar *Get(qint64 start, qint64 size);

    qint64 TotalBytes() const { return m_totalBytes; }
    int ChunkCount() const { return int(m_chunks.size()); }

private:
    struct Chunk
    {
        qint64 start;
        qint64 size;
        qint64 end; // inclusive
        uchar *bytes; // a mapped view of a local file, else owned
    };

    void Release(Chunk &chunk);

    qint64 m_requestStart = 0;
    qint64 m_requestSize = 0;
    qint64 m_requestEnd = 0;
    VelFile *m_file;
    QFileDevice *m_localFile = nullptr;
    qint64 m_fileSize = 0;
    std::list<Chunk> m_chunks;
    qint64 m_totalBytes = 0;
};
