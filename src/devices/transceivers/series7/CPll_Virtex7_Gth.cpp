/*
 * Supplies the Virtex-7 GTH channel PLL with its VCO band, its line-rate table by speed grade and
 * its reference-clock limits.
 */
#include "devices/transceivers/series7/CPll_Virtex7_Gth.h"

#include "devices/transceivers/pll/LimitText.h"

CPll_Virtex7_Gth::CPll_Virtex7_Gth(CfgDBLinkSettings *linkSettings)
    : CPll(linkSettings)
    , m_attributes(linkSettings)
{
}

DeviceAC *CPll_Virtex7_Gth::DeviceAc()
{
    m_ac.Set(Package(), SpeedGrade());
    return &m_ac;
}

void CPll_Virtex7_Gth::VcoRange(quint64 *min, quint64 *max) const
{
    SetGigaRange(min, max, "1.6", "5.16");
}

void CPll_Virtex7_Gth::LineRateRange(quint64 *min, quint64 *max, int outDiv) const
{
    const QString grade = SpeedGrade();
    // Grades 3 and 2 share one table. At divider 1 it reaches 10.3125 Gb/s, against 8.0 for grade
    // 1; a grade with none of these digits gets zero for both ends.
    if (HasDigit(grade, '3') || HasDigit(grade, '2')) {
        SetRangeForDiv(min, max, outDiv,
            {{1, "3.2", "10.3125"}, {2, "1.6", "5.16"}, {4, "0.8", "2.58"}, {8, "0.5", "1.29"}});
    } else if (HasDigit(grade, '1')) {
        SetRangeForDiv(min, max, outDiv,
            {{1, "3.2", "8.0"}, {2, "1.6", "4.0"}, {4, "0.8", "2.0"}, {8, "0.5", "1.0"}});
    } else {
        *min = *max = 0;
    }
}
