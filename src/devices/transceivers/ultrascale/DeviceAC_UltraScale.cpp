/*
 * Returns a fixed reference-clock window that depends on neither the package nor the speed grade.
 */
#include "devices/transceivers/ultrascale/DeviceAC_UltraScale.h"

#include "devices/transceivers/pll/LimitText.h"

quint64 DeviceAC_UltraScale::MaxRefClock() const
{
    return MegaLimit("650");
}

quint64 DeviceAC_UltraScale::MinRefClock() const
{
    return MegaLimit("60");
}
