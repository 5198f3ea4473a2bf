/*
 * Supplies the Arria 10 VCO and line-rate limits; the constructor fills the counter lists of
 * PllAlt.
 */
#include "devices/transceivers/zevod/fPll_Arria10.h"

#include "devices/transceivers/pll/LimitText.h"

fPll_Arria10::fPll_Arria10(CfgDBLinkSettings *linkSettings)
    : PllAlt(linkSettings)
{
    FillCounters();
}

void fPll_Arria10::VcoRange(quint64 *min, quint64 *max) const
{
    SetGigaRange(min, max, "6.0", "14.025");
}

void fPll_Arria10::LineRateRange(quint64 *min, quint64 *max, int /*outDiv*/) const
{
    // The output divider does not change these limits.
    SetGigaRange(min, max, "1.0", "12.5");
}
