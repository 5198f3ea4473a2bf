// sdfview [--exit] [--grab IMAGE] <file>
//
// Shows the viewer window with the file opened through Tolvex::OpenFile: a signal database
// (.sdf) is opened, a VCD (.vcd) or legacy (.hdf) file is converted by the panel's import and the
// database made from it is opened. Every DataBaseChanged of the window is printed on stdout as
// "DataBaseChanged <path>"; the panel's log lines go to stderr ("Log: <text>").
//
// --exit: once the open has been handled and the panel has drawn it, quits instead of waiting for
//         the window to be closed; message boxes are printed on stderr ("<title>: <text>") instead
//         of shown, and an import whose database exists already is refused (the file is kept).
//         Exit code 0 when the window reported an opened database, else 1.
// --grab IMAGE: (with --exit) saves a picture of the window before quitting.
// Bad arguments or a missing file: a message on stderr and exit code 2.

#include "SdfviewDialogs.h"

#include "foundation/messages/VelMsgBox.h"
#include "viewer/panel/WavePanel.h"
#include "viewer/panel/refresh/WavePanelRefresh.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionHandler.h"
#include "viewer/shell/actions/UserActionQueue.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/shell/window/Tolvex.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>

#include <cstdio>

namespace {

// Placed after the window's and the panel's handlers, it receives the marker that the tool queues
// behind the open: the queue runs actions in order, so the open has been handled by then.
constexpr int OpenHandledMarker = 0x7ff0;

class OpenHandled : public UserActionHandler
{
public:
    explicit OpenHandled(std::function<void()> done) : m_done(std::move(done)) {}
    void Handle(UserAction *action) override
    {
        if (action->getType() != OpenHandledMarker)
            return;
        action->SetHandled(true);
        m_done();
    }

private:
    std::function<void()> m_done;
};

int Usage(const QString &text)
{
    std::fprintf(stderr, "sdfview: %s\nusage: sdfview [--exit] [--grab IMAGE] <file>\n", qPrintable(text));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // The arguments are read before the application object exists, so that a wrong command line
    // is answered without a display.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    bool exitWhenOpen = false;
    QString grab;
    QString path;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QLatin1String("--exit")) {
            exitWhenOpen = true;
        } else if (arg == QLatin1String("--grab")) {
            if (args.isEmpty())
                return Usage(QStringLiteral("--grab needs an image file name"));
            grab = args.takeFirst();
        } else if (arg.startsWith(QLatin1String("--")) || !path.isEmpty()) {
            return Usage(QStringLiteral("unexpected argument %1").arg(arg));
        } else {
            path = arg;
        }
    }
    if (path.isEmpty())
        return Usage(QStringLiteral("no file given"));
    if (!grab.isEmpty() && !exitWhenOpen)
        return Usage(QStringLiteral("--grab goes with --exit"));
    if (!QFileInfo(path).isFile())
        return Usage(QStringLiteral("no such file: %1").arg(path));
    // A run that ends by itself needs no screen.
    if (exitWhenOpen && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    if (exitWhenOpen) {
        VelMsgBox::SetPresenter([](VelMsgBox::Kind kind, QWidget *, const QString &title, const QString &text,
                                   QMessageBox::StandardButtons buttons, QMessageBox::StandardButton) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
            std::fflush(stderr);
            // Nobody is there to agree to anything.
            if (kind == VelMsgBox::Kind::Question)
                return buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Cancel;
            return QMessageBox::Ok;
        });
    }

    SdfviewDialogs::Install(exitWhenOpen);

    // Declared before the window, which may still run queued actions while it is deleted.
    std::function<void()> quitWhenDrawn;
    OpenHandled marker([&quitWhenDrawn] { QTimer::singleShot(0, quitWhenDrawn); });

    Tolvex window;
    bool opened = false;
    QObject::connect(&window, &Tolvex::DataBaseChanged, [&opened](const QString &name) {
        opened = true;
        std::printf("DataBaseChanged %s\n", qPrintable(name));
        std::fflush(stdout);
    });
    QObject::connect(window.Panel(), &WavePanel::Log, [](const QString &text, VelLog::MessageType, bool) {
        std::fprintf(stderr, "Log: %s\n", qPrintable(text));
        std::fflush(stderr);
    });
    window.show();

    int exitCode = 0;
    // Quits once the panel's refresh engine has drawn what the open asked for.
    quitWhenDrawn = [&] {
        if (window.Panel()->GetRefresh()->IsBusy()) {
            QTimer::singleShot(10, quitWhenDrawn);
            return;
        }
        exitCode = opened ? 0 : 1;
        if (!grab.isEmpty() && !window.grab().save(grab)) {
            std::fprintf(stderr, "sdfview: cannot write %s\n", qPrintable(grab));
            exitCode = 1;
        }
        QCoreApplication::exit(exitCode);
    };
    if (exitWhenOpen)
        window.Queue()->AddHandler(&marker);

    window.OpenFile(QFileInfo(path).absoluteFilePath());
    if (exitWhenOpen)
        window.Queue()->Add(new UserAction(UserActionSource::None, OpenHandledMarker, UserActionThread::Gui));
    const int code = app.exec();
    return exitWhenOpen ? exitCode : code;
}
