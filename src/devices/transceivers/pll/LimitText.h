#pragma once

#include <QString>
#include <QtGlobal>

#include <initializer_list>

// The transceiver families keep their limits as decimal text ("1.6" GHz, "650" MHz): these helpers
// convert limit texts into exact integers. Each literal is parsed once per thread and kept, so
// the searches can test their limits millions of times.

// GHz or Gb/s text to Hz or bit/s.
quint64 GigaLimit(const char *text);
// MHz text to Hz.
quint64 MegaLimit(const char *text);

inline void SetGigaRange(quint64 *min, quint64 *max, const char *low, const char *high)
{
    *min = GigaLimit(low);
    *max = GigaLimit(high);
}

// The line-rate limits (Gb/s texts) of one output divider.
struct DivRange
{
    int OutDiv;
    const char *Min;
    const char *Max;
};

// Both outputs 0, then the limits of the row for outDiv when there is one: a divider without a row
// admits no line rate.
void SetRangeForDiv(quint64 *min, quint64 *max, int outDiv, std::initializer_list<DivRange> rows);

inline bool HasDigit(const QString &speedGrade, char digit)
{
    return speedGrade.contains(QLatin1Char(digit));
}
