/*
 * Gives the channel PLL's limits from the speed grade and core voltage, with the wide ceilings
 * reserved for a -2 part at 850 mV or more.
 */
#include "devices/transceivers/ultrascaleplus/CPll_Artix_UltraScalePlus_Gty.h"

#include "devices/transceivers/pll/LimitText.h"

using namespace UltraScaleLimits;

CPll_Artix_UltraScalePlus_Gty::CPll_Artix_UltraScalePlus_Gty(CfgDBLinkSettings *linkSettings)
    : CPll(linkSettings)
    , m_attributes(linkSettings)
{
}

DeviceAC *CPll_Artix_UltraScalePlus_Gty::DeviceAc()
{
    return &m_ac; // the channel PLL's limits take no package or speed grade
}

void CPll_Artix_UltraScalePlus_Gty::VcoRange(quint64 *min, quint64 *max) const
{
    const QString grade = SpeedGrade();
    *min = GigaLimit("2.0");
    *max = GigaLimit(CoreVoltage() >= 850 && HasDigit(grade, '2') ? "6.25" : "4.25");
}

void CPll_Artix_UltraScalePlus_Gty::LineRateRange(quint64 *min, quint64 *max, int outDiv) const
{
    const QString grade = SpeedGrade();
    const char *const *row = nullptr;
    // The voltages are lower bounds, so 900 mV passes the 850 test. If neither branch matches, row
    // stays null and SetRange fills in the minimum but leaves the maximum at 0.
    if (CoreVoltage() >= 850 && HasDigit(grade, '2'))
        row = CpllWide;
    else if (CoreVoltage() >= 720 && HasDigit(grade, '1'))
        row = CpllNarrow;
    SetRange(min, max, outDiv, CpllMin, row);
}
