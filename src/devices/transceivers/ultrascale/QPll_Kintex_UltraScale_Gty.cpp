/*
 * Looks up the VCO and line-rate limits by quad PLL number, where 1 is QPLL0 and 2 is QPLL1. The
 * speed grade changes only the divider 1 maximum.
 */
#include "devices/transceivers/ultrascale/QPll_Kintex_UltraScale_Gty.h"

#include "devices/transceivers/pll/LimitText.h"

using namespace UltraScaleLimits;

QPll_Kintex_UltraScale_Gty::QPll_Kintex_UltraScale_Gty(CfgDBLinkSettings *linkSettings)
    : QPll(linkSettings)
    , m_attributes(linkSettings)
{
}

DeviceAC *QPll_Kintex_UltraScale_Gty::DeviceAc()
{
    // The package and grade are copied in at each call, so a later change to either reaches m_ac
    // only through this method.
    m_ac.Set(Package(), SpeedGrade());
    return &m_ac;
}

void QPll_Kintex_UltraScale_Gty::VcoRange(quint64 *min, quint64 *max) const
{
    QuadVcoRange(QpllNumber(), min, max);
}

void QPll_Kintex_UltraScale_Gty::LineRateRange(quint64 *min, quint64 *max, int outDiv) const
{
    const QString grade = SpeedGrade();
    if (QpllNumber() == 1) {
        const char *const top[5]
            = {HasDigit(grade, '2') ? "16.375" : "12.5", "8.1875", "4.0938", "2.0469", "1.0234"};
        // Divider 4, for example, gives 2.45 to 4.0938 Gb/s at any speed grade.
        SetRange(min, max, outDiv, Qpll0Min, top);
    } else if (QpllNumber() == 2) {
        const char *const top[5] = {HasDigit(grade, '3') || HasDigit(grade, '2') ? "13.0" : "12.5",
            "6.5", "3.25", "1.625", "0.8125"};
        SetRange(min, max, outDiv, Qpll1Min, top);
    } else {
        *min = *max = 0;
    }
}
