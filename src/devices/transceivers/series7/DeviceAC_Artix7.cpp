/*
 * Answers with fixed reference-clock limits, given as MHz text, whatever the speed grade.
 */
#include "devices/transceivers/series7/DeviceAC_Artix7.h"

#include "devices/transceivers/pll/LimitText.h"

quint64 DeviceAC_Artix7::MaxRefClock() const
{
    return MegaLimit("660");
}

quint64 DeviceAC_Artix7::MinRefClock() const
{
    return MegaLimit("60");
}
