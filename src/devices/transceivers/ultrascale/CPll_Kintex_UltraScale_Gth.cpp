/*
 * Gives the channel PLL's VCO and line-rate limits, choosing the upper bounds by speed grade and
 * core voltage.
 */
#include "devices/transceivers/ultrascale/CPll_Kintex_UltraScale_Gth.h"

#include "devices/transceivers/pll/LimitText.h"

using namespace UltraScaleLimits;

CPll_Kintex_UltraScale_Gth::CPll_Kintex_UltraScale_Gth(CfgDBLinkSettings *linkSettings)
    : CPll(linkSettings)
    , m_attributes(linkSettings)
{
}

DeviceAC *CPll_Kintex_UltraScale_Gth::DeviceAc()
{
    return &m_ac; // the channel PLL's limits take no package or speed grade
}

void CPll_Kintex_UltraScale_Gth::VcoRange(quint64 *min, quint64 *max) const
{
    *min = GigaLimit("2.0");
    *max = GigaLimit(HasDigit(SpeedGrade(), '1') ? "4.25" : "6.25");
}

void CPll_Kintex_UltraScale_Gth::LineRateRange(quint64 *min, quint64 *max, int outDiv) const
{
    const QString grade = SpeedGrade();
    // A voltage other than 900, 950 or 1000 mV, or 950 mV with neither digit in the grade, leaves
    // row null. The call below then passes no minima either, so both outputs are 0.
    const char *const *row = nullptr;
    switch (CoreVoltage()) {
    case 950:
        row = HasDigit(grade, '2') ? CpllWide : HasDigit(grade, '1') ? CpllNarrow : nullptr;
        break;
    case 1000:
        row = CpllWide;
        break;
    case 900:
        row = CpllNarrow;
        break;
    default:
        break;
    }
    SetRange(min, max, outDiv, row ? CpllMin : nullptr, row);
}
