/*
 * Packs an unsigned integer into one to eight bytes and back. The top three bits of the first byte
 * count the bytes that follow, from high to low; bit 0x10 says that the low four bits hold the
 * value's highest byte. Values up to 2^60 - 1 fit. Encode and Decode work on pointers and widths
 * set beforehand, and the static-style helpers at the end wrap them for plain integers.
 */
#include "sigdb/CompactInt.h"

#include <QtEndian>

#include <cstring>

namespace {

bool isFieldSize(int width)
{
    return width == 1 || width == 4 || width == 8;
}

bool fitsField(quint64 value, int fieldSize)
{
    // Shifting a 64-bit value by 64 is undefined, so the full width is decided first.
    return fieldSize == 8 || value < (Q_UINT64_C(1) << (8 * fieldSize));
}

} // namespace

void CompactInt::SetSource(const quint8 *source, int width)
{
    m_source = source;
    m_sourceWidth = width;
}

void CompactInt::SetSourceAvailable(qint64 available)
{
    m_sourceAvailable = available;
}

void CompactInt::SetDestination(quint8 *destination, int width)
{
    m_destination = destination;
    m_destinationWidth = width;
}

int CompactInt::Encode()
{
    m_resultSize = 0;
    if (!m_source || !m_destination || !isFieldSize(m_sourceWidth))
        return -1;
    const quint8 *b = m_source;
    // m is the number of significant bytes, at least 1, so that zero still encodes, as the single
    // byte 0x10.
    int m = 1;
    for (int i = m_sourceWidth - 1; i >= 1; --i) {
        if (b[i] != 0) {
            m = i + 1;
            break;
        }
    }
    const quint8 top = b[m - 1];
    quint8 *out = m_destination;
    int length;
    // 0x0234 has the high byte 2 and becomes 32 34; 0x1234 has 0x12, too large for four bits, and
    // becomes 40 12 34.
    if (top < 16) {
        *out++ = quint8(((m - 1) << 5) | 0x10 | top);
        for (int i = m - 2; i >= 0; --i)
            *out++ = b[i];
        length = m;
    } else {
        if (m > 7) // the three-bit count cannot say eight following bytes
            return -1;
        *out++ = quint8(m << 5);
        for (int i = m - 1; i >= 0; --i)
            *out++ = b[i];
        length = m + 1;
    }
    m_resultSize = length;
    return length;
}

int CompactInt::Decode()
{
    m_resultSize = 0;
    if (!m_source || !m_destination || !isFieldSize(m_destinationWidth))
        return -1;
    if (m_sourceAvailable == 0)
        return -1;
    const quint8 c = m_source[0];
    const int n = c >> 5;
    const bool hasTop = (c & 0x10) != 0;
    const int valueBytes = n + (hasTop ? 1 : 0);
    if (valueBytes > m_destinationWidth)
        return -1;
    // A negative count skips this check, so the caller must then know that the bytes are there.
    if (m_sourceAvailable >= 0 && m_sourceAvailable < 1 + n)
        return -1;
    if (hasTop)
        m_destination[n] = quint8(c & 0x0F);
    // Only the low valueBytes bytes are written; the rest of the destination keeps what it held,
    // which is why DecodeValue starts from a zeroed field.
    for (int i = 0; i < n; ++i)
        m_destination[n - 1 - i] = m_source[1 + i];
    m_sourceWidth = 1 + n;
    m_resultSize = valueBytes;
    return m_sourceWidth;
}

int CompactInt::EncodeValue(quint64 value, int fieldSize, quint8 *out)
{
    if (!isFieldSize(fieldSize) || !fitsField(value, fieldSize))
        return -1;
    quint8 field[8];
    qToLittleEndian<quint64>(value, field);
    CompactInt codec;
    codec.SetSource(field, fieldSize);
    codec.SetDestination(out);
    return codec.Encode();
}

int CompactInt::DecodeValue(const quint8 *in, qint64 available, int fieldSize, quint64 *value)
{
    quint8 field[8] = {};
    CompactInt codec;
    codec.SetSource(in, 0);
    codec.SetSourceAvailable(available);
    codec.SetDestination(field, fieldSize);
    const int consumed = codec.Decode();
    if (consumed < 0)
        return -1;
    *value = qFromLittleEndian<quint64>(field);
    return consumed;
}

int CompactInt::EncodedSize(quint64 value, int fieldSize)
{
    quint8 scratch[kMaxEncodedSize];
    return EncodeValue(value, fieldSize, scratch);
}
