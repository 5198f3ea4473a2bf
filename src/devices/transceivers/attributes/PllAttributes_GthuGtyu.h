#pragma once

#include "devices/transceivers/pll/PllAttributes.h"

// The attribute codes of the UltraScale and UltraScale+ GTH and GTY.
class PllAttributes_GthuGtyu : public PllAttributes
{
public:
    using PllAttributes::PllAttributes;

    bool Compute(const PllSettings &s) override;

    quint16 QpllRefClkDivCode = 0;
    quint16 QpllFbDiv = 0;
    quint16 RxClk25DivCode = 0;
    quint16 CpllRefClkDivCode = 0;
    quint16 CpllFbDiv45Code = 0;
    quint16 CpllFbDivCode = 0;
    quint16 TxClk25DivCode = 0;
    quint16 TxOutDivCode = 0;
    quint16 RxOutDivCode = 0;
};
