#pragma once

#include "sigdb/read/ChunkCache.h"

#include <QtGlobal>

#include <memory>

class QFileDevice;
class VelFile;

// A read window over one open file: a position, the bytes at that position and how many of them
// are available. It refills itself from the chunk cache when fewer than the refill threshold
// remain, so that short fields are read straight from memory. The field reads check what is
// available and never read past the window or the file.
class FileBuffer
{
public:
    explicit FileBuffer(VelFile *file);
    ~FileBuffer();
    FileBuffer(const FileBuffer &) = delete;
    FileBuffer &operator=(const FileBuffer &) = delete;

    int Seek(qint64 pos);
    // Lets go of every copy of the file held (the chunk cache and the window on it, and the
    // buffer of exact reads): the next read fetches again.
    void ReleaseCache();
    // Reads exactly size bytes at pos of a local file into the buffer's own memory, past the
    // chunk cache, and makes them the window (without refills). -1 when the range is not in the
    // file or the file is not local (the window is then unchanged), or when the read fails (the
    // window is then empty). A read that wants more than the window gets it through Require.
    int LoadExact(qint64 pos, qint64 size);
    // What the system is asked to read ahead of exact reads that go forward through the file.
    static constexpr qint64 ReadAhead = qint64(16) << 20;
    int Advance(qint64 n);
    void Refill();
    // Makes at least n bytes available at the position, with a larger window when needed;
    // -1 when the file ends before.
    int Require(qint64 n);

    // Field reads: 0, or -1 when the field is not wholly in the file (nothing moves then).
    int ReadByte(quint8 *value);
    int ReadRaw(void *out, int size);
    // A compact integer into a field of 1, 4 or 8 bytes; -1 also when its value bytes do not fit
    // the field.
    int ReadCompact(quint8 *value);
    int ReadCompact(quint32 *value);
    int ReadCompact(quint64 *value);

    void SetWindowSize(qint64 size) { m_windowSize = size; }
    qint64 WindowSize() const { return m_windowSize; }
    void SetRefillThreshold(int threshold) { m_refillThreshold = threshold; }
    int RefillThreshold() const { return m_refillThreshold; }
    qint64 Position() const { return m_position; }
    const uchar *Data() const { return m_data; }
    qint64 Available() const { return m_available; }
    qint64 FileSize() const { return m_fileSize; }
    qint64 Remaining() const { return m_fileSize - m_position; }
    bool AtEnd() const { return m_atEnd; }
    const ChunkCache &Cache() const { return m_cache; }
    void SetCacheLimit(qint64 bytes) { m_cache.SetLimit(bytes); }

private:
    int ReadCompactField(int fieldSize, quint64 *value);

    VelFile *m_file;
    qint64 m_fileSize = 0;
    qint64 m_position = 0;
    const uchar *m_data = nullptr;
    qint64 m_windowSize = 0;
    qint64 m_available = 0;
    qint32 m_refillThreshold = 0;
    bool m_atEnd = false;
    ChunkCache m_cache;
    QFileDevice *m_localFile = nullptr;
    std::unique_ptr<uchar[]> m_exact;
    qint64 m_exactCapacity = 0;
    // Exact reads ahead of this position (and not far behind it) ask the system to read the
    // file on from there.
    qint64 m_readAheadFrom = 0;
};
