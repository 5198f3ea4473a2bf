#include "devices/transceivers/series7/QPll_Artix7.h"

#include "devices/transceivers/pll/LimitText.h"

QPll_Artix7::QPll_Artix7(CfgDBLinkSettings *linkSettings)
    : QPll(linkSettings)
    , m_attributes(linkSettings)
{
}

DeviceAC *QPll_Artix7::DeviceAc()
{
    m_ac.Set(Package(), SpeedGrade());
    return &m_ac;
}

void QPll_Artix7::VcoRange(quint64 *min, quint64 *max) const
{
    SetGigaRange(min, max, "1.6", "3.3");
}

void QPll_Artix7::LineRateRange(quint64 *min, quint64 *max, int outDiv) const
{
    const QString grade = SpeedGrade();
    if (CoreVoltage() == 900) {
        SetRangeForDiv(min, max, outDiv,
                       {{1, "3.2", "3.75"}, {2, "1.6", "3.2"}, {4, "0.8", "1.6"}, {8, "0.5", "0.8"}});
    } else if (HasDigit(grade, '3') || HasDigit(grade, '2')) {
        SetRangeForDiv(min, max, outDiv,
                       {{1, "3.2", "6.6"}, {2, "1.6", "3.3"}, {4, "0.8", "1.65"}, {8, "0.5", "0.825"}});
    } else if (HasDigit(grade, '1')) {
        SetRangeForDiv(min, max, outDiv,
                       {{1, "3.2", "3.75"}, {2, "1.6", "3.2"}, {4, "0.8", "1.6"}, {8, "0.5", "0.8"}});
    } else {
        *min = *max = 0;
    }
}
