#pragma once

#include <QString>
#include <QtGlobal>

// Texts of a value given as little-endian bytes ((width + 7) / 8 of them) and its width in bits.
namespace ValueTexts {
// Exactly width characters '0'/'1', most significant bit first.
QString ToBinaryText(const uchar *bytes, quint32 width);
// (width + 3) / 4 upper-case hexadecimal digits, no prefix; the top digit is masked to the width.
QString ToHexText(const uchar *bytes, quint32 width);
QString ToUnsignedText(const uchar *bytes, quint32 width);
QString ToTwosComplementText(const uchar *bytes, quint32 width);
QString ToSignBitText(const uchar *bytes, quint32 width);
// The text for a display radix (1 binary, 2 hex, 3 unsigned, 4 two's complement, 5 sign bit);
// empty for any other radix.
QString ForRadix(int radix, const uchar *bytes, quint32 width);
} // namespace ValueTexts
