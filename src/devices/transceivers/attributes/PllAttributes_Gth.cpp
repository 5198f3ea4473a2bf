/*
 * Adds the GTH clock-recovery setting to the shared GTX/GTH codes, as words looked up in its own
 * table and as a VHDL literal.
 */
#include "devices/transceivers/attributes/PllAttributes_Gth.h"

PllAttributes_Gth::PllAttributes_Gth(CfgDBLinkSettings *linkSettings,
                                     const QString &switchFile)
    : PllAttributes_GtxGth(linkSettings, switchFile)
{
}

bool PllAttributes_Gth::Compute(const PllSettings &s)
{
    const bool complete = PllAttributes_GtxGth::Compute(s);
    // Chosen by rate alone, even when the codes are incomplete; exactly 800 takes the first
    // literal.
    RxCdrCfgText = DownstreamRateMbps >= 800.0 ? QStringLiteral("x\"0002007FE0800C2200018\"")
                                               : QStringLiteral("x\"0002007FE0400C2200018\"");
    return complete;
}

bool PllAttributes_Gth::ComputeRxCdr(const PllSettings &s)
{
    return LookUpRxCdr(m_cdrTable, s, RxCdrWords, CdrWordCount);
}
