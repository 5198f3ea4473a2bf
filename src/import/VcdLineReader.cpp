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

VcdLineReader::Status VcdLineReader::NextPiece(size_t size, const char** begin, const char** end)
{
    for (;;) {
        const char* base = m_buffer.get();
        const size_t avail = m_end - m_start;
        if (avail > 0 && (avail >= size || m_eof || m_error)) {
            // Cut after the last line end within `size` bytes, else after the line that runs
            // past them.
            const size_t window = qMin(avail, size);
            size_t cut = 0;
            if (const void* nl = memrchr(base + m_start, '\n', window)) {
                cut = size_t(static_cast<const char*>(nl) - (base + m_start)) + 1;
            } else if (const void* next = std::memchr(base + m_start + window, '\n', avail - window)) {
                cut = size_t(static_cast<const char*>(next) - (base + m_start)) + 1;
            } else if (qint64(avail) > kMaxLineLength || m_eof || m_error) {
                cut = avail; // a line too long for anyone, or the file's last line
            }
            if (cut > 0) {
                *begin = base + m_start;
                *end = base + m_start + cut;
                m_consumed += qint64(cut);
                m_start += cut;
                m_scanned = 0;
                return Status::Line;
            }
        }
        if (m_error)
            return Status::ReadError;
        if (m_eof && m_start == m_end)
            return Status::End;
        Fill();
    }
}
