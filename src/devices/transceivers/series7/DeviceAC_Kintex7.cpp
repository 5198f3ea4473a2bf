/*
 * Picks the upper reference-clock limit by speed grade; the lower one is fixed.
 */
#include "devices/transceivers/series7/DeviceAC_Kintex7.h"

#include "devices/transceivers/pll/LimitText.h"

quint64 DeviceAC_Kintex7::MaxRefClock() const
{
    return MegaLimit(HasDigit(SpeedGrade(), '3') ? "700" : "670");
}

quint64 DeviceAC_Kintex7::MinRefClock() const
{
    return MegaLimit("60");
}
