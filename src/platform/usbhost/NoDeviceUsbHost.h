#pragma once

#include "platform/usbhost/UsbHost.h"

// The device object of a bus without devices: nothing opens, no transfer moves a byte.
class NoDeviceUsbHost : public UsbHost
{
public:
    int DeviceCount() override;
    int Open(quint8 index) override;
    void Close() override;
    bool Transfer(Endpoint endpoint, quint8 *buffer, int *length) override;
    void Abort(Endpoint endpoint) override;
    int FirmwareToRam(quint8 index, const QByteArray &path) override;
    int FirmwareToFlash(quint8 index, const QByteArray &path) override;
};
