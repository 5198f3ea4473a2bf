#pragma once

#include <QtGlobal>

#include <cstddef>

// One entry of the probe table shared between running instances: 56 bytes, little-endian, the
// layout every instance reads and writes in the shared segment.
struct DeviceTableEntry
{
    // Serial-number text, Latin-1, zero-filled (no terminating zero at 16 characters).
    char Serial[16];
    // Probe name, Latin-1, zero-filled (no terminating zero at 8 characters).
    char Name[8];
    // 1 for a product id 0x0502 device; only these carry serial, name, lanes and rate.
    quint8 MultiDevice;
    quint8 NrOfLanes;
    quint8 Reserved1[2];
    // Mbit/s, as the probe's parameter block gives it.
    qint32 MaxLineRate;
    // USB port number, the key of the entry.
    qint32 DeviceId;
    quint8 InUse;
    quint8 Reserved2[3];
    qint64 OwnerPid;
    quint8 Valid;
    quint8 Reserved3[7];
};

static_assert(sizeof(DeviceTableEntry) == 56, "shared table entries are 56 bytes");
static_assert(offsetof(DeviceTableEntry, MultiDevice) == 24, "shared table layout");
static_assert(offsetof(DeviceTableEntry, MaxLineRate) == 28, "shared table layout");
static_assert(offsetof(DeviceTableEntry, DeviceId) == 32, "shared table layout");
static_assert(offsetof(DeviceTableEntry, InUse) == 36, "shared table layout");
static_assert(offsetof(DeviceTableEntry, OwnerPid) == 40, "shared table layout");
static_assert(offsetof(DeviceTableEntry, Valid) == 48, "shared table layout");
