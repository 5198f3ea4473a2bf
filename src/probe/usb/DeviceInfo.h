/*
 * Holds one probe's details and claim state as plain values, detached from the shared memory.
 * Equality covers all eight fields, so a change of InUse or OwnerPid alone already makes two
 * copies differ.
 */
#pragma once

#include <QString>

// One entry of the shared probe table as the connection dialog uses it.
class DeviceInfo
{
public:
    bool operator==(const DeviceInfo &other) const
    {
        return Serial == other.Serial && Name == other.Name && MultiDevice == other.MultiDevice
               && NrOfLanes == other.NrOfLanes && MaxLineRate == other.MaxLineRate && DeviceId == other.DeviceId
               && InUse == other.InUse && OwnerPid == other.OwnerPid;
    }
    bool operator!=(const DeviceInfo &other) const { return !(*this == other); }

    QString Serial;
    QString Name;
    bool MultiDevice = false;
    quint8 NrOfLanes = 0;
    qint32 MaxLineRate = 0;
    qint32 DeviceId = 0;
    bool InUse = false;
    qint64 OwnerPid = 0;
};
