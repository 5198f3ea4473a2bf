#include "devices/transceivers/series7/CPll_Kintex7.h"

#include "devices/transceivers/pll/LimitText.h"

CPll_Kintex7::CPll_Kintex7(CfgDBLinkSettings *linkSettings)
    : CPll(linkSettings)
    , m_attributes(linkSettings)
{
}

DeviceAC *CPll_Kintex7::DeviceAc()
{
    m_ac.Set(Package(), SpeedGrade());
    return &m_ac;
}

void CPll_Kintex7::LineRateRange(quint64 *min, quint64 *max, int outDiv) const
{
    SetRangeForDiv(min, max, outDiv,
                   {{1, "3.2", "6.6"}, {2, "1.6", "3.3"}, {4, "0.8", "1.65"}, {8, "0.5", "0.825"}});
}
