#include "devices/FrequencyValues.h"

#include <limits>

namespace {

constexpr int MaxPowerOfTen = 19; // 10^19 is the largest power of ten below 2^64

quint64 PowerOfTen(int exponent)
{
    quint64 result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

// mantissa x 10^(scale - k) when k is at most scale, else mantissa / 10^(k - scale) truncated.
// A product that does not fit in 64 bits gives 0 rather than a wrapped value.
quint64 ScaleMantissa(quint64 mantissa, quint64 fractionDigits, int scale)
{
    if (fractionDigits <= quint64(scale)) {
        const quint64 factor = PowerOfTen(scale - int(fractionDigits));
        if (mantissa > std::numeric_limits<quint64>::max() / factor)
            return 0;
        return mantissa * factor;
    }
    const quint64 shift = fractionDigits - quint64(scale);
    if (shift > quint64(MaxPowerOfTen))
        return 0; // every 64-bit mantissa divided by 10^20 or more truncates to 0
    return mantissa / PowerOfTen(int(shift));
}

quint64 ParseScaled(const QString &text, int scale)
{
    QString copy = text;
    quint64 fractionDigits = 0;
    const quint64 mantissa = ParseDecimal(copy, &fractionDigits);
    return ScaleMantissa(mantissa, fractionDigits, scale);
}

// value / 10^scale as exact decimal text: the whole part, then a point and the fraction without
// trailing zeros when there is one. Never an exponent, so the parse functions read it back.
QString FormatScaled(quint64 value, int scale)
{
    const quint64 unit = PowerOfTen(scale);
    QString text = QString::number(value / unit);
    const quint64 fraction = value % unit;
    if (fraction != 0) {
        QString digits = QString::number(fraction).rightJustified(scale, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return text;
}

} // namespace

quint64 ParseDecimal(QString &text, quint64 *fractionDigits)
{
    quint64 digits = 0;
    const int point = text.indexOf(QLatin1Char('.'));
    // A second point makes the text no plain number, whatever its digits say.
    const bool severalPoints = point >= 0 && text.indexOf(QLatin1Char('.'), point + 1) >= 0;
    if (point >= 0) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        digits = quint64(text.size() - point - 1);
        text.remove(QLatin1Char('.'));
    }
    if (fractionDigits)
        *fractionDigits = digits;

    // Only plain digits are a number here: no sign, blank, exponent or other character.
    if (text.isEmpty() || severalPoints)
        return 0;
    for (const QChar c : qAsConst(text)) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, 10);
    return ok ? value : 0;
}

quint64 ParseGigaValue(const QString &text)
{
    return ParseScaled(text, 9);
}

quint64 ParseMegaValue(const QString &text)
{
    return ParseScaled(text, 6);
}

QString FormatGigaValue(quint64 value)
{
    return FormatScaled(value, 9);
}

QString FormatMegaValue(quint64 value)
{
    return FormatScaled(value, 6);
}

quint64 MegaToBase(quint64 megaUnits)
{
    return megaUnits * 1000000ULL;
}
