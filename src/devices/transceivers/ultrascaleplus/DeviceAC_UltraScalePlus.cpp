/*
 * Returns a fixed reference-clock window, 60 to 650 MHz, whatever the package or speed grade.
 */
#include "devices/transceivers/ultrascaleplus/DeviceAC_UltraScalePlus.h"

#include "devices/transceivers/pll/LimitText.h"

quint64 DeviceAC_UltraScalePlus::MaxRefClock() const
{
    return MegaLimit("650");
}

quint64 DeviceAC_UltraScalePlus::MinRefClock() const
{
    return MegaLimit("60");
}
