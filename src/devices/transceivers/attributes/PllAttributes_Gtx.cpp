/*
 * Adds the GTX clock-recovery setting to the shared GTX/GTH codes, as words looked up in its own
 * table and as a VHDL literal.
 */
#include "devices/transceivers/attributes/PllAttributes_Gtx.h"

PllAttributes_Gtx::PllAttributes_Gtx(CfgDBLinkSettings *linkSettings,
                                     const QString &switchFile)
    : PllAttributes_GtxGth(linkSettings, switchFile)
{
}

bool PllAttributes_Gtx::Compute(const PllSettings &s)
{
    const bool complete = PllAttributes_GtxGth::Compute(s);
    // Chosen by rate alone, even when the codes are incomplete; exactly 800 takes the first
    // literal.
    RxCdrCfgText = DownstreamRateMbps >= 800.0 ? QStringLiteral("x\"03000023ff40100020\"")
                                               : QStringLiteral("x\"03000023ff40080020\"");
    return complete;
}

bool PllAttributes_Gtx::ComputeRxCdr(const PllSettings &s)
{
    return LookUpRxCdr(m_cdrTable, s, RxCdrWords, CdrWordCount);
}
