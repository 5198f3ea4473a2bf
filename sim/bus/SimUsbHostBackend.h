/*
 * Ties the USB host interface to one shared bus, which is fixed at construction and passed on to
 * the device objects it creates.
 */
#pragma once

#include "platform/usbhost/UsbHostBackend.h"

class SimBus;

// The USB host backend of a simulated bus.
class SimUsbHostBackend : public UsbHostBackend
{
public:
    explicit SimUsbHostBackend(std::shared_ptr<SimBus> bus);
    ~SimUsbHostBackend() override;

    std::unique_ptr<UsbHost> CreateDevice() override;
    UsbDeviceSource *DeviceSource() override;

    const std::shared_ptr<SimBus> &Bus() const { return m_bus; }

private:
    const std::shared_ptr<SimBus> m_bus;
};
