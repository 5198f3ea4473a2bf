#include "import/VcdLineReader.h"

#include <cstring>
#include <string.h>

VcdLineReader::VcdLineReader() = default;

bool VcdLineReader::Open(const QString& path)
{
    Close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    m_size = m_file.isSequential() ? 0 : m_file.size();
    const qint64 first = m_size > 0 ? qMin(kChunkSize, m_size + 1) : kChunkSize;
    m_capacity = size_t(qMax<qint64>(first, 4096));
    m_buffer.reset(new char[m_capacity]);
    return true;
}

void VcdLineReader::Close()
{
    m_file.close();
    m_size = 0;
    m_consumed = 0;
    m_start = m_end = m_scanned = 0;
    m_eof = m_error = false;
    m_buffer.reset();
    m_capacity = 0;
}

bool VcdLineReader::Fill()
{
    // Move what is left of the current line to the front, then read behind it.
    if (m_start > 0) {
        std::memmove(m_buffer.get(), m_buffer.get() + m_start, m_end - m_start);
        m_end -= m_start;
        m_start = 0;
    }
    if (m_end == m_capacity) {
        // A line longer than the buffer: grow it up to a chunk behind the longest line.
        const size_t largest = size_t(kChunkSize + kMaxLineLength + 1);
        if (m_capacity >= largest)
            return false;
        const size_t capacity = qMin(largest, m_capacity * 2);
        std::unique_ptr<char[]> grown(new char[capacity]);
        std::memcpy(grown.get(), m_buffer.get(), m_end);
        m_buffer = std::move(grown);
        m_capacity = capacity;
    }
    const qint64 got = m_file.read(m_buffer.get() + m_end, qint64(m_capacity - m_end));
    if (got < 0) {
        m_error = true;
        return false;
    }
    if (got == 0) {
        m_eof = true;
        return false;
    }
    m_end += size_t(got);
    return true;
}

VcdLineReader::Status VcdLineReader::Next(const char** begin, const char** end)
{
    for (;;) {
        const char* base = m_buffer.get();
        const size_t from = m_start + m_scanned;
        if (from < m_end) {
            const void* nl = std::memchr(base + from, '\n', m_end - from);
            if (nl) {
                const size_t at = size_t(static_cast<const char*>(nl) - base);
                *begin = base + m_start;
                *end = base + at;
                const size_t length = at - m_start;
                m_consumed += qint64(length + 1);
                m_start = at + 1;
                m_scanned = 0;
                if (qint64(length) > kMaxLineLength) {
                    *end = *begin + kMaxLineLength;
                    return Status::TooLong;
                }
                return Status::Line;
            }
            m_scanned = m_end - m_start;
        }
        if (qint64(m_end - m_start) > kMaxLineLength) {
            // No line end within the longest line allowed: hand out its start and stop there.
            *begin = base + m_start;
            *end = *begin + kMaxLineLength;
            m_consumed += kMaxLineLength;
            m_start += size_t(kMaxLineLength);
            m_scanned = 0;
            return Status::TooLong;
        }
        if (m_eof || m_error || !Fill()) {
            if (m_error)
                return Status::ReadError;
            if (m_start < m_end) {
                *begin = m_buffer.get() + m_start;
                *end = m_buffer.get() + m_end;
                m_consumed += qint64(m_end - m_start);
                m_start = m_end;
                m_scanned = 0;
                return Status::Line;
            }
            return Status::End;
        }
    }
}

VcdLineReader::Status VcdLineReader::NextPiece(size_t size, VcdChunk::Text* piece)
{
    // First what was read ahead (the end of the header's read, or the line the last piece cut
    // off), then straight from the file.
    const size_t ahead = m_end - m_start;
    size = qMax(size, ahead); // all of a large read-ahead in one piece
    piece->resize(0);
    piece->reserve(qMax(size, ahead) + 1);
    piece->resize(ahead);
    if (ahead > 0)
        std::memcpy(piece->data(), m_buffer.get() + m_start, ahead);
    m_start = m_end = m_scanned = 0;
    size_t searched = 0; // bytes of the piece known to hold no line end past `size`
    for (;;) {
        while (piece->size() < size && !m_eof && !m_error) {
            const size_t at = piece->size();
            piece->resize(size);
            const qint64 got = m_file.read(piece->data() + at, qint64(size - at));
            piece->resize(at + size_t(qMax<qint64>(got, 0)));
            if (got < 0)
                m_error = true;
            else if (got == 0)
                m_eof = true;
        }
        if (m_error)
            return Status::ReadError;
        const size_t have = piece->size();
        if (have == 0)
            return Status::End;
        // Cut after the last line end within `size` bytes, else after the line that runs past
        // them.
        const size_t window = qMin(have, size);
        size_t cut = 0;
        if (const void* nl = memrchr(piece->data(), '\n', window)) {
            cut = size_t(static_cast<const char*>(nl) - piece->data()) + 1;
        } else if (const void* next = std::memchr(piece->data() + qMax(window, searched), '\n',
                                                  have - qMax(window, searched))) {
            cut = size_t(static_cast<const char*>(next) - piece->data()) + 1;
        } else if (m_eof || qint64(have) > kMaxLineLength) {
            cut = have; // the file's last line, or a line too long for anyone
        }
        if (cut > 0) {
            // The cut-off start of the next line waits in the buffer.
            const size_t rest = have - cut;
            if (rest > m_capacity) {
                m_buffer.reset(new char[rest]);
                m_capacity = rest;
            }
            if (rest > 0)
                std::memcpy(m_buffer.get(), piece->data() + cut, rest);
            m_end = rest;
            piece->resize(cut);
            m_consumed += qint64(cut);
            return Status::Line;
        }
        // A line longer than the piece: read on.
        searched = have;
        size = have + qMax(size, have / 2);
        piece->reserve(size);
    }
}
