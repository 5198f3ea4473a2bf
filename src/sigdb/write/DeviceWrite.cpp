/*
 * Repeats the write from where the device stopped until all bytes are taken; a length of zero
 * succeeds without touching the device.
 */
#include "sigdb/write/DeviceWrite.h"

#include <QIODevice>

bool DeviceWrite::All(QIODevice &device, const void *bytes, qint64 length)
{
    const char *from = static_cast<const char *>(bytes);
    for (qint64 done = 0; done < length;) {
        const qint64 written = device.write(from + done, length - done);
        // Zero counts as failure too, since retrying without progress could loop forever.
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}
