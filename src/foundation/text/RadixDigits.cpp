#include "foundation/text/RadixDigits.h"

#include <limits>

namespace {

constexpr int MaxNumberWidth = 64;
// The bit count reported for a value that does not fit into 64 bits.
constexpr int BeyondNumberWidth = MaxNumberWidth + 1;

bool NumberWidthOutOfRange(int width)
{
    return width < 1 || width > MaxNumberWidth;
}

quint64 WidthMask(int width)
{
    return width >= 64 ? ~quint64(0) : (quint64(1) << width) - 1;
}

int BitLength(quint64 v)
{
    int bits = 0;
    while (v) {
        ++bits;
        v >>= 1;
    }
    return bits;
}

int DigitValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Reads text whose characters were checked to be digits of base. Empty text reads as 0.
int ReadUnsigned(const QString &text, quint64 base, quint64 &number)
{
    number = 0;
    for (const QChar c : text) {
        const quint64 digit = quint64(DigitValue(c));
        if (number > (std::numeric_limits<quint64>::max() - digit) / base)
            return RadixDigits::ValueTooWide;
        number = number * base + digit;
    }
    return RadixDigits::Converted;
}

// Reads signed decimal text: an optional "-" in front, then at least one digit.
int ReadSigned(const QString &text, qint64 &number)
{
    number = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString digits = negative ? text.mid(1) : text;
    if (digits.isEmpty() || digits.contains(QLatin1Char('-')))
        return RadixDigits::InvalidDigit;
    quint64 magnitude = 0;
    if (ReadUnsigned(digits, 10, magnitude) != RadixDigits::Converted)
        return RadixDigits::ValueTooWide;
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    if (magnitude > limit)
        return RadixDigits::ValueTooWide;
    number = negative ? qint64(0 - magnitude) : qint64(magnitude);
    return RadixDigits::Converted;
}

bool FitsUnsigned(quint64 number, int width)
{
    return (number & ~WidthMask(width)) == 0;
}

bool FitsSigned(qint64 number, int width)
{
    if (width >= 64)
        return true;
    const qint64 half = qint64(1) << (width - 1);
    return number >= -half && number < half;
}

// Bits of the two's-complement pattern: the significant bits of a positive number; for a negative
// one the width (its sign bit), or more when it does not fit.
int SignedBitCount(qint64 number, int width)
{
    if (number >= 0)
        return BitLength(quint64(number));
    const int needed = BitLength(quint64(~number)) + 1;
    return needed > width ? needed : width;
}

qint64 SignExtend(quint64 pattern, int width)
{
    if (width < 64 && (pattern >> (width - 1)) & 1)
        pattern |= ~WidthMask(width);
    return qint64(pattern);
}

quint64 SignStrip(qint64 number, int width)
{
    return quint64(number) & WidthMask(width);
}

void WriteBinary(quint64 pattern, int width, QString &out)
{
    out.fill(QLatin1Char('0'), width);
    for (int bit = 0; bit < width && bit < 64; ++bit) {
        if ((pattern >> bit) & 1)
            out[width - 1 - bit] = QLatin1Char('1');
    }
}

void WriteHex(quint64 pattern, int width, QString &out)
{
    const int digits = (width + 3) / 4;
    out.fill(QLatin1Char('0'), digits);
    static const char hex[] = "0123456789ABCDEF";
    for (int nibble = 0; nibble < digits && nibble < 16; ++nibble)
        out[digits - 1 - nibble] = QLatin1Char(hex[(pattern >> (4 * nibble)) & 0xF]);
}

// How numeric text of one radix is read.
struct NumberRadix
{
    const QString &digits;
    quint64 base;
    bool isSigned;
};

// The pattern of numeric text at the width, or a failure status. bitCount receives the bits the
// value needs once it has been read, also when they are more than the width.
int ReadPattern(const QString &value, const NumberRadix &radix, int width, quint64 &pattern,
                int *bitCount)
{
    pattern = 0;
    int count = 0;
    bool fits = false;
    if (radix.isSigned) {
        qint64 number = 0;
        const int status = ReadSigned(value, number);
        if (status == RadixDigits::ValueTooWide && bitCount)
            *bitCount = BeyondNumberWidth;
        if (status != RadixDigits::Converted)
            return status;
        count = SignedBitCount(number, width);
        fits = FitsSigned(number, width);
        pattern = SignStrip(number, width);
    } else {
        if (ReadUnsigned(value, radix.base, pattern) != RadixDigits::Converted) {
            if (bitCount)
                *bitCount = BeyondNumberWidth;
            return RadixDigits::ValueTooWide;
        }
        count = BitLength(pattern);
        fits = FitsUnsigned(pattern, width);
    }
    if (bitCount)
        *bitCount = count;
    return fits ? RadixDigits::Converted : RadixDigits::ValueTooWide;
}

// The checks every conversion through a 64-bit number starts with.
int CheckNumberText(const RadixDigits &r, const QString &value, const NumberRadix &radix,
                    int width)
{
    if (r.CheckDigits(value, radix.digits) != RadixDigits::Converted)
        return RadixDigits::InvalidDigit;
    if (NumberWidthOutOfRange(width))
        return RadixDigits::WidthOutOfRange;
    return RadixDigits::Converted;
}

enum class PatternForm { Binary, Hex };

// Numeric text to a binary or hexadecimal pattern; after the checks the output holds zeros,
// which stay when the value cannot be converted.
int NumberToPattern(const RadixDigits &r, const QString &value, const NumberRadix &radix,
                    PatternForm form, QString &out, int width, int *bitCount)
{
    const QString v = value; // the output may not alias the value
    const int checked = CheckNumberText(r, v, radix, width);
    if (checked != RadixDigits::Converted)
        return checked;
    quint64 pattern = 0;
    const int status = ReadPattern(v, radix, width, pattern, bitCount);
    if (status != RadixDigits::Converted)
        pattern = 0;
    if (form == PatternForm::Binary)
        WriteBinary(pattern, width, out);
    else
        WriteHex(pattern, width, out);
    return status;
}

// Numeric text to unsigned or signed decimal text; the output is written only on success.
int NumberToDecimal(const RadixDigits &r, const QString &value, const NumberRadix &radix,
                    bool signedOutput, QString &out, int width)
{
    const int checked = CheckNumberText(r, value, radix, width);
    if (checked != RadixDigits::Converted)
        return checked;
    quint64 pattern = 0;
    const int status = ReadPattern(value, radix, width, pattern, nullptr);
    if (status == RadixDigits::Converted)
        out = signedOutput ? QString::number(SignExtend(pattern, width)) : QString::number(pattern);
    return status;
}

QString BinaryOfHexDigit(QChar c)
{
    const int v = DigitValue(c);
    if (v >= 0)
        return QString::number(v, 2).rightJustified(4, QLatin1Char('0'));
    return QString(4, c); // X, R, N
}

// One group of one to four binary characters as a hexadecimal character, or a null QChar. The
// edge symbols F and B have none: in hexadecimal text they are the digits 15 and 11.
QChar HexOfBinaryGroup(const QString &group)
{
    const QChar first = group.at(0);
    if (group.count(first) == group.size() && first != QLatin1Char('0')
        && first != QLatin1Char('1')) {
        if (first == QLatin1Char('F') || first == QLatin1Char('B'))
            return QChar();
        return first;
    }
    int v = 0;
    for (const QChar c : group) {
        if (c != QLatin1Char('0') && c != QLatin1Char('1'))
            return QChar();
        v = v * 2 + (c == QLatin1Char('1'));
    }
    return QLatin1Char("0123456789ABCDEF"[v]);
}

} // namespace

RadixDigits::RadixDigits()
    : DecDigits(QStringLiteral("0123456789")),
      SignedDecDigits(QStringLiteral("-0123456789")),
      HexDigitsWithSymbols(QStringLiteral("0123456789ABCDEFXRFBN")),
      HexDigits(QStringLiteral("0123456789ABCDEF")),
      BinDigitsWithSymbols(QStringLiteral("01XRFBN")),
      BinDigits(QStringLiteral("01"))
{
}

RadixDigits::~RadixDigits() = default;

int RadixDigits::CheckDigits(const QString &value, const QString &set, QChar *offending) const
{
    for (const QChar c : value) {
        if (!set.contains(c)) {
            if (offending)
                *offending = c;
            return InvalidDigit;
        }
    }
    return Converted;
}

int RadixDigits::DecToBin(const QString &value, QString &out, const int &width, int *bitCount) const
{
    return NumberToPattern(*this, value, {DecDigits, 10, false}, PatternForm::Binary, out, width,
                           bitCount);
}

int RadixDigits::SignedDecToBin(const QString &value, QString &out, const int &width,
                                int *bitCount) const
{
    return NumberToPattern(*this, value, {SignedDecDigits, 10, true}, PatternForm::Binary, out,
                           width, bitCount);
}

int RadixDigits::DecToHex(const QString &value, QString &out, const int &width) const
{
    return NumberToPattern(*this, value, {DecDigits, 10, false}, PatternForm::Hex, out, width,
                           nullptr);
}

int RadixDigits::SignedDecToHex(const QString &value, QString &out, const int &width) const
{
    return NumberToPattern(*this, value, {SignedDecDigits, 10, true}, PatternForm::Hex, out, width,
                           nullptr);
}

int RadixDigits::DecToSignedDec(const QString &value, QString &out, const int &width) const
{
    return NumberToDecimal(*this, value, {DecDigits, 10, false}, true, out, width);
}

int RadixDigits::SignedDecToDec(const QString &value, QString &out, const int &width) const
{
    return NumberToDecimal(*this, value, {SignedDecDigits, 10, true}, false, out, width);
}

int RadixDigits::HexToDec(const QString &value, QString &out, const int &width) const
{
    return NumberToDecimal(*this, value, {HexDigits, 16, false}, false, out, width);
}

int RadixDigits::HexToSignedDec(const QString &value, QString &out, const int &width) const
{
    return NumberToDecimal(*this, value, {HexDigits, 16, false}, true, out, width);
}

int RadixDigits::BinToDec(const QString &value, QString &out, const int &width) const
{
    return NumberToDecimal(*this, value, {BinDigits, 2, false}, false, out, width);
}

int RadixDigits::BinToSignedDec(const QString &value, QString &out, const int &width) const
{
    return NumberToDecimal(*this, value, {BinDigits, 2, false}, true, out, width);
}

int RadixDigits::HexToBin(const QString &value, QString &out, const int &width, int *bitCount) const
{
    const QString v = value;
    if (CheckDigits(v, HexDigitsWithSymbols) != Converted)
        return InvalidDigit;
    if (width < 0 || width > MaxWidth)
        return WidthOutOfRange;
    // Room for every digit, the last digit at the right end as in every other radix; the high
    // positions a short value does not reach stay "X", as the editor pads them.
    const int slots = qMax((width + 3) / 4, v.size());
    QString bits(4 * slots, QLatin1Char('X'));
    const int first = slots - v.size();
    for (int i = 0; i < v.size(); ++i)
        bits.replace(4 * (first + i), 4, BinaryOfHexDigit(v.at(i)));
    // Keep the width characters at the right end.
    bits.remove(0, bits.size() - width);
    out = bits;
    if (bitCount)
        *bitCount = 4 * v.size();
    return Converted;
}

int RadixDigits::BinToHex(const QString &value, QString &out, const int &width) const
{
    Q_UNUSED(width)
    const QString v = value;
    if (CheckDigits(v, BinDigitsWithSymbols) != Converted)
        return InvalidDigit;
    QString hex;
    hex.reserve((v.size() + 3) / 4);
    for (int end = v.size(); end > 0; end -= 4) {
        const int start = qMax(0, end - 4);
        const QChar digit = HexOfBinaryGroup(v.mid(start, end - start));
        if (digit.isNull()) {
            out = v;
            return InvalidBinaryGroup;
        }
        hex.prepend(digit);
    }
    out = hex;
    return Converted;
}
