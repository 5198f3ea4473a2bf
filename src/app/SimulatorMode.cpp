#include "app/SimulatorMode.h"

#include "app/MainWindow.h"
#include "sim/bus/SimBench.h"

#include <QLatin1String>
#include <QtGlobal>

namespace {

QString PinnedProject()
{
    return qEnvironmentVariable("VELDRIX_SIM_PROJECT");
}

} // namespace

bool SimulatorMode::Selected()
{
    return qEnvironmentVariable("VELDRIX_USBHOST") == QLatin1String("sim");
}

void SimulatorMode::Install(const QString &startProject)
{
    if (!Selected())
        return;
    const QString pinned = PinnedProject();
    SimBench::InstallDefault(pinned.isEmpty() ? startProject : pinned);
}

void SimulatorMode::Wire(MainWindow &window)
{
    if (!Selected())
        return;
    const bool pinned = !PinnedProject().isEmpty();
    if (!pinned)
        QObject::connect(&window, &MainWindow::CoreGenerated, &window,
                         [&window] { SimBench::LoadCore(*window.Project(), window.ProjectFile()); });
    window.SetLinkLateNote([pinned] { return SimBench::TakeHeldCoreNote(pinned); });
}
