/*
 * Gives the channel PLL the Kintex-7 clock limits and the line-rate table shared across series 7.
 */
#include "devices/transceivers/series7/CPll_Kintex7.h"

#include "devices/transceivers/series7/Series7Limits.h"

CPll_Kintex7::CPll_Kintex7(CfgDBLinkSettings *linkSettings)
    : CPll(linkSettings)
    , m_attributes(linkSettings)
{
}

DeviceAC *CPll_Kintex7::DeviceAc()
{
    // Passed again on each call, so the limits follow what this PLL reports now.
    m_ac.Set(Package(), SpeedGrade());
    return &m_ac;
}

void CPll_Kintex7::LineRateRange(quint64 *min, quint64 *max, int outDiv) const
{
    Series7Limits::FullLineRateRange(min, max, outDiv);
}
