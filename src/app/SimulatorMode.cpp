/*
 * Sets up the simulated bench from environment variables. Install checks the fault setting,
 * installs the bench and arms the fault; Wire then connects the main window to it. Both do nothing
 * unless Selected is true.
 */
#include "app/SimulatorMode.h"

#include "app/MainWindow.h"
#include "sim/bus/SimBench.h"

#include <QLatin1String>
#include <QtGlobal>

namespace {

// The polls a capture waits for its trigger before VELDRIX_SIM_FAULT's fault, when it does not say.
constexpr int kFaultPolls = 5;

QString PinnedProject()
{
    return qEnvironmentVariable("VELDRIX_SIM_PROJECT");
}

} // namespace

bool SimulatorMode::Selected()
{
    return qEnvironmentVariable("VELDRIX_USBHOST") == QLatin1String("sim");
}

QString SimulatorMode::Install(const QString &startProject)
{
    if (!Selected())
        return QString();
    const QString fault = qEnvironmentVariable("VELDRIX_SIM_FAULT");
    // "unplug:12" gives the kind "unplug" and 12 polls; "unplug" alone gives 5.
    const QString kind = fault.section(QLatin1Char(':'), 0, 0);
    const QString polls = fault.section(QLatin1Char(':'), 1);
    bool pollsOk = true;
    const int reads = polls.isEmpty() ? kFaultPolls : polls.toInt(&pollsOk);
    SimBench::Fault armed = SimBench::Fault::None;
    if (kind == QLatin1String("unplug"))
        armed = SimBench::Fault::Unplug;
    else if (kind == QLatin1String("link_lost"))
        armed = SimBench::Fault::LinkLost;
    // Checked before anything is installed, so a refused setting leaves no bench behind.
    if ((!fault.isEmpty() && armed == SimBench::Fault::None) || !pollsOk || reads < 1 || fault.count(':') > 1)
        return QStringLiteral("VELDRIX_SIM_FAULT=%1 names no fault of the simulated bench: it takes unplug or "
                              "link_lost, optionally followed by \":<polls>\" (1 or more).\n")
            .arg(fault);
    const QString pinned = PinnedProject();
    // A pinned project takes precedence over the one opened at start.
    SimBench::InstallDefault(pinned.isEmpty() ? startProject : pinned);
    if (armed != SimBench::Fault::None)
        SimBench::FaultWhenAwaitingTrigger(armed, reads);
    return QString();
}

void SimulatorMode::Wire(MainWindow &window)
{
    if (!Selected())
        return;
    // Read once here; the note callback below keeps this value for the window's life.
    const bool pinned = !PinnedProject().isEmpty();
    // The project and its file are fetched at each signal, so the core loaded is that of the
    // project open then.
    if (!pinned)
        QObject::connect(&window, &MainWindow::CoreGenerated, &window,
                         [&window] { SimBench::LoadCore(*window.Project(), window.ProjectFile()); });
    window.SetLinkLateNote([pinned] { return SimBench::TakeHeldCoreNote(pinned); });
}
