/*
 * Puts one multi-device probe on a new bus and installs a backend over that bus for the whole
 * process; uninstalling passes a null backend instead.
 */
#include "sim/SimBench.h"

#include "sim/SimBus.h"
#include "sim/SimProbe.h"
#include "sim/SimUsbHostBackend.h"

std::shared_ptr<SimBus> SimBench::InstallDefault(const QString &projectPath)
{
    auto bus = std::make_shared<SimBus>();
    bus->SetProjectPath(projectPath);
    bus->AddProbe(SimBus::MultiDeviceProductId, DefaultPort);
    Install(bus);
    return bus;
}

void SimBench::Install(const std::shared_ptr<SimBus> &bus)
{
    UsbHostBackend::Install(std::make_shared<SimUsbHostBackend>(bus));
}

void SimBench::Uninstall()
{
    UsbHostBackend::Install(nullptr);
}
