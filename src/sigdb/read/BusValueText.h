#pragma once

#include <QString>

// Text of a bus value: (width + 7) / 8 little-endian bytes, bit i in bit i % 8 of byte i / 8.
// Bits of the last byte above the width are not part of the value.
class BusValueText
{
public:
    // Exactly width digits "0"/"1", the most significant first.
    static QString Binary(const uchar *data, const quint32 *width);
    // Exactly (width + 3) / 4 upper-case hexadecimal digits, leading zeros kept.
    static QString Hex(const uchar *data, const quint32 *width);
    static QString Unsigned(const uchar *data, const quint32 *width);
    static QString TwosComplement(const uchar *data, const quint32 *width);
    static QString SignBit(const uchar *data, const quint32 *width);
};
