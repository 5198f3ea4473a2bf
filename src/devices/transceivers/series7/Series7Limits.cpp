/*
 * Keeps the VCO and line-rate tables that several series-7 PLL classes share, written as GHz and
 * Gb/s text and selected by output divider, QPLL number, speed grade and package.
 */
#include "devices/transceivers/series7/Series7Limits.h"

#include "devices/transceivers/pll/LimitText.h"

namespace Series7Limits {

void FullLineRateRange(quint64 *min, quint64 *max, int outDiv)
{
    SetRangeForDiv(min, max, outDiv,
                   {{1, "3.2", "6.6"}, {2, "1.6", "3.3"}, {4, "0.8", "1.65"}, {8, "0.5", "0.825"}});
}

void GtxQuadVcoRange(int qpllNumber, const QString &speedGrade, quint64 *min, quint64 *max)
{
    *min = *max = 0;
    // The bands leave a gap, so a 9 GHz VCO fits neither number. The upper band needs grade 3 or
    // 2, and other grades keep the zeros.
    if (qpllNumber == 1)
        SetGigaRange(min, max, "5.93", "8.0");
    else if (qpllNumber == 2 && HasDigit(speedGrade, '3'))
        SetGigaRange(min, max, "9.8", "12.5");
    else if (qpllNumber == 2 && HasDigit(speedGrade, '2'))
        SetGigaRange(min, max, "9.8", "10.3125");
}

void GtxQuadLineRateRange(int qpllNumber, const QString &speedGrade, bool flipChip, quint64 *min,
                          quint64 *max, int outDiv)
{
    *min = *max = 0;
    if (qpllNumber == 1) {
        // These are the VCO limits over the output divider: 5.93 to 8.0 GHz over 2 gives 2.965 to
        // 4.0 Gb/s. The package changes only the top of divider 1, so 7 Gb/s needs flip-chip.
        SetRangeForDiv(min, max, outDiv,
                       {{1, "5.93", flipChip ? "8.0" : "6.6"}, {2, "2.965", "4.0"},
                        {4, "1.4825", "2.0"}, {8, "0.74125", "1.0"}});
    } else if (qpllNumber == 2 && HasDigit(speedGrade, '3')) {
        SetRangeForDiv(min, max, outDiv,
                       {{2, "4.9", "6.25"}, {4, "2.45", "3.125"}, {8, "1.225", "1.5625"},
                        {16, "0.6125", "0.78125"}});
        // Divider 1 is missing from the table because it depends on the package. It is set after
        // the table call, so that call cannot overwrite it.
        if (outDiv == 1 && flipChip)
            SetGigaRange(min, max, "9.8", "12.5");
    } else if (qpllNumber == 2 && HasDigit(speedGrade, '2')) {
        SetRangeForDiv(min, max, outDiv,
                       {{2, "4.9", "5.15625"}, {4, "2.45", "2.578125"}, {8, "1.225", "1.2890625"},
                        {16, "0.6125", "0.64453125"}});
        if (outDiv == 1 && flipChip)
            SetGigaRange(min, max, "9.8", "10.3125");
    }
}

void GtpLowLineRateRange(quint64 *min, quint64 *max, int outDiv)
{
    SetRangeForDiv(min, max, outDiv,
                   {{1, "3.2", "3.75"}, {2, "1.6", "3.2"}, {4, "0.8", "1.6"}, {8, "0.5", "0.8"}});
}

} // namespace Series7Limits
