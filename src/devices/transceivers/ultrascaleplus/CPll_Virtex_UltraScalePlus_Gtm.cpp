/*
 * Gives the GTM channel PLL's limits from tables of its own instead of the shared channel PLL
 * rows. The VCO band is fixed, while the speed grade picks the line-rate maxima.
 */
#include "devices/transceivers/ultrascaleplus/CPll_Virtex_UltraScalePlus_Gtm.h"

#include "devices/transceivers/pll/LimitText.h"

using namespace UltraScaleLimits;

CPll_Virtex_UltraScalePlus_Gtm::CPll_Virtex_UltraScalePlus_Gtm(CfgDBLinkSettings *linkSettings)
    : PllXil(linkSettings)
    , m_attributes(linkSettings)
{
}

DeviceAC *CPll_Virtex_UltraScalePlus_Gtm::DeviceAc()
{
    return &m_ac; // the channel PLL's limits take no package or speed grade
}

void CPll_Virtex_UltraScalePlus_Gtm::VcoRange(quint64 *min, quint64 *max) const
{
    SetGigaRange(min, max, "9.8", "14.5");
}

void CPll_Virtex_UltraScalePlus_Gtm::LineRateRange(quint64 *min, quint64 *max, int outDiv) const
{
    const QString grade = SpeedGrade();
    // The rows need five entries because SetRange may index up to divider 16; the nulls make
    // dividers 4, 8 and 16 yield 0 and 0.
    static const char *const minRow[5] = {"19.60", "10.30", nullptr, nullptr, nullptr};
    static const char *const top[5] = {"29.0", "14.50", nullptr, nullptr, nullptr};
    static const char *const mid[5] = {"28.21", "14.105", nullptr, nullptr, nullptr};
    static const char *const low[5] = {"26.60", "13.30", nullptr, nullptr, nullptr};
    // Each maximum at divider 2 is half that at divider 1. A -2 part gets 19.60 to 28.21 Gb/s at
    // divider 1 and 10.30 to 14.105 Gb/s at divider 2.
    const char *const *row = HasDigit(grade, '3')   ? top
                             : HasDigit(grade, '2') ? mid
                             : HasDigit(grade, '1') ? low
                                                    : nullptr;
    SetRange(min, max, outDiv, minRow, row);
}
