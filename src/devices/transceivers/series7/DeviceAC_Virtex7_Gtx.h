#pragma once

#include "devices/transceivers/pll/DeviceAC.h"

// Reference-clock limits of the Virtex-7 GTX: 60 MHz to 700 MHz (-3) or 670 MHz.
class DeviceAC_Virtex7_Gtx : public DeviceAC
{
public:
    quint64 MaxRefClock() const override;
    quint64 MinRefClock() const override;
};
