/*
 * Overrides the Artix-7 GTP limits for the Zynq-7000, leaving the divider lists and clock limits
 * inherited.
 */
#include "devices/transceivers/series7/QPll_Zynq7000_Artix7.h"

#include "devices/transceivers/pll/LimitText.h"
#include "devices/transceivers/series7/Series7Limits.h"

void QPll_Zynq7000_Artix7::VcoRange(quint64 *min, quint64 *max) const
{
    SetGigaRange(min, max, "1.6", "3.3");
}

void QPll_Zynq7000_Artix7::LineRateRange(quint64 *min, quint64 *max, int outDiv) const
{
    const QString grade = SpeedGrade();
    // Core voltage plays no part here, unlike in QPll_Artix7. Divider 1 ends at 6.25 Gb/s rather
    // than 6.6; the other dividers match the full table.
    if (HasDigit(grade, '3') || HasDigit(grade, '2')) {
        SetRangeForDiv(min, max, outDiv,
            {{1, "3.2", "6.25"}, {2, "1.6", "3.3"}, {4, "0.8", "1.65"}, {8, "0.5", "0.825"}});
    } else if (HasDigit(grade, '1')) {
        Series7Limits::GtpLowLineRateRange(min, max, outDiv);
    } else {
        *min = *max = 0;
    }
}
