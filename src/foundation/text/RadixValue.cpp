/*
 * Checks value texts, reads them as one character per bit and rewrites them in another radix or a
 * smaller width. Bits is the common ground: Convert and FitToWidth first turn the text into bits
 * and then write those bits as new text, while Check judges the text on its own and supplies the
 * sentence for a refusal. Character sets and digit arithmetic come from one shared RadixDigits
 * object, and its status numbers equal the ones returned here, so a code can pass through
 * unchanged. Nothing else is kept between calls.
 */
#include "foundation/text/RadixValue.h"

#include "foundation/text/RadixDigits.h"

namespace {

// Decimal text goes through a 64-bit integer in RadixDigits, so this limit applies to "dec" and
// "sdec" only; binary and hexadecimal go up to RadixDigits::MaxWidth.
constexpr int MaxNumberWidth = 64;

// Built on the first call and then reused, so the digit-set strings are created once; the callers
// only use its const methods.
const RadixDigits &Digits()
{
    static const RadixDigits digits;
    return digits;
}

bool IsBin(const QString &radix) { return radix == QLatin1String("bin"); }
bool IsDec(const QString &radix) { return radix == QLatin1String("dec"); }
bool IsSdec(const QString &radix) { return radix == QLatin1String("sdec"); }
bool IsHex(const QString &radix) { return radix == QLatin1String("hex"); }
bool IsDecimal(const QString &radix) { return IsDec(radix) || IsSdec(radix); }
bool IsKnown(const QString &radix) { return IsBin(radix) || IsDecimal(radix) || IsHex(radix); }

// The text read as binary: width 1, whatever the radix, and "bin".
bool ReadsAsBinary(const QString &radix, int width)
{
    // Callers test this before the other radices, so at width 1 even "hex" or "dec" text is held
    // to the binary characters.
    return width == 1 || IsBin(radix);
}

// Lets a caller report and return in one statement; reason may be null, and the status is handed
// back unchanged.
int Fail(int status, QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return status;
}

QString DoesNotFit(const QString &text, int width)
{
    return QStringLiteral("The value %1 does not fit the signal's %2 bits.").arg(text).arg(width);
}

QString NotADigit(QChar c, const QString &radix, int width)
{
    if (ReadsAsBinary(radix, width))
        return QStringLiteral("\"%1\" is not a binary digit or symbol (0, 1, X, R, F, B, N).").arg(c);
    if (IsHex(radix))
        return QStringLiteral("\"%1\" is not a hexadecimal digit or symbol (0 to 9, A to F, X, R, N).").arg(c);
    if (IsSdec(radix))
        return QStringLiteral("\"%1\" is not a decimal digit or a leading minus sign.").arg(c);
    return QStringLiteral("\"%1\" is not a decimal digit.").arg(c);
}

// The width and the top digit of hexadecimal text whose characters were checked.
bool HexFits(const QString &text, int width)
{
    // Rounded up to whole digits: width 6 gives (6 + 3) / 4 = 2 digits, of which the top one holds
    // only 6 % 4 = 2 bits.
    const int digits = (width + 3) / 4;
    if (text.size() > digits)
        return false;
    // The top digit of a width that is no multiple of 4 holds fewer bits: a number there must fit
    // them (a symbol stands for every bit of the digit).
    const int topBits = width % 4;
    if (text.size() == digits && topBits != 0) {
        // X, R and N are not in HexDigits, so indexOf gives -1 and they pass the comparison below.
        // At width 6 the limit is 1 << 2 = 4: "3F" fits, "4F" does not.
        const int top = Digits().HexDigits.indexOf(text.at(0));
        if (top >= (1 << topBits))
            return false;
    }
    return true;
}

// The number's bits at 64 bits, for a decimal text that does not fit its width.
QString WideNumberBits(const QString &text, bool isSigned)
{
    // The caller takes the low bits from the right end of these 64. A number beyond 64 bits gives
    // an empty string, which FitToWidth takes as nothing to cut.
    QString bits;
    const int rc = isSigned ? Digits().SignedDecToBin(text, bits, MaxNumberWidth)
                            : Digits().DecToBin(text, bits, MaxNumberWidth);
    return rc == RadixDigits::Converted ? bits : QString();
}

bool OnlyDigits(const QString &bits)
{
    for (const QChar c : bits)
        if (c != QLatin1Char('0') && c != QLatin1Char('1'))
            return false;
    return true;
}

} // namespace

QString RadixValue::DisplayName(const QString &radix)
{
    if (IsBin(radix))
        return QStringLiteral("Binary");
    if (IsDec(radix))
        return QStringLiteral("Decimal");
    if (IsSdec(radix))
        return QStringLiteral("Signed Decimal");
    if (IsHex(radix))
        return QStringLiteral("Hexadecimal");
    return radix;
}

int RadixValue::Check(const QString &text, const QString &radix, int width, bool partial, QString *reason)
{
    const RadixDigits &d = Digits();
    if (width < 1 || width > RadixDigits::MaxWidth)
        return Fail(WidthOutOfRange, reason, QStringLiteral("The signal has no value of %1 bits.").arg(width));
    QChar bad;
    if (ReadsAsBinary(radix, width)) {
        if (d.CheckDigits(text, d.BinDigitsWithSymbols, &bad) != RadixDigits::Converted)
            return Fail(InvalidDigit, reason, NotADigit(bad, radix, width));
        // Only a longer text is refused. A shorter one, even an empty one, passes because Bits
        // fills the bits it does not reach with X.
        if (text.size() > width)
            return Fail(TooWide, reason, DoesNotFit(text, width));
        return Valid;
    }
    if (IsHex(radix)) {
        if (d.CheckDigits(text, d.HexDigitsWithSymbols, &bad) != RadixDigits::Converted)
            return Fail(InvalidDigit, reason, NotADigit(bad, radix, width));
        if (!HexFits(text, width))
            return Fail(TooWide, reason, DoesNotFit(text, width));
        return Valid;
    }
    if (IsDecimal(radix)) {
        if (width > MaxNumberWidth)
            return Fail(WidthOutOfRange, reason,
                        QStringLiteral("A decimal value has at most 64 bits; the signal has %1.").arg(width));
        // Must come before the conversion, which rejects a lone "-" as no number, and before the
        // empty-text test below.
        if (partial && (text.isEmpty() || (IsSdec(radix) && text == QLatin1String("-"))))
            return Valid;
        const QString &set = IsSdec(radix) ? d.SignedDecDigits : d.DecDigits;
        if (d.CheckDigits(text, set, &bad) != RadixDigits::Converted)
            return Fail(InvalidDigit, reason, NotADigit(bad, radix, width));
        QString bits;
        // Run for its status alone; the converted bits are dropped.
        const int rc = IsSdec(radix) ? d.SignedDecToBin(text, bits, width) : d.DecToBin(text, bits, width);
        if (rc == RadixDigits::ValueTooWide)
            return Fail(TooWide, reason, DoesNotFit(text, width));
        // The character check lets "-" and "5-3" through, since both use allowed characters; the
        // signed conversion rejects them. Empty unsigned text converts as 0, so it needs its own
        // test.
        if (rc != RadixDigits::Converted || text.isEmpty())
            return Fail(InvalidDigit, reason, QStringLiteral("\"%1\" is not a number.").arg(text));
        return Valid;
    }
    return Fail(InvalidDigit, reason, QStringLiteral("\"%1\" is not a radix.").arg(radix));
}

int RadixValue::Bits(const QString &text, const QString &radix, int width, QString &bits)
{
    const RadixDigits &d = Digits();
    // Cleared before text is read, so bits must be a different string from text; the early returns
    // then leave it empty.
    bits.clear();
    if (width < 1 || width > RadixDigits::MaxWidth)
        return WidthOutOfRange;
    if (ReadsAsBinary(radix, width)) {
        if (d.CheckDigits(text, d.BinDigitsWithSymbols) != RadixDigits::Converted)
            return InvalidDigit;
        // At width 4, "1" becomes "XXX1", while "10110" keeps "0110" and is reported as TooWide.
        bits = text.size() >= width ? text.right(width)
                                    : QString(width - text.size(), QLatin1Char('X')) + text;
        return text.size() > width ? TooWide : Valid;
    }
    if (IsHex(radix)) {
        QString out;
        // The width was checked above, so a failure here can only mean a bad character. Text that
        // is too long still converts, keeping its low bits, which is why the fit is judged
        // separately below.
        if (d.HexToBin(text, out, width) != RadixDigits::Converted)
            return InvalidDigit;
        bits = out;
        return HexFits(text, width) ? Valid : TooWide;
    }
    if (IsDecimal(radix)) {
        if (width > MaxNumberWidth)
            return WidthOutOfRange;
        // Has to be caught before the conversion, because X is in neither decimal digit set and
        // would be refused as an invalid digit.
        if (text == QLatin1String("X")) {
            bits = QString(width, QLatin1Char('X'));
            return Valid;
        }
        QString out;
        const int rc = IsSdec(radix) ? d.SignedDecToBin(text, out, width) : d.DecToBin(text, out, width);
        if (rc == RadixDigits::Converted) {
            bits = out;
            return Valid;
        }
        // For a number that is too wide, out holds only zeros, so the number is read again at 64
        // bits. For 300 at width 8 the pattern ends in 100101100, and the low eight bits are
        // 00101100.
        if (rc != RadixDigits::ValueTooWide)
            return InvalidDigit;
        // Too wide for the width: the low bits, as far as the number is read at all.
        bits = WideNumberBits(text, IsSdec(radix)).right(width);
        return TooWide;
    }
    return InvalidDigit;
}

int RadixValue::Convert(const QString &text, const QString &from, const QString &to, int width,
                        QString &out, QString *reason)
{
    // The text is copied without any check, so Valid here does not mean that it is a value of the
    // radix or fits the width.
    if (from == to || !IsKnown(from) || !IsKnown(to)) {
        out = text;
        return Valid;
    }
    // One bit is written alike in every radix; a text that is no bit stays where it is.
    if (width == 1) {
        const int checked = Check(text, from, width, false, reason);
        if (checked != Valid)
            return checked;
        out = text;
        return Valid;
    }
    QString bits;
    const int read = Bits(text, from, width, bits);
    if (read != Valid) {
        // The check says why in words; a value that reads but does not fit is refused too, since
        // no other radix can show what was meant by it.
        QString why;
        // Bits returns only a status, so Check is run on the same text for the wording; the
        // general sentence below serves if Check finds nothing to object to.
        Check(text, from, width, false, &why);
        if (why.isEmpty())
            why = QStringLiteral("The value %1 does not read as %2.").arg(text, DisplayName(from));
        return Fail(read, reason, why);
    }
    const QString target = DisplayName(to);
    QString converted;
    if (IsBin(to)) {
        converted = bits;
    } else if (IsHex(to)) {
        // Groups are taken from the right and must be all digits or one repeated symbol. Binary
        // "1" at width 4 has the bits "XXX1", a mixed group, so it cannot be shown. On such a
        // failure converted holds the bits themselves and must not be used.
        if (Digits().BinToHex(bits, converted, width) != RadixDigits::Converted) {
            if (bits.contains(QLatin1Char('F')) || bits.contains(QLatin1Char('B')))
                return Fail(CannotShow, reason,
                            QStringLiteral("Hexadecimal cannot show the edge symbols F and B (there they are "
                                           "digits); the value %1 stays %2.").arg(text, DisplayName(from)));
            return Fail(CannotShow, reason,
                        QStringLiteral("Hexadecimal cannot show %1: a digit stands for four bits of one kind, "
                                       "all numeric or all one symbol.").arg(bits));
        }
    } else {
        if (width > MaxNumberWidth)
            return Fail(WidthOutOfRange, reason,
                        QStringLiteral("A decimal value has at most 64 bits; the signal has %1.").arg(width));
        // The binary-to-decimal conversions accept only 0 and 1; testing first allows a reason
        // that names the symbols.
        if (!OnlyDigits(bits))
            return Fail(InvalidDigit, reason,
                        QStringLiteral("%1 cannot show the bits %2: they hold X, R, F, B or N.").arg(target, bits));
        const int rc = IsDec(to) ? Digits().BinToDec(bits, converted, width)
                                 : Digits().BinToSignedDec(bits, converted, width);
        if (rc != RadixDigits::Converted)
            return Fail(rc, reason, DoesNotFit(text, width));
    }
    QString after;
    // Reads the new text back in the target radix, so out changes only if both texts mean the same
    // bits, including the X padding.
    if (Bits(converted, to, width, after) != Valid || after != bits)
        return Fail(CannotShow, reason,
                    QStringLiteral("%1 cannot show the bits %2 of the value %3.").arg(target, bits, text));
    out = converted;
    return Valid;
}

int RadixValue::FitToWidth(const QString &text, const QString &radix, int width, QString &out)
{
    QString bits;
    const int rc = Bits(text, radix, width, bits);
    // A value that fits is returned exactly as written, without added padding or changed leading
    // zeros.
    if (rc == Valid) {
        out = text;
        return Valid;
    }
    // A number beyond 64 bits is TooWide with empty bits; there are no low bits to keep, so out
    // stays untouched.
    if (rc != TooWide || bits.isEmpty())
        return rc;
    QString cut;
    // The binary branch calls no conversion and relies on this starting value to pass the test
    // below.
    int status = RadixDigits::Converted;
    if (ReadsAsBinary(radix, width))
        cut = bits;
    else if (IsHex(radix))
        status = Digits().BinToHex(bits, cut, width);
    else if (IsDec(radix))
        status = Digits().BinToDec(bits, cut, width);
    else
        status = Digits().BinToSignedDec(bits, cut, width);
    // The cut keeps bits, not the sign or size: at width 8, "200" in "sdec" has the bits 11001000
    // and becomes "-56", and in "hex" at width 6 "1FF" becomes "3F".
    if (status != RadixDigits::Converted)
        return CannotShow;
    out = cut;
    return Valid;
}
