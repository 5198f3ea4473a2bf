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

#include <QDir>

#include <mutex>
#include <vector>

namespace {
// The devices of the default probe live as long as the bench is installed.
std::mutex g_mutex;
std::vector<SimProbeEquipment> g_equipment;
// The default probe installed last, the project whose core its FPGA holds and whether the log
// was told so for that core.
std::weak_ptr<SimProbe> g_probe;
QString g_heldProject;
bool g_noted = false;
// The fault armed for the cores the FPGA of the default probe holds.
SimBench::Fault g_fault = SimBench::Fault::None;
int g_faultReads = 0;

void ArmFault(const SimProbeEquipment &equipment, const std::shared_ptr<SimProbe> &probe,
              SimCaptureUnits &units)
{
    std::function<void()> action;
    if (g_fault == SimBench::Fault::Unplug) {
        // The probe's lock is held: the probe leaves the bus from its own thread.
        action = [weak = std::weak_ptr<SimProbe>(probe)] {
            if (const std::shared_ptr<SimProbe> p = weak.lock())
                p->RequestUnplug();
        };
    } else if (g_fault == SimBench::Fault::LinkLost) {
        action = [weak = std::weak_ptr<SimProbeLink>(equipment.link)] {
            if (const std::shared_ptr<SimProbeLink> l = weak.lock())
                l->LoseLink();
        };
    }
    units.WhenAwaitingTrigger(g_faultReads, std::move(action));
}

// Puts the core into the FPGA behind the link, with its capture units on the probe.
void Program(const SimProbeEquipment &equipment, const std::shared_ptr<SimProbe> &probe,
             const std::shared_ptr<SimDebugCore> &core)
{
    equipment.link->SetCore(core);
    if (!core)
        return;
    if (const std::shared_ptr<SimCaptureUnits> units = SimCaptureUnits::Of(*core)) {
        SimCaptureUnits::Attach(units, probe, core);
        ArmFault(equipment, probe, *units);
    }
}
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
    const std::shared_ptr<SimDebugCore> core = CoreOfProject(projectPath);
    Install(bus);
    const std::lock_guard<std::mutex> lock(g_mutex);
    // A new bench starts without faults.
    g_fault = Fault::None;
    if (core)
        Program(equipment, probe, core);
    g_equipment.push_back(equipment);
    g_probe = probe;
    g_heldProject = core ? projectPath : QString();
    g_noted = false;
    return bus;
}

std::shared_ptr<SimDebugCore> SimBench::CoreOfProject(const QString &projectPath)
{
    if (projectPath.isEmpty())
        return nullptr;
    CfgDB project;
    // The bench's FPGA holds the project's core; the user's settings are not the bench's to change.
    project.SetReadSetsToolDefault(false);
    if (project.ReadProjectFile(projectPath, true) != 0)
        return nullptr;
    return CoreOfProject(project);
}

std::shared_ptr<SimDebugCore> SimBench::CoreOfProject(const CfgDB &project)
{
    auto core = std::make_shared<SimDebugCore>();
    core->LoadProject(*project.CoreInsertion());
    core->SetCaptureHooks(std::make_shared<SimCaptureUnits>(
        SimCaptureGeometry::From(*project.CoreInsertion(), project.System()->Device()->MemorySize())));
    return core;
}

void SimBench::LoadCore(const CfgDB &project, const QString &projectPath)
{
    const std::shared_ptr<SimDebugCore> core = CoreOfProject(project);
    const std::lock_guard<std::mutex> lock(g_mutex);
    const std::shared_ptr<SimProbe> probe = g_probe.lock();
    if (g_equipment.empty() || !probe)
        return;
    Program(g_equipment.back(), probe, core);
    g_heldProject = projectPath;
    g_noted = false;
}

QString SimBench::HeldCoreProject()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    return g_heldProject;
}

QString SimBench::TakeHeldCoreNote(bool pinned)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (g_equipment.empty() || g_noted)
        return QString();
    g_noted = true;
    const QString how = pinned ? QStringLiteral("VELDRIX_SIM_PROJECT names it, so generated cores do not replace it.")
                               : QStringLiteral("A run of Core Insertion that generates a project's debug core loads that "
                                                "core into it; VELDRIX_SIM_PROJECT names a project at start instead.");
    if (g_heldProject.isEmpty() || !g_equipment.back().link->Core())
        return QStringLiteral("The simulated FPGA holds no debug core. ") + how;
    return QStringLiteral("The simulated FPGA holds the debug core of project \"%1\". ")
               .arg(QDir::toNativeSeparators(g_heldProject))
           + how;
}

std::shared_ptr<SimDebugCore> SimBench::InstalledCore()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    return g_equipment.empty() ? nullptr : g_equipment.back().link->Core();
}

void SimBench::FaultWhenAwaitingTrigger(Fault fault, int reads)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_fault = fault;
    g_faultReads = reads;
    const std::shared_ptr<SimProbe> probe = g_probe.lock();
    if (g_equipment.empty() || !probe)
        return;
    const std::shared_ptr<SimDebugCore> core = g_equipment.back().link->Core();
    if (const std::shared_ptr<SimCaptureUnits> units = core ? SimCaptureUnits::Of(*core) : nullptr)
        ArmFault(g_equipment.back(), probe, *units);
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
    g_probe.reset();
    g_heldProject.clear();
    g_noted = false;
    g_fault = Fault::None;
}
