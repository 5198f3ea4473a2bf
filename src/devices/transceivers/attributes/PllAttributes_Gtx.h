#pragma once

#include "devices/transceivers/attributes/PllAttributes_GtxGth.h"
#include "devices/transceivers/cdr/RxCdrProbe_Gtx.h"

// The 7-series Gtx attribute codes, with the receiver clock-recovery setting (72 bits).
class PllAttributes_Gtx : public PllAttributes_GtxGth
{
public:
    static constexpr int CdrWordCount = 5;

    explicit PllAttributes_Gtx(CfgDBLinkSettings *linkSettings,
                               const QString &switchFile = QString());

    bool Compute(const PllSettings &s) override;
    RxCdrProbe *CdrTable() override { return &m_cdrTable; }
    bool ComputeRxCdr(const PllSettings &s) override;

    quint16 RxCdrWords[CdrWordCount] = {};
    // The clock-recovery setting of the generated core, as a VHDL hex literal.
    QString RxCdrCfgText;

private:
    RxCdrProbe_Gtx m_cdrTable;
};
