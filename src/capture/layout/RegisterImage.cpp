/*
 * Packs bits into bytes through m_pending, which joins m_bytes when eight bits are in or Flush
 * pads it with zeros; ByteAt and SetByte do not reach it before that.
 */
#include "capture/layout/RegisterImage.h"

void RegisterImage::Clear()
{
    m_bytes.clear();
    m_bitPos = 0;
    m_pending = 0;
}

void RegisterImage::Append(quint64 value, int nbits)
{
    for (int i = 0; i < nbits; ++i) {
        // Shifting a 64-bit value by 64 or more is undefined, so bits past 63 go in as zeros.
        const bool bit = i < 64 && ((value >> i) & 1u) != 0;
        if (bit)
            m_pending = quint8(m_pending | (1u << m_bitPos));
        if (++m_bitPos == 8) {
            m_bytes.append(char(m_pending));
            m_pending = 0;
            m_bitPos = 0;
        }
    }
}

void RegisterImage::Flush()
{
    if (m_bitPos == 0)
        return;
    m_bytes.append(char(m_pending));
    m_pending = 0;
    m_bitPos = 0;
}

quint8 RegisterImage::ByteAt(int index) const
{
    if (index < 0 || index >= m_bytes.size())
        return 0;
    return quint8(m_bytes.at(index));
}

void RegisterImage::SetByte(int index, quint8 value)
{
    if (index >= 0 && index < m_bytes.size())
        m_bytes[index] = char(value);
}
