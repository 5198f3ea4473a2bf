#pragma once

#include "devices/transceivers/pll/DeviceAC.h"

// Reference-clock limits of the Artix-7 GTP: 60 MHz to 660 MHz.
class DeviceAC_Artix7 : public DeviceAC
{
public:
    quint64 MaxRefClock() const override;
    quint64 MinRefClock() const override;
};
