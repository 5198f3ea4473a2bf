/*
 * Uses the GTX quad limits shared with the Kintex-7, by QPLL number and speed grade.
 */
#include "devices/transceivers/series7/QPll_Virtex7_Gtx.h"

#include "devices/transceivers/series7/Series7Limits.h"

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
    Series7Limits::GtxQuadVcoRange(QpllNumber(), SpeedGrade(), min, max);
}

void QPll_Virtex7_Gtx::LineRateRange(quint64 *min, quint64 *max, int outDiv) const
{
    // The true stands for a flip-chip package, so divider 1 reaches 8.0 Gb/s on number 1 and is
    // open on number 2 for grades 2 and 3.
    Series7Limits::GtxQuadLineRateRange(QpllNumber(), SpeedGrade(), true, min, max, outDiv);
}
