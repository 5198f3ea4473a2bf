/*
 * Gives the channel PLL the Virtex-7 GTX clock limits and the line-rate table shared across series
 * 7.
 */
#include "devices/transceivers/series7/CPll_Virtex7_Gtx.h"

#include "devices/transceivers/series7/Series7Limits.h"

CPll_Virtex7_Gtx::CPll_Virtex7_Gtx(CfgDBLinkSettings *linkSettings)
    : CPll(linkSettings)
    , m_attributes(linkSettings)
{
}

DeviceAC *CPll_Virtex7_Gtx::DeviceAc()
{
    // Passed again on each call, so the limits follow what this PLL reports now.
    m_ac.Set(Package(), SpeedGrade());
    return &m_ac;
}

void CPll_Virtex7_Gtx::LineRateRange(quint64 *min, quint64 *max, int outDiv) const
{
    Series7Limits::FullLineRateRange(min, max, outDiv);
}
