#pragma once

#include "probe/usb/DeviceInfo.h"

#include <QtGlobal>

// Reads a newly plugged multi-device probe's parameter block for the shared probe table, through a
// temporary probe connection of its own: open, initialise, read, close; up to three attempts.
class ProbeParameterReader
{
public:
    static constexpr int Attempts = 3;

    // Serial text, name, lanes and maximum line rate into the info; false when no attempt read them.
    static bool Read(qint32 deviceId, DeviceInfo *info);
};
