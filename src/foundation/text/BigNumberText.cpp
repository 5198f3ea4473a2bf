/*
 * Reads little-endian byte strings of a given bit width as unsigned, two's complement or
 * sign-and-magnitude numbers, and either prints them in decimal or writes them back in offset
 * form. Each conversion loads m_value, adjusts it in place and then prints or stores it. The
 * numbers and the text buffer are reused from call to call, so one object must not serve two
 * threads at once.
 */
#include "foundation/text/BigNumberText.h"

#include <cstdlib>
#include <cstring>

namespace {

size_t ByteCount(quint32 width)
{
    // Rounds up to whole bytes: 12 bits take (12 + 7) / 8 = 2.
    return (size_t(width) + 7) / 8;
}

} // namespace

BigNumberText::BigNumberText()
{
    mpz_init(m_value);
    mpz_init(m_scratch);
}

BigNumberText::~BigNumberText()
{
    std::free(m_text);
    mpz_clear(m_scratch);
    mpz_clear(m_value);
}

void BigNumberText::Load(const uchar *bytes, quint32 width)
{
    const size_t count = ByteCount(width);
    if (!bytes || count == 0) {
        mpz_set_ui(m_value, 0);
        return;
    }
    // One import of the whole byte string: least significant byte first, one byte per word.
    mpz_import(m_value, count, -1, 1, 0, 0, bytes);
    const quint32 usedBitsOfLastByte = width % 8;
    // Bits beyond the width are cut off: with width 12 the bytes FF FF load as 4095, not 65535.
    if (usedBitsOfLastByte != 0 && (bytes[count - 1] >> usedBitsOfLastByte) != 0)
        mpz_tdiv_r_2exp(m_value, m_value, width);
}

void BigNumberText::SetScratchToPowerOfTwo(quint32 exponent)
{
    mpz_set_ui(m_scratch, 0);
    mpz_setbit(m_scratch, exponent);
}

QString BigNumberText::ToDecimalText()
{
    // Room for the digits, a sign and the terminating zero.
    const size_t needed = mpz_sizeinbase(m_value, 10) + 2;
    // The buffer only grows, so a run of numbers of similar length allocates once.
    if (m_textSize < needed) {
        std::free(m_text);
        m_text = static_cast<char *>(std::malloc(needed));
        if (!m_text) {
            m_textSize = 0;
            return QString();
        }
        m_textSize = needed;
    }
    mpz_get_str(m_text, 10, m_value);
    const size_t length = strnlen(m_text, m_textSize);
    if (length == 0)
        return QStringLiteral("0");
    return QString::fromLatin1(m_text, int(length));
}

void BigNumberText::Store(quint32 width, uchar *out)
{
    const size_t count = ByteCount(width);
    if (!out || count == 0)
        return;
    // mpz_export writes only the bytes the value needs; the higher ones must already be zero.
    std::memset(out, 0, count);
    if (mpz_sgn(m_value) == 0)
        return;
    // Every reading keeps the value below 2^width; the cut only guards the output's size.
    if (mpz_sgn(m_value) < 0 || mpz_sizeinbase(m_value, 2) > width)
        mpz_fdiv_r_2exp(m_value, m_value, width);
    mpz_export(out, nullptr, -1, 1, 0, 0, m_value);
}

QString BigNumberText::ToUnsignedText(const uchar *bytes, quint32 width)
{
    Load(bytes, width);
    return ToDecimalText();
}

QString BigNumberText::ToTwosComplementText(const uchar *bytes, quint32 width)
{
    Load(bytes, width);
    // Width 4, bits 1101: clearing the top bit leaves 5, and 5 - 8 gives -3.
    if (width > 0 && mpz_tstbit(m_value, width - 1)) {
        // value - 2^w, computed as (value without its top bit) - 2^(w-1).
        mpz_clrbit(m_value, width - 1);
        SetScratchToPowerOfTwo(width - 1);
        mpz_sub(m_value, m_value, m_scratch);
    }
    return ToDecimalText();
}

QString BigNumberText::ToSignBitText(const uchar *bytes, quint32 width)
{
    Load(bytes, width);
    // Here the top bit is only a sign: 1101 gives -5, and 1000 gives 0 because GMP has no negative
    // zero.
    if (width > 0 && mpz_tstbit(m_value, width - 1)) {
        mpz_clrbit(m_value, width - 1);
        mpz_neg(m_value, m_value);
    }
    return ToDecimalText();
}

void BigNumberText::ToggleTopBitBytes(const uchar *in, quint32 width, uchar *out)
{
    Load(in, width);
    // Flipping the top bit adds 2^(width-1) modulo 2^width: at width 4, 1101 (-3) becomes 0101,
    // which is -3 + 8.
    if (width > 0)
        mpz_combit(m_value, width - 1);
    Store(width, out);
}

void BigNumberText::SignBitToOffsetBytes(const uchar *in, quint32 width, uchar *out)
{
    Load(in, width);
    if (width > 0) {
        // Both branches yield the signed value plus 2^(width-1). At width 4, 0101 (+5) becomes 13
        // and 1101 (-5) becomes 16 - 13 = 3; 0000 and 1000 both become 8.
        if (!mpz_tstbit(m_value, width - 1)) {
            mpz_setbit(m_value, width - 1);
        } else {
            SetScratchToPowerOfTwo(width);
            mpz_sub(m_value, m_scratch, m_value);
        }
    }
    // The input has been read in full by now, so in and out may be the same buffer.
    Store(width, out);
}
