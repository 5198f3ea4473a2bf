/*
 * Gives the UltraScale+ GTY quad PLL limits. A -3 part, or a -2 part from 720 mV, raises the
 * divider 1 maximum; the other dividers have the same limits for each grade.
 */
#include "devices/transceivers/ultrascaleplus/QPll_Kintex_UltraScalePlus_Gty.h"

#include "devices/transceivers/pll/LimitText.h"

using namespace UltraScaleLimits;

QPll_Kintex_UltraScalePlus_Gty::QPll_Kintex_UltraScalePlus_Gty(CfgDBLinkSettings *linkSettings)
    : QPll(linkSettings)
    , m_attributes(linkSettings)
{
    // A starting value that satisfies the 720 mV test until another voltage is set.
    SetCoreVoltage(900);
}

DeviceAC *QPll_Kintex_UltraScalePlus_Gty::DeviceAc()
{
    m_ac.Set(Package(), SpeedGrade());
    return &m_ac;
}

void QPll_Kintex_UltraScalePlus_Gty::VcoRange(quint64 *min, quint64 *max) const
{
    QuadVcoRange(QpllNumber(), min, max);
}

void QPll_Kintex_UltraScalePlus_Gty::LineRateRange(quint64 *min, quint64 *max, int outDiv) const
{
    const QString grade = SpeedGrade();
    if (QpllNumber() == 1) {
        const bool top = HasDigit(grade, '3') || (CoreVoltage() >= 720 && HasDigit(grade, '2'));
        // The later entries are 16.375 divided by 2, 4, 8 and 16, to at most five decimals: 16.375
        // / 8 = 2.046875 becomes 2.04688.
        const char *const row[5] = {top ? "16.375" : "12.5", "8.1875", "4.09375", "2.04688",
                                    "1.02344"};
        SetRange(min, max, outDiv, Qpll0Min, row);
    } else if (QpllNumber() == 2) {
        const bool top = HasDigit(grade, '3') || (CoreVoltage() >= 720 && HasDigit(grade, '2'));
        const char *const row[5] = {top ? "13.0" : "12.5", "6.5", "3.25", "1.625", "0.8125"};
        SetRange(min, max, outDiv, Qpll1Min, row);
    } else {
        *min = *max = 0;
    }
}
