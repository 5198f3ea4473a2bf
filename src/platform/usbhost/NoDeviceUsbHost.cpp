/*
 * Stands in for a USB device on an empty bus: opening reports NoSuchDevice, firmware loads report
 * NotOpen, and transfers fail at once with a length of 0.
 */
#include "platform/usbhost/NoDeviceUsbHost.h"

int NoDeviceUsbHost::DeviceCount()
{
    return 0;
}

int NoDeviceUsbHost::Open(quint8)
{
    return NoSuchDevice;
}

void NoDeviceUsbHost::Close() {}

bool NoDeviceUsbHost::Transfer(Endpoint, quint8 *, int *length)
{
    if (length)
        *length = 0;
    return false;
}

void NoDeviceUsbHost::Abort(Endpoint) {}

int NoDeviceUsbHost::FirmwareToRam(quint8, const QByteArray &)
{
    return NotOpen;
}

int NoDeviceUsbHost::FirmwareToFlash(quint8, const QByteArray &)
{
    return NotOpen;
}
