/*
 * Supplies the reference-clock bounds that PllAlt picks for an Arria 10 FPGA.
 */
#include "devices/transceivers/zevod/DeviceAC_Arria10.h"

#include "devices/transceivers/pll/LimitText.h"

quint64 DeviceAC_Arria10::MaxRefClock() const
{
    return MegaLimit("800");
}

quint64 DeviceAC_Arria10::MinRefClock() const
{
    return MegaLimit("30");
}
