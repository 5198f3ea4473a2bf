/*
 * Holds the settings shared by the PLL classes and tests values against the limits that subclasses
 * supply.
 */
#include "devices/transceivers/pll/Pll.h"

#include "devices/transceivers/pll/DeviceAC.h"

Pll::Pll(CfgDBLinkSettings *linkSettings)
    : m_linkSettings(linkSettings)
{
}

Pll::~Pll() = default;

bool Pll::IsVcoInRange(quint64 vco) const
{
    quint64 min = 0;
    quint64 max = 0;
    VcoRange(&min, &max);
    // Both limits count as inside; a range of 0 to 0 admits just 0.
    return min <= vco && vco <= max;
}

bool Pll::IsLineRateInRange(quint64 rate, int outDiv) const
{
    quint64 min = 0;
    quint64 max = 0;
    LineRateRange(&min, &max, outDiv);
    return min <= rate && rate <= max;
}

bool Pll::IsRefClockInRange(quint64 refClk)
{
    DeviceAC *ac = DeviceAc();
    return ac && ac->MinRefClock() <= refClk && refClk <= ac->MaxRefClock();
}
