#pragma once

#include "devices/transceivers/pll/DeviceAC.h"

// Reference-clock limits of the Kintex-7 GTX: 60 MHz to 700 MHz (-3) or 670 MHz.
class DeviceAC_Kintex7 : public DeviceAC
{
public:
    quint64 MaxRefClock() const override;
    quint64 MinRefClock() const override;
};
