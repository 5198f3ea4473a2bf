/*
 * Turns a little-endian value into text: binary and hexadecimal digits are built here from the
 * bits, the other three forms come from a BigNumberText made for the call, and ForRadix picks
 * among the five.
 */
#include "viewer/views/drawing/ValueTexts.h"

#include "foundation/text/BigNumberText.h"

namespace ValueTexts {

QString ToBinaryText(const uchar *bytes, quint32 width)
{
    QString text(static_cast<int>(width), QLatin1Char('0'));
    for (quint32 bit = 0; bit < width; ++bit) {
        // Bit 0 is the lowest bit of byte 0 and becomes the last character; with width 10, bit 9
        // is bit 1 of byte 1 and goes to index 0.
        if ((bytes[bit / 8] >> (bit % 8)) & 1)
            text[static_cast<int>(width - 1 - bit)] = QLatin1Char('1');
    }
    return text;
}

QString ToHexText(const uchar *bytes, quint32 width)
{
    static const char digits[] = "0123456789ABCDEF";
    const quint32 count = (width + 3) / 4;
    QString text(static_cast<int>(count), QLatin1Char('0'));
    for (quint32 n = 0; n < count; ++n) {
        const uchar byte = bytes[n / 2];
        // Even digits are the low half of a byte, odd ones the high half.
        uint nibble = (n % 2) ? (byte >> 4) : (byte & 0x0F);
        // Below 4 only for the top digit: width 10 gives 3 digits, and digit 2 has 10 - 8 = 2 bits
        // left, so the mask is 3.
        const quint32 bitsInDigit = width - n * 4;
        if (bitsInDigit < 4)
            nibble &= (1u << bitsInDigit) - 1;
        text[static_cast<int>(count - 1 - n)] = QLatin1Char(digits[nibble]);
    }
    return text;
}

QString ToUnsignedText(const uchar *bytes, quint32 width)
{
    BigNumberText converter;
    return converter.ToUnsignedText(bytes, width);
}

QString ToTwosComplementText(const uchar *bytes, quint32 width)
{
    BigNumberText converter;
    return converter.ToTwosComplementText(bytes, width);
}

QString ToSignBitText(const uchar *bytes, quint32 width)
{
    BigNumberText converter;
    return converter.ToSignBitText(bytes, width);
}

QString ForRadix(int radix, const uchar *bytes, quint32 width)
{
    switch (radix) {
    case 1: return ToBinaryText(bytes, width);
    case 2: return ToHexText(bytes, width);
    case 3: return ToUnsignedText(bytes, width);
    case 4: return ToTwosComplementText(bytes, width);
    case 5: return ToSignBitText(bytes, width);
    default: return QString();
    }
}

} // namespace ValueTexts
