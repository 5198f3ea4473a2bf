/*
 * Turns the little-endian bytes of a bus value into text. Binary and hex digits are picked
 * straight from the bits, while the decimal forms go through a converter that each thread has for
 * itself, so threads do not share its buffer.
 */
#include "sigdb/read/BusValueText.h"

#include "foundation/text/BigNumberText.h"

namespace {

inline unsigned BitAt(const uchar *data, quint32 bit)
{
    return (data[bit / 8] >> (bit % 8)) & 1u;
}

// One converter per thread: it keeps its text buffer between values.
BigNumberText &Converter()
{
    static thread_local BigNumberText converter;
    return converter;
}

} // namespace

QString BusValueText::Binary(const uchar *data, const quint32 *width)
{
    const quint32 w = *width;
    QString text(int(w), QLatin1Char('0'));
    QChar *out = text.data();
    for (quint32 i = 0; i < w; ++i) {
        // Bit 0 belongs at the right end, so the text fills backwards: width 5 with byte 0x13
        // gives 10011.
        if (BitAt(data, i))
            out[w - 1 - i] = QLatin1Char('1');
    }
    return text;
}

QString BusValueText::Hex(const uchar *data, const quint32 *width)
{
    static const char kDigits[] = "0123456789ABCDEF";
    const quint32 w = *width;
    // Widening to 64 bits keeps the addition from wrapping for widths near the 32-bit maximum.
    const quint32 digits = quint32((quint64(w) + 3) / 4);
    QString text(int(digits), QLatin1Char('0'));
    QChar *out = text.data();
    for (quint32 j = 0; j < digits; ++j) {
        unsigned nibble = 0;
        for (quint32 b = 0; b < 4; ++b) {
            const quint64 bit = quint64(j) * 4 + b;
            // Bits past the width count as 0: at width 10 the third digit uses bits 8 and 9 only.
            if (bit < w)
                nibble |= BitAt(data, quint32(bit)) << b;
        }
        out[digits - 1 - j] = QLatin1Char(kDigits[nibble]);
    }
    return text;
}

QString BusValueText::Unsigned(const uchar *data, const quint32 *width)
{
    return Converter().ToUnsignedText(data, *width);
}

QString BusValueText::TwosComplement(const uchar *data, const quint32 *width)
{
    return Converter().ToTwosComplementText(data, *width);
}

QString BusValueText::SignBit(const uchar *data, const quint32 *width)
{
    return Converter().ToSignBitText(data, *width);
}
