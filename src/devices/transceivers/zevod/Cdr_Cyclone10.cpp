/*
 * Lists Cyclone10 receiver line rates from its fPLL's counters.
 */
#include "devices/transceivers/zevod/Cdr_Cyclone10.h"

#include "devices/transceivers/zevod/fPll_Cyclone10.h"

Cdr_Cyclone10::Cdr_Cyclone10(CfgDBLinkSettings *linkSettings)
    : Cdr(linkSettings)
{
    SetBaseRange(Q_UINT64_C(1600000000));
    SetMaxLineRate(Q_UINT64_C(12500000000));
}

QList<quint64> Cdr_Cyclone10::LineRates()
{
    // Must come before RatesFrom, which reads the clamped maximum.
    ClampToSupply();
    const fPll_Cyclone10 pll(LinkSettings());
    return RatesFrom(pll);
}
