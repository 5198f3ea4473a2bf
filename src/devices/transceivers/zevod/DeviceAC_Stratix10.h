#pragma once

#include "devices/transceivers/pll/DeviceAC.h"

// Reference-clock limits of the Stratix 10 fPLL: 29 MHz to 800 MHz.
class DeviceAC_Stratix10 : public DeviceAC
{
public:
    quint64 MaxRefClock() const override;
    quint64 MinRefClock() const override;
};
