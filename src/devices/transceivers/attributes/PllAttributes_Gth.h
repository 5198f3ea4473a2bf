#pragma once

#include "devices/transceivers/attributes/PllAttributes_GtxGth.h"
#include "devices/transceivers/cdr/RxCdrProbe_Gth.h"

// The 7-series Gth attribute codes, with the receiver clock-recovery setting (83 bits).
class PllAttributes_Gth : public PllAttributes_GtxGth
{
public:
    static constexpr int CdrWordCount = 6;

    explicit PllAttributes_Gth(CfgDBLinkSettings *linkSettings,
                               const QString &switchFile = QString());

    bool Compute(const PllSettings &s) override;
    RxCdrProbe *CdrTable() override { return &m_cdrTable; }
    bool ComputeRxCdr(const PllSettings &s) override;

    quint16 RxCdrWords[CdrWordCount] = {};
    // The clock-recovery setting of the generated core, as a VHDL hex literal.
    QString RxCdrCfgText;

private:
    RxCdrProbe_Gth m_cdrTable;
};
