#pragma once

#include <QtGlobal>

class QIODevice;

// Every write of a database file goes through here. A write the disk takes only in part is
// followed by one for the rest, which fails with the system's reason for the device to tell ("No
// space left on device", "File too large"), where the short write alone gave none.
class DeviceWrite
{
public:
    // Writes all length bytes; false at the first write that took nothing (the device's
    // errorString then says why).
    static bool All(QIODevice &device, const void *bytes, qint64 length);
};
