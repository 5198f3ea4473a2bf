// Value texts: every radix conversion on a text and a width from the input, with round trips
// through binary where a conversion succeeds; and bus values of any width as decimal text.

#include "FuzzSupport.h"

#include "foundation/text/BigNumberText.h"
#include "foundation/text/RadixDigits.h"

#include <cstring>
#include <vector>

namespace {

void Conversions(const QString &value, int width)
{
    static const RadixDigits radix;
    QString out;
    int bits = 0;
    using Counting = int (RadixDigits::*)(const QString &, QString &, const int &, int *) const;
    using Plain = int (RadixDigits::*)(const QString &, QString &, const int &) const;
    for (Counting f : {&RadixDigits::DecToBin, &RadixDigits::SignedDecToBin, &RadixDigits::HexToBin}) {
        out = QStringLiteral("?");
        if ((radix.*f)(value, out, width, &bits) == RadixDigits::Converted)
            Fuzz::Require(out.size() == width, "binary text has the width");
    }
    for (Plain f : {&RadixDigits::DecToHex, &RadixDigits::SignedDecToHex, &RadixDigits::BinToHex,
                    &RadixDigits::DecToSignedDec, &RadixDigits::SignedDecToDec, &RadixDigits::HexToDec,
                    &RadixDigits::HexToSignedDec, &RadixDigits::BinToDec, &RadixDigits::BinToSignedDec})
        (radix.*f)(value, out, width);

    // Decimal to binary and back gives the number again.
    QString binary;
    if (radix.DecToBin(value, binary, width) == RadixDigits::Converted) {
        QString decimal;
        Fuzz::Require(radix.BinToDec(binary, decimal, width) == RadixDigits::Converted, "binary of a number reads");
        Fuzz::Require(decimal == QString::number(value.toULongLong()), "decimal to binary and back");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    qint32 width = 0;
    std::memcpy(&width, data, sizeof width);
    const QByteArray rest = Fuzz::Bytes(data + 4, size - 4);
    const QString value = QString::fromLatin1(rest);
    Conversions(value, width);
    Conversions(value, width & 0x7F);

    // The rest as the bytes of a bus value of up to all its bits.
    static BigNumberText text;
    const quint32 busWidth = quint32(width) % (quint32(rest.size()) * 8 + 1);
    const uchar *bytes = reinterpret_cast<const uchar *>(rest.constData());
    const QString unsignedText = text.ToUnsignedText(bytes, busWidth);
    Fuzz::Require(!unsignedText.isEmpty(), "every value has a text");
    text.ToTwosComplementText(bytes, busWidth);
    text.ToSignBitText(bytes, busWidth);
    std::vector<uchar> offset(size_t(busWidth + 7) / 8 + 1);
    text.ToggleTopBitBytes(bytes, busWidth, offset.data());
    text.SignBitToOffsetBytes(bytes, busWidth, offset.data());
    return 0;
}
