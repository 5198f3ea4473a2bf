/*
 * Answers with fixed reference-clock limits, given as MHz text, whatever the speed grade.
 */
#include "devices/transceivers/series7/DeviceAC_Virtex7_Gth.h"

#include "devices/transceivers/pll/LimitText.h"

quint64 DeviceAC_Virtex7_Gth::MaxRefClock() const
{
    return MegaLimit("820");
}

quint64 DeviceAC_Virtex7_Gth::MinRefClock() const
{
    return MegaLimit("60");
}
