/*
 * Holds the GTP codes as plain fields that Compute fills; they are 0 before the first call, and a
 * code whose divider lookup fails is 0 after it.
 */
#pragma once

#include "devices/transceivers/pll/PllAttributes.h"

// The Artix-7 GTP attribute codes.
class PllAttributes_Gtp : public PllAttributes
{
public:
    using PllAttributes::PllAttributes;

    bool Compute(const PllSettings &s) override;

    quint16 PllRefClkDivCode = 0;
    quint16 PllCfgLow = 0;
    quint16 PllCfgHigh = 0;
    quint16 PllFbDiv45Code = 0;
    quint16 PllFbDivCode = 0;
    quint16 RxClk25DivCode = 0;
    quint16 TxClk25DivCode = 0;
    quint16 TxOutDivCode = 0;
    quint16 RxOutDivCode = 0;
};
