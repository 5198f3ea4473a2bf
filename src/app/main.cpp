#include "app/MainWindow.h"
#include "app/SilentMessageHandler.h"
#include "app/SimulatorMode.h"
#include "app/shutdown/SignalExit.h"
#include "foundation/app/AppArguments.h"

#include <QApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <cstdio>

namespace {

// The status of a command line the program cannot run.
constexpr int kCommandLineRefused = 2;

// The text on the standard error, at once.
void WriteError(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// Says on the standard error why the command line cannot run; its status.
int RefuseCommandLine(const QString &text)
{
    WriteError(text);
    return kCommandLineRefused;
}

// Tests of the window through the program ask for a window nobody sees with
// VELDRIX_UNSEEN_WINDOW=1 in the environment: it then opens with nothing to run, and waits.
bool UnseenWindowAsked()
{
    return qEnvironmentVariable("VELDRIX_UNSEEN_WINDOW") == QLatin1String("1");
}

// Why a start with nothing to run where nobody sees ends at once.
QString NothingToRunText()
{
    QString text = QStringLiteral("Nothing is left to run: no script (-source <file>) is given, and nobody sees the "
                                  "window.\n");
    // ./run.sh marks the virtual X server it starts on a machine without a display.
    if (qEnvironmentVariable("VELDRIX_UNSEEN_DISPLAY") == QLatin1String("1") &&
        QGuiApplication::platformName() == QLatin1String("xcb"))
        text += QStringLiteral("The display is a virtual X server that nobody sees (VELDRIX_UNSEEN_DISPLAY=1), as "
                               "./run.sh starts it on a machine without a display: run a script there, e.g. "
                               "-ui_mode shell -source <file>.\n");
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(SilentMessageHandler);
    QApplication app(argc, argv);
    const AppArguments *arguments = AppArguments::instance();
    // Words that are no option are skipped, but said, so that a mistyped option never leaves its
    // script unrun without a word; so is an option given twice, whose first value is lost.
    const QString ignored = arguments->IgnoredText();
    const QString notes = ignored + arguments->RepeatedText();
    // A command line the parser could not read is said, with the usage, before anything opens.
    if (!arguments->ErrorMessage().isEmpty())
        return RefuseCommandLine(notes + arguments->ErrorMessage() + QLatin1Char('\n') + arguments->Usage());
    const bool nothingToRun = !arguments->ExitRequested() && arguments->SourceFile().isEmpty();
    // Nothing can be typed into a console nobody sees: the shell mode there runs a script or nothing.
    if (nothingToRun && arguments->UiMode() == QLatin1String("shell") && MainWindow::NobodySees())
        return RefuseCommandLine(notes + QStringLiteral("The shell mode needs a script (-source <file>) where nobody "
                                                        "sees its console: nothing can be typed into it.\n"));
    // A window nobody sees, with no script to run, would only wait to be killed.
    if (nothingToRun && MainWindow::NobodySees() && !UnseenWindowAsked())
        return RefuseCommandLine(notes + NothingToRunText() + arguments->Usage());
    if (!notes.isEmpty())
        WriteError(ignored.isEmpty() || arguments->HelpRequested() ? notes : notes + arguments->Usage());
    // A run that nobody can see never waits on a box (MainWindow::NobodySees): the shell mode, and a
    // script of the command line in either mode, which then ends the program.
    if ((arguments->UiMode() == QLatin1String("shell") || !arguments->SourceFile().isEmpty()) &&
        MainWindow::NobodySees())
        VelMsgBox::SetUnattended(true);

    // VELDRIX_USBHOST=sim: the simulated probe bench in place of the USB bridge.
    const QString bench = SimulatorMode::Install(arguments->ProjectFile());
    if (!bench.isEmpty())
        return RefuseCommandLine(bench);

    // SIGTERM, SIGINT and SIGHUP end the program with what it started; one that comes while the
    // window is made is handled once the event loop runs.
    SignalExit signalExit;
    // The window shows itself once the command line is handled (or never, when the program
    // only prints its usage or version, or cannot run).
    MainWindow window;
    signalExit.SetWindow(&window);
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
