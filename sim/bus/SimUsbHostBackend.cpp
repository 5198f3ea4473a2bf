/*
 * Hands out device objects that share one simulated bus, with that same bus as their device
 * source.
 */
#include "sim/bus/SimUsbHostBackend.h"

#include "sim/bus/SimBus.h"
#include "sim/bus/SimUsbHost.h"

SimUsbHostBackend::SimUsbHostBackend(std::shared_ptr<SimBus> bus) : m_bus(std::move(bus)) {}

SimUsbHostBackend::~SimUsbHostBackend() = default;

std::unique_ptr<UsbHost> SimUsbHostBackend::CreateDevice()
{
    return std::make_unique<SimUsbHost>(m_bus);
}

UsbDeviceSource *SimUsbHostBackend::DeviceSource()
{
    // The pointer is borrowed; the backend keeps its share of the bus.
    return m_bus.get();
}
