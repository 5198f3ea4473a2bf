#pragma once

#include <QString>
#include <QtGlobal>

// Exact conversion between decimal text and unsigned 64-bit values in base units.
//
// Line rates and VCO frequencies use the giga scale (text in Gb/s or GHz, value in bit/s or Hz);
// reference clocks use the mega scale (text in MHz, value in Hz). No floating point is used when
// parsing. A text that is not a plain non-negative decimal number (digits with at most one point),
// or whose value does not fit in 64 bits, gives 0, which every caller treats as "no value".

// The decimal mantissa of the text, with the number of digits after the first point in
// *fractionDigits; 0 when the text is not a plain number. The text is changed in place: trailing
// zeros of a fraction and every point are removed.
quint64 ParseDecimal(QString &text, quint64 *fractionDigits);

quint64 ParseGigaValue(const QString &text);
quint64 ParseMegaValue(const QString &text);

// The value in giga or mega units as exact decimal text, no trailing zeros and no exponent: the
// parse functions give the value back.
QString FormatGigaValue(quint64 value);
QString FormatMegaValue(quint64 value);

// A whole number of mega-units in base units.
quint64 MegaToBase(quint64 megaUnits);
