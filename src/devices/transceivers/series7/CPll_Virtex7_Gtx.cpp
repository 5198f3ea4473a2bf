#include "devices/transceivers/series7/CPll_Virtex7_Gtx.h"

#include "devices/transceivers/pll/LimitText.h"

CPll_Virtex7_Gtx::CPll_Virtex7_Gtx(CfgDBLinkSettings *linkSettings)
    : CPll(linkSettings)
    , m_attributes(linkSettings)
{
}

DeviceAC *CPll_Virtex7_Gtx::DeviceAc()
{
    m_ac.Set(Package(), SpeedGrade());
    return &m_ac;
}

void CPll_Virtex7_Gtx::LineRateRange(quint64 *min, quint64 *max, int outDiv) const
{
    SetRangeForDiv(min, max, outDiv,
                   {{1, "3.2", "6.6"}, {2, "1.6", "3.3"}, {4, "0.8", "1.65"}, {8, "0.5", "0.825"}});
}
