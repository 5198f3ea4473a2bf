/*
 * Supplies the Cyclone 10 limits to PllAlt, whose counter lists start empty and are filled here on
 * construction.
 */
#include "devices/transceivers/zevod/fPll_Cyclone10.h"

#include "devices/transceivers/pll/LimitText.h"

fPll_Cyclone10::fPll_Cyclone10(CfgDBLinkSettings *linkSettings)
    : PllAlt(linkSettings)
{
    FillCounters();
}

void fPll_Cyclone10::VcoRange(quint64 *min, quint64 *max) const
{
    SetGigaRange(min, max, "6.0", "15.5");
}

void fPll_Cyclone10::LineRateRange(quint64 *min, quint64 *max, int /*outDiv*/) const
{
    // The same range holds for every output divider.
    SetGigaRange(min, max, "1.0", "12.5");
}
