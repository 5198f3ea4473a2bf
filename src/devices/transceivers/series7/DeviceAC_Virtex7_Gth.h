#pragma once

#include "devices/transceivers/pll/DeviceAC.h"

// Reference-clock limits of the Virtex-7 GTH: 60 MHz to 820 MHz.
class DeviceAC_Virtex7_Gth : public DeviceAC
{
public:
    quint64 MaxRefClock() const override;
    quint64 MinRefClock() const override;
};
