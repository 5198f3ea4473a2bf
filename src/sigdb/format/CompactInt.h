#pragma once

#include <QtAlgorithms>
#include <QtGlobal>

// Codec of the compact integers of a signal database file.
//
// A field of S bytes (1, 4 or 8) is stored in 1 to 9 bytes: a first byte whose bits 7-5 count the
// bytes that follow (most significant first) and whose bit 4, when set, says that bits 3-0 hold
// the value's highest byte. The same code serves the writer and the reader.
//
// One conversion at a time: set the source (and for decoding the destination field), call Encode
// or Decode, then read the sizes. The static helpers cover the common single-value cases.
class CompactInt
{
public:
    // Longest compact form: a count byte and eight value bytes.
    static constexpr int kMaxEncodedSize = 9;

    CompactInt() = default;

    // Encoding: the little-endian bytes of the field and its size (1, 4 or 8).
    // Decoding: the compact form; the size is set to the number of bytes consumed by Decode.
    void SetSource(const quint8 *source, int width);
    // Decoding only: bytes readable at the source; a negative count means "not checked".
    void SetSourceAvailable(qint64 available);
    // Encoding: room for kMaxEncodedSize bytes. Decoding: the zeroed field of `width` bytes.
    void SetDestination(quint8 *destination, int width = 8);

    // Writes the compact form of the source field. Returns the number of bytes written (1 to 9),
    // or -1 when the field size is not 1, 4 or 8 or the value needs more bytes than the count
    // can say (an 8-byte value of 2^60 or more).
    int Encode();
    // Reads one compact form into the destination field, little-endian. Returns the number of
    // bytes consumed (the first byte included), or -1 when the value does not fit the field or
    // the form runs past the available bytes; nothing is written then.
    int Decode();

    const quint8 *GetSource() const { return m_source; }
    int GetSourceWidth() const { return m_sourceWidth; }
    quint8 *GetDestination() const { return m_destination; }
    // Encode: bytes written. Decode: value bytes written.
    int GetResultSize() const { return m_resultSize; }

    // Writes `value` as the compact integer of a field of `fieldSize` bytes to `out` (room for
    // kMaxEncodedSize bytes). Returns the length, or -1 when the value does not fit the field or
    // cannot be stored.
    static int EncodeValue(quint64 value, int fieldSize, quint8 *out);
    // Reads a compact integer of a field of `fieldSize` bytes from `in`, of which `available`
    // bytes may be read (negative: not checked). Returns the bytes consumed, or -1.
    static int DecodeValue(const quint8 *in, qint64 available, int fieldSize, quint64 *value);
    // Length of the compact form of `value` in a field of `fieldSize` bytes, -1 when not storable.
    static int EncodedSize(quint64 value, int fieldSize);
    // EncodeValue for a field of 8 bytes and a value below 2^56 (a sample number or a distance
    // between two), which always fits: inline for the block encoders' loops.
    static int EncodeSample(quint64 value, quint8 *out) { return encode(value, out); }

private:
    // The conversion itself, on the value held in a 64-bit integer.
    static inline int encode(quint64 value, quint8 *out);
    static int decode(const quint8 *in, qint64 available, int fieldSize, quint64 *value, int *valueBytes);

    const quint8 *m_source = nullptr;
    int m_sourceWidth = 0;
    qint64 m_sourceAvailable = -1;
    quint8 *m_destination = nullptr;
    int m_destinationWidth = 8;
    int m_resultSize = 0;
};

inline int CompactInt::encode(quint64 value, quint8 *out)
{
    // m: the number of significant bytes, at least one.
    const int m = value == 0 ? 1 : (64 - qCountLeadingZeroBits(value) + 7) / 8;
    const quint8 top = quint8(value >> (8 * (m - 1)));
    int following;
    int length;
    if (top < 16) {
        *out++ = quint8(((m - 1) << 5) | 0x10 | top);
        following = m - 1;
        length = m;
    } else {
        if (m > 7) // the three-bit count cannot say eight following bytes
            return -1;
        *out++ = quint8(m << 5);
        following = m;
        length = m + 1;
    }
    for (int i = following - 1; i >= 0; --i)
        *out++ = quint8(value >> (8 * i));
    return length;
}
