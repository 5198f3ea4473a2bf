#include "devices/transceivers/series7/QPll_Virtex7_Gtx.h"

#include "devices/transceivers/pll/LimitText.h"

QPll_Virtex7_Gtx::QPll_Virtex7_Gtx(CfgDBLinkSettings *linkSettings)
    : QPll(linkSettings)
    , m_attributes(linkSettings)
{
}

DeviceAC *QPll_Virtex7_Gtx::DeviceAc()
{
    m_ac.Set(Package(), SpeedGrade());
    return &m_ac;
}

void QPll_Virtex7_Gtx::VcoRange(quint64 *min, quint64 *max) const
{
    const QString grade = SpeedGrade();
    *min = *max = 0;
    if (QpllNumber() == 1)
        SetGigaRange(min, max, "5.93", "8.0");
    else if (QpllNumber() == 2 && HasDigit(grade, '3'))
        SetGigaRange(min, max, "9.8", "12.5");
    else if (QpllNumber() == 2 && HasDigit(grade, '2'))
        SetGigaRange(min, max, "9.8", "10.3125");
}

void QPll_Virtex7_Gtx::LineRateRange(quint64 *min, quint64 *max, int outDiv) const
{
    const QString grade = SpeedGrade();
    *min = *max = 0;
    if (QpllNumber() == 1) {
        SetRangeForDiv(min, max, outDiv,
                       {{1, "5.93", "8.0"}, {2, "2.965", "4.0"}, {4, "1.4825", "2.0"},
                        {8, "0.74125", "1.0"}});
    } else if (QpllNumber() == 2 && HasDigit(grade, '3')) {
        SetRangeForDiv(min, max, outDiv,
                       {{1, "9.8", "12.5"}, {2, "4.9", "6.25"}, {4, "2.45", "3.125"},
                        {8, "1.225", "1.5625"}, {16, "0.6125", "0.78125"}});
    } else if (QpllNumber() == 2 && HasDigit(grade, '2')) {
        SetRangeForDiv(min, max, outDiv,
                       {{1, "9.8", "10.3125"}, {2, "4.9", "5.15625"}, {4, "2.45", "2.578125"},
                        {8, "1.225", "1.2890625"}, {16, "0.6125", "0.64453125"}});
    }
}
