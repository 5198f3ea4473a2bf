#pragma once

#include "devices/transceivers/pll/DeviceAC.h"

// Reference-clock limits of the UltraScale transceivers: 60 MHz to 650 MHz.
class DeviceAC_UltraScale : public DeviceAC
{
public:
    quint64 MaxRefClock() const override;
    quint64 MinRefClock() const override;
};
