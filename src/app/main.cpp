#include "app/MainWindow.h"
#include "app/SilentMessageHandler.h"
#include "sim/bus/SimBench.h"

#include <QApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>

int main(int argc, char *argv[])
{
    qInstallMessageHandler(SilentMessageHandler);
    QApplication app(argc, argv);

    // VELDRIX_USBHOST=sim puts the simulated probe bus in place of the USB bridge, its FPGA
    // holding the debug core of the project VELDRIX_SIM_PROJECT names.
    if (qEnvironmentVariable("VELDRIX_USBHOST") == QLatin1String("sim"))
        SimBench::InstallDefault(qEnvironmentVariable("VELDRIX_SIM_PROJECT"));

    // The window shows itself once the command line is handled (or never, when the program
    // only prints its usage or version, or cannot run).
    MainWindow window;
    QRect geometry = window.geometry();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->availableGeometry();
        geometry.moveCenter(QPoint((desktop.left() + desktop.right()) / 2,
                                   (desktop.top() + desktop.bottom()) / 2));
        window.setGeometry(geometry);
    }
    return app.exec();
}
