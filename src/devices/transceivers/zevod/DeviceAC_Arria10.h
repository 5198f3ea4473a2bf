#pragma once

#include "devices/transceivers/pll/DeviceAC.h"

// Reference-clock limits of the Arria 10 fPLL: 30 MHz to 800 MHz.
class DeviceAC_Arria10 : public DeviceAC
{
public:
    quint64 MaxRefClock() const override;
    quint64 MinRefClock() const override;
};
