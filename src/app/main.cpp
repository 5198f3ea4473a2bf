#include "app/MainWindow.h"
#include "app/SilentMessageHandler.h"
#include "foundation/app/AppArguments.h"
#include "sim/bus/SimBench.h"

#include <QApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>

int main(int argc, char *argv[])
{
    qInstallMessageHandler(SilentMessageHandler);
    QApplication app(argc, argv);
    // A shell-mode run that nobody can see never waits on a box (MainWindow::NobodySees).
    if (AppArguments::instance()->UiMode() == QLatin1String("shell") && MainWindow::NobodySees())
        VelMsgBox::SetUnattended(true);

    // VELDRIX_USBHOST=sim puts the simulated probe bus in place of the USB bridge. Its FPGA holds
    // the debug core of the project VELDRIX_SIM_PROJECT names, for the whole run; without it, the
    // core of the project opened at start, until a run generates another project's core, which
    // then takes its place, as programming the FPGA does on the bench.
    const bool simulated = qEnvironmentVariable("VELDRIX_USBHOST") == QLatin1String("sim");
    const QString pinned = qEnvironmentVariable("VELDRIX_SIM_PROJECT");
    if (simulated)
        SimBench::InstallDefault(pinned.isEmpty() ? AppArguments::instance()->ProjectFile() : pinned);

    // The window shows itself once the command line is handled (or never, when the program
    // only prints its usage or version, or cannot run).
    MainWindow window;
    if (simulated) {
        if (pinned.isEmpty())
            QObject::connect(&window, &MainWindow::CoreGenerated, &window,
                             [&window] { SimBench::LoadCore(*window.Project(), window.ProjectFile()); });
        window.SetLinkLateNote([pinned] { return SimBench::TakeHeldCoreNote(!pinned.isEmpty()); });
    }
    QRect geometry = window.geometry();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->availableGeometry();
        geometry.moveCenter(QPoint((desktop.left() + desktop.right()) / 2,
                                   (desktop.top() + desktop.bottom()) / 2));
        window.setGeometry(geometry);
    }
    return app.exec();
}
