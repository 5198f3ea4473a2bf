#include "import/VcdLineReader.h"

#include <cstring>

VcdLineReader::VcdLineReader() = default;

bool VcdLineReader::Open(const QString& path)
{
    Close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    m_size = m_file.isSequential() ? 0 : m_file.size();
    m_buffer.resize(size_t(kChunkSize + kMaxLineLength + 1));
    return true;
}

void VcdLineReader::Close()
{
    m_file.close();
    m_size = 0;
    m_consumed = 0;
    m_start = m_end = m_scanned = 0;
    m_eof = m_error = false;
    std::vector<char>().swap(m_buffer);
}

bool VcdLineReader::Fill()
{
    // Move what is left of the current line to the front, then read behind it.
    if (m_start > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_start, m_end - m_start);
        m_end -= m_start;
        m_start = 0;
    }
    const qint64 room = qint64(m_buffer.size()) - qint64(m_end);
    if (room <= 0)
        return false;
    const qint64 got = m_file.read(m_buffer.data() + m_end, room);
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
        const char* base = m_buffer.data();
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
                *begin = m_buffer.data() + m_start;
                *end = m_buffer.data() + m_end;
                m_consumed += qint64(m_end - m_start);
                m_start = m_end;
                m_scanned = 0;
                return Status::Line;
            }
            return Status::End;
        }
    }
}
