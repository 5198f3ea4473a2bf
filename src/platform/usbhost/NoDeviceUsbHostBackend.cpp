/*
 * Hands out a new deviceless host per call, owned by the caller, while the device source remains a
 * member of the backend.
 */
#include "platform/usbhost/NoDeviceUsbHostBackend.h"

#include "platform/usbhost/NoDeviceUsbHost.h"

std::unique_ptr<UsbHost> NoDeviceUsbHostBackend::CreateDevice()
{
    return std::make_unique<NoDeviceUsbHost>();
}

UsbDeviceSource *NoDeviceUsbHostBackend::DeviceSource()
{
    return &m_source;
}
