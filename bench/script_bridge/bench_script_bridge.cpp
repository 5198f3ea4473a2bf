// The script console's bridge and output: round trips of a property command from a Tcl loop to
// the GUI thread and back (two thread hops each), and lines written with puts into the console,
// beside tclsh writing the same lines to /dev/null.
//
// Usage: bench_script_bridge [round trips] [puts lines]     (QT_QPA_PLATFORM=offscreen)

#include "script/QtclConsole.h"
#include "script/ScriptCmd.h"
#include "script/ScriptCmdHandler.h"
#include "script/ScriptCmdReply.h"
#include "script/TclInterp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

namespace {

// Answers "context" as the root handler does: the current context.
class ContextRoot : public QObject, public ScriptCmdHandler
{
public:
    // A set_property stores its arguments and then falls through to the same reply as a read, so
    // both answer with the current context. Any other path gets code -1.
    void Execute(ScriptCmd &cmd, ScriptCmdReply &reply) override
    {
        if (cmd.Path() == QLatin1String("context")) {
            if (cmd.Action() == QLatin1String("set_property"))
                m_context = cmd.Arguments();
            reply.SetResult(m_context);
        } else {
            reply.SetCode(-1);
        }
        // Set on the failing path as well, so an unknown path comes back as an answered command
        // with an error code.
        cmd.SetHandled(true);
    }

private:
    // Empty until the first set_property, and used only inside Execute.
    QString m_context;
};

// The console and tclsh both get their script from here, so their rates compare the same work. The
// braces stop Tcl from substituting $i before the loop runs, so each pass sees its own value.
QByteArray PutsLoop(int lines)
{
    return QByteArray("for {set i 0} {$i < ") + QByteArray::number(lines) +
           "} {incr i} {puts \"line $i of the bench output\"}";
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int trips = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int lines = argc > 2 ? std::atoi(argv[2]) : 100000;

    {
        // Declared before the interpreter that holds its address, so it is destroyed after it. The
        // scope ends both before the console is created.
        ContextRoot root;
        TclInterp interp;
        interp.SetRootHandler(&root);
        QString result;
        // Sets the context before the clock starts, so each timed get_property carries back a real
        // string instead of an empty one.
        interp.Eval("set_property context core_insertion.link_configuration", result);
        // The whole loop goes through a single Eval, so the time per trip is that of a command
        // issued from inside a running script, not of starting an evaluation from C++.
        const QByteArray loop = QByteArray("for {set i 0} {$i < ") + QByteArray::number(trips) +
                                "} {incr i} {get_property context}";
        QElapsedTimer clock;
        clock.start();
        const int code = interp.Eval(loop.constData(), result);
        const double seconds = clock.nsecsElapsed() / 1e9;
        std::printf("bridge: %d get_property round trips in %.3f s = %.0f/s, %.1f us each "
                    "(code %d)\n",
                    trips, seconds, trips / seconds, seconds * 1e6 / trips, code);
    }

    {
        QtclConsole *console = QtclConsole::Instance(nullptr, QStringLiteral("bench<br>"));
        console->resize(600, 400);
        console->show();
        // An empty command runs before the clock starts, which keeps any cost of the first command
        // out of the measured time.
        console->RunCommand(QString(), false, true);
        QElapsedTimer clock;
        clock.start();
        const bool ok = console->RunCommand(QString::fromLatin1(PutsLoop(lines)), true, true);
        const double seconds = clock.nsecsElapsed() / 1e9;
        // The block count shows how much of the output the document holds at the end, since a rate
        // alone would not reveal lines that were dropped or merged.
        std::printf("console: %d puts lines in %.3f s = %.0f lines/s (%s, %d blocks)\n", lines,
                    seconds, lines / seconds, ok ? "ok" : "failed",
                    console->document()->blockCount());
        // Deleted while the application object still exists, as a widget must not outlive it, and
        // before tclsh is timed.
        delete console;
    }

    const QString tclsh = QStandardPaths::findExecutable(QStringLiteral("tclsh"));
    // tclsh is only a yardstick, so its absence is reported without failing the run.
    if (tclsh.isEmpty()) {
        std::printf("tclsh: not found\n");
        return 0;
    }
    QProcess shell;
    // With its output going straight to the null device, tclsh cannot block on a full pipe and
    // this process spends no time reading lines.
    shell.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    shell.start(tclsh, QStringList());
    shell.waitForStarted();
    // The write only queues the script. It is sent while the process is waited for, and the
    // channel closes once everything queued has gone out.
    shell.write(PutsLoop(lines) + "\nexit\n");
    shell.closeWriteChannel();
    // The -1 lifts the default limit of 30 seconds, which a large line count could exceed.
    shell.waitForFinished(-1);
    const double seconds = clock.nsecsElapsed() / 1e9;
    std::printf("tclsh: %d puts lines to /dev/null in %.3f s = %.0f lines/s (start-up included)\n",
                lines, seconds, lines / seconds);
    return 0;
}
