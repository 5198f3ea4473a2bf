#include "sim/bus/SimBench.h"

#include "project/CfgDB.h"
#include "project/CfgDBSystemDevice.h"
#include "sim/bus/SimBus.h"
#include "sim/core/SimCaptureGeometry.h"
#include "sim/probe/SimCaptureUnits.h"
#include "sim/core/SimDebugCore.h"
#include "sim/probe/SimFirmwarePackage.h"
#include "sim/probe/SimProbe.h"
#include "sim/probe/SimProbeEquipment.h"
#include "sim/probe/SimProbeLink.h"
#include "sim/probe/SimSpiFlash.h"
#include "sim/bus/SimUsbHostBackend.h"

#include <mutex>
#include <vector>

namespace {
// The devices of the default probe live as long as the bench is installed.
std::mutex g_mutex;
std::vector<SimProbeEquipment> g_equipment;
} // namespace

std::shared_ptr<SimBus> SimBench::InstallDefault(const QString &projectPath)
{
    auto bus = std::make_shared<SimBus>();
    bus->SetProjectPath(projectPath);
    const std::shared_ptr<SimProbe> probe = bus->AddProbe(SimBus::MultiDeviceProductId, DefaultPort);
    const SimProbeEquipment equipment = SimProbeEquipment::Equip(probe);
    // The flash holds the images of the firmware package shipped with the program (a multi-device
    // probe is the larger model, package slots 2 and 3), so a connection finds it up to date.
    equipment.flash->SetContents(0, SimFirmwarePackage::FlashImage(2));
    equipment.flash->SetContents(0x800000, SimFirmwarePackage::FlashImage(3));
    equipment.flash->Boot(*probe, 2);
    if (const std::shared_ptr<SimDebugCore> core = CoreOfProject(projectPath)) {
        equipment.link->SetCore(core);
        if (const std::shared_ptr<SimCaptureUnits> units = SimCaptureUnits::Of(*core))
            SimCaptureUnits::Attach(units, probe, core);
    }
    Install(bus);
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_equipment.push_back(equipment);
    return bus;
}

std::shared_ptr<SimDebugCore> SimBench::CoreOfProject(const QString &projectPath)
{
    if (projectPath.isEmpty())
        return nullptr;
    CfgDB project;
    if (project.ReadProjectFile(projectPath, true) != 0)
        return nullptr;
    auto core = std::make_shared<SimDebugCore>();
    core->LoadProject(*project.CoreInsertion());
    core->SetCaptureHooks(std::make_shared<SimCaptureUnits>(
        SimCaptureGeometry::From(*project.CoreInsertion(), project.System()->Device()->MemorySize())));
    return core;
}

std::shared_ptr<SimDebugCore> SimBench::InstalledCore()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    return g_equipment.empty() ? nullptr : g_equipment.back().link->Core();
}

void SimBench::Install(const std::shared_ptr<SimBus> &bus)
{
    UsbHostBackend::Install(std::make_shared<SimUsbHostBackend>(bus));
}

void SimBench::Uninstall()
{
    UsbHostBackend::Install(nullptr);
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_equipment.clear();
}
