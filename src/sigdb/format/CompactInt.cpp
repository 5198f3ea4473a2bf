/*
 * Converts between fixed little-endian fields and the compact form, in two styles over the same
 * private encode and decode. An object is set up with source and destination and then runs Encode
 * or Decode; EncodeValue and DecodeValue work directly on a 64-bit value. Both styles check the
 * field size before converting and report failure as -1.
 */
#include "sigdb/format/CompactInt.h"

#include <QtAlgorithms>

namespace {

bool isFieldSize(int width)
{
    return width == 1 || width == 4 || width == 8;
}

bool fitsField(quint64 value, int fieldSize)
{
    // The test for 8 comes first because shifting a 64-bit value by 64 bits is undefined.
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
    quint64 value = 0;
    for (int i = m_sourceWidth - 1; i >= 0; --i)
        value = (value << 8) | m_source[i];
    const int length = encode(value, m_destination);
    if (length > 0)
        m_resultSize = length;
    return length;
}

int CompactInt::Decode()
{
    m_resultSize = 0;
    if (!m_source || !m_destination || !isFieldSize(m_destinationWidth))
        return -1;
    quint64 value = 0;
    int valueBytes = 0;
    const int consumed = decode(m_source, m_sourceAvailable, m_destinationWidth, &value, &valueBytes);
    if (consumed < 0)
        return -1;
    // Only the bytes present in the compact form are written, so the higher ones keep the zeros
    // the caller put there.
    for (int i = 0; i < valueBytes; ++i)
        m_destination[i] = quint8(value >> (8 * i));
    m_sourceWidth = consumed;
    m_resultSize = valueBytes;
    return consumed;
}

int CompactInt::EncodeValue(quint64 value, int fieldSize, quint8 *out)
{
    if (!isFieldSize(fieldSize) || !fitsField(value, fieldSize))
        return -1;
    return encode(value, out);
}

int CompactInt::DecodeValue(const quint8 *in, qint64 available, int fieldSize, quint64 *value)
{
    if (!isFieldSize(fieldSize))
        return -1;
    int valueBytes = 0;
    return decode(in, available, fieldSize, value, &valueBytes);
}

int CompactInt::decode(const quint8 *in, qint64 available, int fieldSize, quint64 *value, int *valueBytes)
{
    if (available == 0)
        return -1;
    const quint8 c = in[0];
    const int n = c >> 5;
    const bool hasTop = (c & 0x10) != 0;
    const int bytes = n + (hasTop ? 1 : 0);
    // The fit is judged by the bytes present, not by the value: 0x31 0x2C has n = 1 and a top
    // nibble, so 2 bytes, and is refused for a 1-byte field. A negative available skips the length
    // check.
    if (bytes > fieldSize || (available >= 0 && available < 1 + n))
        return -1;
    // For 0x31 0x2C, v starts as 1 and becomes 0x12C, which is 300.
    quint64 v = hasTop ? quint64(c & 0x0F) : 0;
    for (int i = 1; i <= n; ++i)
        v = (v << 8) | in[i];
    *value = v;
    *valueBytes = bytes;
    return 1 + n;
}

int CompactInt::EncodedSize(quint64 value, int fieldSize)
{
    quint8 scratch[kMaxEncodedSize];
    return EncodeValue(value, fieldSize, scratch);
}
