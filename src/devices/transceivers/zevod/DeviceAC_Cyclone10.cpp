/*
 * Holds a Cyclone 10 reference clock to 30 MHz through 800 MHz.
 */
#include "devices/transceivers/zevod/DeviceAC_Cyclone10.h"

#include "devices/transceivers/pll/LimitText.h"

quint64 DeviceAC_Cyclone10::MaxRefClock() const
{
    return MegaLimit("800");
}

quint64 DeviceAC_Cyclone10::MinRefClock() const
{
    return MegaLimit("30");
}
