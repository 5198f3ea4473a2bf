#pragma once

#include <QtGlobal>

#include <list>
#include <memory>

class QFileDevice;
class VelFile;

// Serves ranges of a file from copies kept in memory, up to 64 MiB of them (or the limit set),
// most recently used first. A chunk of a local file holds the aligned 256 KiB stretch around the range asked for, read
// from the file, so that windows near each other share one chunk; the buffer of an evicted chunk
// is reused for the next one. A chunk of any other file is a copy of exactly the range asked for
// out of the file's mapped view. A pointer handed out stays valid until its chunk is evicted,
// which happens only inside a later Get.
class ChunkCache
{
public:
    static constexpr qint64 kMaxTotalBytes = 0x4000000;
    static constexpr qint64 kLocalChunkAlignment = 0x10000;

    explicit ChunkCache(VelFile *file);
    ~ChunkCache();
    ChunkCache(const ChunkCache &) = delete;
    ChunkCache &operator=(const ChunkCache &) = delete;

    // size bytes of the file from start, or null when the range is not in the file or cannot be
    // mapped.
    const uchar *Get(qint64 start, qint64 size);

    // Drops every chunk and the spare buffer.
    void Clear();
    // Chunks beyond this many bytes are evicted by the next Get (one chunk is always kept).
    void SetLimit(qint64 bytes) { m_limit = bytes; }
    qint64 Limit() const { return m_limit; }

    qint64 TotalBytes() const { return m_totalBytes; }
    int ChunkCount() const { return int(m_chunks.size()); }

private:
    struct Chunk
    {
        qint64 start;
        qint64 size;
        qint64 end; // inclusive
        std::unique_ptr<uchar[]> bytes;
        qint64 capacity;
    };

    bool LoadLocal(Chunk *chunk, qint64 start, qint64 size);

    qint64 m_requestStart = 0;
    qint64 m_requestSize = 0;
    qint64 m_requestEnd = 0;
    VelFile *m_file;
    QFileDevice *m_localFile = nullptr;
    qint64 m_fileSize = 0;
    std::list<Chunk> m_chunks;
    qint64 m_totalBytes = 0;
    qint64 m_limit = kMaxTotalBytes;
    // The buffer of the chunk evicted last, for the next local chunk.
    std::unique_ptr<uchar[]> m_spare;
    qint64 m_spareCapacity = 0;
};
