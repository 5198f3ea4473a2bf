/*
 * Supplies the Stratix 10 bounds, whose lower end is 29 MHz.
 */
#include "devices/transceivers/zevod/DeviceAC_Stratix10.h"

#include "devices/transceivers/pll/LimitText.h"

quint64 DeviceAC_Stratix10::MaxRefClock() const
{
    return MegaLimit("800");
}

quint64 DeviceAC_Stratix10::MinRefClock() const
{
    return MegaLimit("29");
}
