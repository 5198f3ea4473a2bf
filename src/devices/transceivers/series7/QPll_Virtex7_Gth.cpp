/*
 * Holds the Virtex-7 GTH quad PLL limits, with the QPLL number selecting the lower or upper VCO
 * band and the speed grade its width. Both range methods start from zero, which is what remains
 * when no branch fits, and they must agree on the bands, since a divider set has to pass both
 * checks.
 */
#include "devices/transceivers/series7/QPll_Virtex7_Gth.h"

#include "devices/transceivers/pll/LimitText.h"

QPll_Virtex7_Gth::QPll_Virtex7_Gth(CfgDBLinkSettings *linkSettings)
    : QPll(linkSettings)
    , m_attributes(linkSettings)
{
}

DeviceAC *QPll_Virtex7_Gth::DeviceAc()
{
    m_ac.Set(Package(), SpeedGrade());
    return &m_ac;
}

void QPll_Virtex7_Gth::VcoRange(quint64 *min, quint64 *max) const
{
    const QString grade = SpeedGrade();
    *min = *max = 0;
    // Grade 1 has only the lower band, so number 2 leaves both ends at zero for it.
    if (QpllNumber() == 1) {
        if (HasDigit(grade, '3') || HasDigit(grade, '2'))
            SetGigaRange(min, max, "8.0", "11.85");
        else if (HasDigit(grade, '1'))
            SetGigaRange(min, max, "8.0", "8.5");
    } else if (QpllNumber() == 2) {
        if (HasDigit(grade, '3'))
            SetGigaRange(min, max, "11.85", "13.1");
        else if (HasDigit(grade, '2'))
            SetGigaRange(min, max, "11.85", "12.5");
    }
}

void QPll_Virtex7_Gth::LineRateRange(quint64 *min, quint64 *max, int outDiv) const
{
    const QString grade = SpeedGrade();
    *min = *max = 0;
    // With the VCO factor of 2 from QPll, the line rate is the VCO over the output divider: 10 GHz
    // over 4 gives 2.5 Gb/s, inside 2.0 to 2.9625. Grade 2 is held to 11.3 Gb/s at divider 1,
    // though its VCO may run to 11.85 GHz.
    if (QpllNumber() == 1) {
        if (HasDigit(grade, '3'))
            SetRangeForDiv(min, max, outDiv,
                           {{1, "8.0", "11.85"}, {2, "4.0", "5.925"}, {4, "2.0", "2.9625"},
                            {8, "1.0", "1.48125"}, {16, "0.5", "0.740625"}});
        else if (HasDigit(grade, '2'))
            SetRangeForDiv(min, max, outDiv,
                           {{1, "8.0", "11.3"}, {2, "4.0", "5.925"}, {4, "2.0", "2.9625"},
                            {8, "1.0", "1.48125"}, {16, "0.5", "0.740625"}});
        else if (HasDigit(grade, '1'))
            SetRangeForDiv(min, max, outDiv,
                           {{1, "8.0", "8.5"}, {2, "4.0", "4.25"}, {4, "2.0", "2.125"},
                            {8, "1.0", "1.0625"}, {16, "0.5", "0.53125"}});
    } else if (QpllNumber() == 2) {
        // Only grade 3 has an entry for divider 1 here; grade 2 uses the upper band from divider 2
        // on, up to 6.25 Gb/s.
        if (HasDigit(grade, '3'))
            SetRangeForDiv(min, max, outDiv,
                           {{1, "11.85", "13.1"}, {2, "5.925", "6.55"}, {4, "2.9625", "3.275"},
                            {8, "1.48125", "1.63"}, {16, "0.740625", "0.81875"}});
        else if (HasDigit(grade, '2'))
            SetRangeForDiv(min, max, outDiv,
                           {{2, "5.925", "6.25"}, {4, "2.9625", "3.125"}, {8, "1.48125", "1.5625"},
                            {16, "0.740625", "0.78125"}});
    }
}
