#pragma once

#include <QString>
#include <QtGlobal>

#include <gmp.h>

#include <cstddef>

// Decimal text and offset-binary patterns of bus values of any bit width.
//
// A value is (width + 7) / 8 bytes, least significant byte first. Bits of the last byte above the
// width are ignored; a width of 0 reads as the value 0 (its text is "0" and no byte is written).
//
// One object keeps its big integers and its text buffer between calls, so formatting many values
// (drawing a bus, exporting every sample) allocates only when a longer number comes. An object is
// used by one thread at a time; it is not copied.
class BigNumberText
{
public:
    BigNumberText();
    ~BigNumberText();

    BigNumberText(const BigNumberText &) = delete;
    BigNumberText &operator=(const BigNumberText &) = delete;

    // The value read as an unsigned number.
    QString ToUnsignedText(const uchar *bytes, quint32 width);
    // The value read as a two's-complement number of that width ("-" in front when negative).
    QString ToTwosComplementText(const uchar *bytes, quint32 width);
    // The value read as sign and magnitude: bit width - 1 is the sign. Both zeros give "0".
    QString ToSignBitText(const uchar *bytes, quint32 width);

    // Offset binary of a two's-complement value: the input with bit width - 1 inverted.
    // out receives (width + 7) / 8 bytes and may be the input.
    void ToggleTopBitBytes(const uchar *in, quint32 width, uchar *out);
    // Offset binary of a sign-and-magnitude value: v + 2^(width-1) when the sign is clear, else
    // 2^width - v, so the result rises with the signed value and both zeros map to 2^(width-1).
    // out receives (width + 7) / 8 bytes and may be the input.
    void SignBitToOffsetBytes(const uchar *in, quint32 width, uchar *out);

private:
    void Load(const uchar *bytes, quint32 width);
    void SetScratchToPowerOfTwo(quint32 exponent);
    QString ToDecimalText();
    void Store(quint32 width, uchar *out);

    mpz_t m_value;
    mpz_t m_scratch;
    char *m_text = nullptr;
    size_t m_textSize = 0;
};
