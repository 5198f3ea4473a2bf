#include "sigdb/read/FileBuffer.h"

#include "foundation/files/VelFile.h"
#include "sigdb/format/CompactInt.h"

#include <QFileDevice>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <unistd.h>

FileBuffer::FileBuffer(VelFile *file) : m_file(file), m_cache(file)
{
    if (m_file) {
        m_fileSize = qMax<qint64>(0, m_file->size());
        m_localFile = dynamic_cast<QFileDevice *>(m_file);
    }
}

FileBuffer::~FileBuffer() = default;

int FileBuffer::Seek(qint64 pos)
{
    if (pos < 0 || pos > m_fileSize)
        return -1;
    m_position = pos;
    if (m_fileSize - pos < m_windowSize) {
        m_windowSize = m_fileSize - pos;
        m_atEnd = true;
    } else {
        m_atEnd = false;
    }
    m_data = m_cache.Get(pos, m_windowSize);
    m_available = m_data ? m_windowSize : 0;
    return m_data ? 0 : -1;
}

void FileBuffer::ReleaseCache()
{
    m_data = nullptr;
    m_available = 0;
    m_exact.reset();
    m_exactCapacity = 0;
    m_cache.Clear();
}

int FileBuffer::LoadExact(qint64 pos, qint64 size)
{
    if (!m_localFile || pos < 0 || size <= 0 || pos > m_fileSize || size > m_fileSize - pos)
        return -1;
    const int fd = m_localFile->handle();
    if (fd < 0)
        return -1;
    // The window may lie in the memory about to be overwritten: it is empty until the read is done.
    m_data = nullptr;
    m_available = 0;
    if (m_exactCapacity < size) {
        // Grown in steps so that blocks of slowly growing size do not reallocate every time.
        const qint64 capacity = qMax(size, 2 * m_exactCapacity);
        std::unique_ptr<uchar[]> bytes(new (std::nothrow) uchar[size_t(capacity)]);
        if (!bytes)
            return -1;
        m_exact = std::move(bytes);
        m_exactCapacity = capacity;
    }
    // Readers that walk forward (an export) read the file from its start to its end, a block
    // here and there: the system reads on ahead of them, so that their reads seldom wait for the
    // disk. A read far from the last ones (a view jumping about) asks for nothing; reads that go
    // on forward from it do.
    const qint64 end = pos + size;
    if (end > m_readAheadFrom && end - m_readAheadFrom <= ReadAhead) {
        posix_fadvise(fd, off_t(end), off_t(ReadAhead), POSIX_FADV_WILLNEED);
        m_readAheadFrom = end + ReadAhead / 2;
    } else if (end > m_readAheadFrom || end < m_readAheadFrom - 2 * ReadAhead) {
        m_readAheadFrom = end;
    }
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, m_exact.get() + done, size_t(size - done), off_t(pos + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -1;
        done += n;
    }
    m_position = pos;
    m_data = m_exact.get();
    m_windowSize = size;
    m_available = size;
    m_atEnd = pos + size == m_fileSize;
    m_refillThreshold = 0;
    return 0;
}

int FileBuffer::Advance(qint64 n)
{
    if (n < 0 || m_available < n)
        return -1;
    m_position += n;
    m_data += n;
    m_available -= n;
    Refill();
    return 0;
}

void FileBuffer::Refill()
{
    if (!m_atEnd && m_available < m_refillThreshold)
        Seek(m_position);
}

int FileBuffer::Require(qint64 n)
{
    if (m_data && m_available >= n)
        return 0;
    if (n < 0 || n > m_fileSize - m_position)
        return -1;
    const qint64 saved = m_windowSize;
    if (m_windowSize < n)
        m_windowSize = n;
    const int result = Seek(m_position);
    // A window raised for one long field goes back to the readers' size.
    if (m_windowSize > saved)
        m_windowSize = saved;
    return (result == 0 && m_available >= n) ? 0 : -1;
}

int FileBuffer::ReadByte(quint8 *value)
{
    if (Require(1) != 0)
        return -1;
    *value = m_data[0];
    return Advance(1);
}

int FileBuffer::ReadRaw(void *out, int size)
{
    if (Require(size) != 0)
        return -1;
    std::memcpy(out, m_data, size_t(size));
    return Advance(size);
}

int FileBuffer::ReadCompactField(int fieldSize, quint64 *value)
{
    if (Require(1) != 0)
        return -1;
    // The first byte says how many bytes follow; make them all available before decoding.
    const qint64 length = 1 + (m_data[0] >> 5);
    if (Require(length) != 0)
        return -1;
    const int consumed = CompactInt::DecodeValue(m_data, m_available, fieldSize, value);
    if (consumed < 0)
        return -1;
    return Advance(consumed);
}

int FileBuffer::ReadCompact(quint8 *value)
{
    quint64 v = 0;
    if (ReadCompactField(1, &v) != 0)
        return -1;
    *value = quint8(v);
    return 0;
}

int FileBuffer::ReadCompact(quint32 *value)
{
    quint64 v = 0;
    if (ReadCompactField(4, &v) != 0)
        return -1;
    *value = quint32(v);
    return 0;
}

int FileBuffer::ReadCompact(quint64 *value)
{
    quint64 v = 0;
    if (ReadCompactField(8, &v) != 0)
        return -1;
    *value = v;
    return 0;
}
