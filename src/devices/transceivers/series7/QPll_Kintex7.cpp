/*
 * Feeds the QPLL number, speed grade and package into the shared GTX quad limits.
 */
#include "devices/transceivers/series7/QPll_Kintex7.h"

#include "devices/transceivers/series7/Series7Limits.h"

QPll_Kintex7::QPll_Kintex7(CfgDBLinkSettings *linkSettings)
    : QPll(linkSettings)
    , m_attributes(linkSettings)
{
}

DeviceAC *QPll_Kintex7::DeviceAc()
{
    m_ac.Set(Package(), SpeedGrade());
    return &m_ac;
}

void QPll_Kintex7::VcoRange(quint64 *min, quint64 *max) const
{
    Series7Limits::GtxQuadVcoRange(QpllNumber(), SpeedGrade(), min, max);
}

void QPll_Kintex7::LineRateRange(quint64 *min, quint64 *max, int outDiv) const
{
    // The match is case-sensitive, so the package text must hold a lower-case "ff". Without it,
    // number 1 ends at 6.6 Gb/s and number 2 offers no range for divider 1.
    const bool flipChip = Package().contains(QLatin1String("ff"));
    Series7Limits::GtxQuadLineRateRange(QpllNumber(), SpeedGrade(), flipChip, min, max, outDiv);
}
