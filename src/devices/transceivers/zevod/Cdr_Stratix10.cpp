/*
 * Lists Stratix10 receiver line rates from its fPLL's counters; the supply voltage plays no part
 * here, so the maximum stays as set.
 */
#include "devices/transceivers/zevod/Cdr_Stratix10.h"

#include "devices/transceivers/zevod/fPll_Stratix10.h"

Cdr_Stratix10::Cdr_Stratix10(CfgDBLinkSettings *linkSettings)
    : Cdr(linkSettings)
{
    SetBaseRange(Q_UINT64_C(1600000000));
    SetMaxLineRate(Q_UINT64_C(12500000000));
}

QList<quint64> Cdr_Stratix10::LineRates()
{
    const fPll_Stratix10 pll(LinkSettings());
    return RatesFrom(pll);
}
