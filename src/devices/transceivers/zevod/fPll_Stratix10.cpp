/*
 * Gives PllAlt its Stratix 10 limits and fills the counter lists its searches walk.
 */
#include "devices/transceivers/zevod/fPll_Stratix10.h"

#include "devices/transceivers/pll/LimitText.h"

fPll_Stratix10::fPll_Stratix10(CfgDBLinkSettings *linkSettings)
    : PllAlt(linkSettings)
{
    FillCounters();
}

void fPll_Stratix10::VcoRange(quint64 *min, quint64 *max) const
{
    SetGigaRange(min, max, "6.0", "12.5");
}

void fPll_Stratix10::LineRateRange(quint64 *min, quint64 *max, int /*outDiv*/) const
{
    // These limits are the same whatever the output divider.
    SetGigaRange(min, max, "1.0", "17.4");
}
