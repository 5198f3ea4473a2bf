/*
 * Gives the UltraScale+ GTH quad PLL limits. The minima come from the shared rows, and the maxima
 * from rows chosen by PLL number, speed grade and core voltage. The voltage starts at 900 mV,
 * which passes each threshold used here.
 */
#include "devices/transceivers/ultrascaleplus/QPll_Kintex_UltraScalePlus_Gth.h"

#include "devices/transceivers/pll/LimitText.h"

using namespace UltraScaleLimits;

QPll_Kintex_UltraScalePlus_Gth::QPll_Kintex_UltraScalePlus_Gth(CfgDBLinkSettings *linkSettings)
    : QPll_Kintex_UltraScale_Gth(linkSettings)
    , m_attributes(linkSettings)
{
    SetCoreVoltage(900);
}

DeviceAC *QPll_Kintex_UltraScalePlus_Gth::DeviceAc()
{
    // Copies the current package and grade at each call, so callers should fetch the object here
    // again after changing them.
    m_ac.Set(Package(), SpeedGrade());
    return &m_ac;
}

void QPll_Kintex_UltraScalePlus_Gth::VcoRange(quint64 *min, quint64 *max) const
{
    QuadVcoRange(QpllNumber(), min, max);
}

void QPll_Kintex_UltraScalePlus_Gth::LineRateRange(quint64 *min, quint64 *max, int outDiv) const
{
    static const char *const q0Top[5] = {"16.375", "8.1875", "4.0938", "2.0469", "1.0234"};
    static const char *const q0Mid1[5] = {"12.5", "8.15", "4.075", "2.0375", "1.0188"};
    static const char *const q0Mid2[5] = {"12.5", "8.1875", "4.0938", "2.0469", "1.0234"};
    static const char *const q0Low[5] = {"10.3125", "8.15", "4.075", "2.0375", "1.0188"};
    static const char *const q1Top[5] = {"13.0", "6.5", "3.25", "1.625", "0.8125"};
    const QString grade = SpeedGrade();
    if (QpllNumber() == 1) {
        const char *const *row = nullptr;
        // The order matters: a -2 part at 900 mV also passes the 720 mV test further down, so the
        // 850 mV cases must come first. At 720 mV the same part gets q0Mid2, 9.8 to 12.5 Gb/s at
        // divider 1. A -3 part gets the top row at any voltage.
        if (HasDigit(grade, '3') || (CoreVoltage() >= 850 && HasDigit(grade, '2')))
            row = q0Top;
        else if (CoreVoltage() >= 850 && HasDigit(grade, '1'))
            row = q0Mid1;
        else if (CoreVoltage() >= 720 && HasDigit(grade, '2'))
            row = q0Mid2;
        else if (CoreVoltage() >= 720 && HasDigit(grade, '1'))
            row = q0Low;
        SetRange(min, max, outDiv, Qpll0Min, row);
    } else if (QpllNumber() == 2) {
        // Affects only divider 1: 12.5 Gb/s for a -1 part from 850 mV or a -2 part from 720 mV,
        // else 10.3125. A -2 part from 850 mV also sets it, but the choice of q1Top below
        // overrides that.
        const bool high = (CoreVoltage() >= 850 && HasDigit(grade, '1'))
            || (CoreVoltage() >= 720 && HasDigit(grade, '2'));
        const char *const rest[5] = {high ? "12.5" : "10.3125", "6.5", "3.25", "1.625", "0.8125"};
        // May point at the local array rest, so row must not be kept beyond this call.
        const char *const *row
            = (HasDigit(grade, '3') || (CoreVoltage() >= 850 && HasDigit(grade, '2'))) ? q1Top
                                                                                       : rest;
        SetRange(min, max, outDiv, Qpll1Min, row);
    } else {
        *min = *max = 0;
    }
}
