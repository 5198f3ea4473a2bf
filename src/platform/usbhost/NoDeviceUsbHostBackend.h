#pragma once

#include "platform/usbhost/UsbDeviceSource.h"
#include "platform/usbhost/UsbHostBackend.h"

// The backend in place when none is installed: a bus on which no probe is ever present.
class NoDeviceUsbHostBackend : public UsbHostBackend
{
public:
    std::unique_ptr<UsbHost> CreateDevice() override;
    UsbDeviceSource *DeviceSource() override;

private:
    UsbDeviceSource m_source;
};
