#include "app/MainWindow.h"
#include "app/SilentMessageHandler.h"
#include "app/SimulatorMode.h"
#include "foundation/app/AppArguments.h"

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

    // VELDRIX_USBHOST=sim: the simulated probe bench in place of the USB bridge.
    SimulatorMode::Install(AppArguments::instance()->ProjectFile());

    // The window shows itself once the command line is handled (or never, when the program
    // only prints its usage or version, or cannot run).
    MainWindow window;
    SimulatorMode::Wire(window);
    QRect geometry = window.geometry();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->availableGeometry();
        geometry.moveCenter(QPoint((desktop.left() + desktop.right()) / 2,
                                   (desktop.top() + desktop.bottom()) / 2));
        window.setGeometry(geometry);
    }
    return app.exec();
}
