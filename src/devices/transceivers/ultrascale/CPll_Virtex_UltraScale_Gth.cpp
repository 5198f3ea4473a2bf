/*
 * Applies the lower VCO and line-rate ceilings to a single combination, a grade with the digit 1
 * at 950 mV, and the wide ones otherwise.
 */
#include "devices/transceivers/ultrascale/CPll_Virtex_UltraScale_Gth.h"

#include "devices/transceivers/pll/LimitText.h"

using namespace UltraScaleLimits;

CPll_Virtex_UltraScale_Gth::CPll_Virtex_UltraScale_Gth(CfgDBLinkSettings *linkSettings)
    : CPll_Kintex_UltraScale_Gth(linkSettings)
    , m_attributes(linkSettings)
{
}

DeviceAC *CPll_Virtex_UltraScale_Gth::DeviceAc()
{
    return &m_ac; // the channel PLL's limits take no package or speed grade
}

void CPll_Virtex_UltraScale_Gth::VcoRange(quint64 *min, quint64 *max) const
{
    *min = GigaLimit("2.0");
    *max = GigaLimit(HasDigit(SpeedGrade(), '1') && CoreVoltage() == 950 ? "4.25" : "6.25");
}

void CPll_Virtex_UltraScale_Gth::LineRateRange(quint64 *min, quint64 *max, int outDiv) const
{
    // VcoRange makes the same test, so the two must change together. At divider 1 a -1 part gets
    // 8.5 Gb/s at 950 mV and 12.5 Gb/s at 1000 mV.
    const bool narrow = HasDigit(SpeedGrade(), '1') && CoreVoltage() == 950;
    SetRange(min, max, outDiv, CpllMin, narrow ? CpllNarrow : CpllWide);
}
