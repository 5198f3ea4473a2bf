#pragma once

#include "devices/transceivers/pll/PllAttributes.h"

// The attribute codes shared by the 7-series GTX and GTH.
class PllAttributes_GtxGth : public PllAttributes
{
public:
    // Reads the link width switch ("LinkWidth") from the switch file: DbgCfg.ini beside the program
    // unless another file is named.
    explicit PllAttributes_GtxGth(CfgDBLinkSettings *linkSettings,
                                  const QString &switchFile = QString());

    bool Compute(const PllSettings &s) override;
    // Looks the receiver clock-recovery words up; false when no row matches (the words stay 0).
    virtual bool ComputeRxCdr(const PllSettings &s) = 0;

    quint16 QpllRefClkDivCode = 0;
    quint16 QpllCfgLow = 0;
    quint16 QpllCfgHigh = 0;
    quint16 QpllFbDivCode = 0;
    quint16 QpllFbDivRatio = 0;
    quint16 RxClk25DivCode = 0;
    quint16 CpllRefClkDivCode = 0;
    quint16 CpllFbDiv45Code = 0;
    quint16 CpllFbDivCode = 0;
    quint16 TxClk25DivCode = 0;
    quint16 TxOutDivCode = 0;
    quint16 RxOutDivCode = 0;
    quint16 RxIntDataWidth = 0;
    quint16 DataWidthCode = 0;
    bool WideLink = false;

protected:
    // The receiver clock-recovery row of the settings in the table, split into words.
    static bool LookUpRxCdr(const RxCdrProbe &table, const PllSettings &s, quint16 *words,
                            int count);
};
