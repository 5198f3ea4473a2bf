/*
 * Drives the synthesis as a list of steps that stops at the first failure or cancel. Two paths run
 * side by side: Run sends commands through the shell, while VivadoStdOut receives the console
 * text, gathers the log paths and sets m_finished. WaitFinished joins them by serving events until
 * that flag is set. CheckLogs then reads the gathered logs, so it depends on the console having
 * been connected before the launch.
 */
#include "insertion/vivado/generation/IPGenRunSynthesisXil.h"

#include "foundation/messages/ReturnMessages.h"
#include "foundation/text/TclQuote.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/vivado/generation/VivadoLogFilter.h"
#include "vendortool/shell/ShellIntf.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <QTimer>

void IPGenRunSynthesisXil::ConnectConsole(bool connected)
{
    // A second connect would deliver each console piece twice and double the text in m_console, so
    // the current state is remembered.
    if (connected == m_consoleConnected)
        return;
    if (connected)
        connect(m_shell, &ShellIntf::VivadoStdOut, this, &IPGenRunSynthesisXil::VivadoStdOut);
    else
        disconnect(m_shell, &ShellIntf::VivadoStdOut, this, &IPGenRunSynthesisXil::VivadoStdOut);
    m_consoleConnected = connected;
}

quint32 IPGenRunSynthesisXil::Run(const QString &workFolder)
{
    SetFolder(workFolder);
    // The state of an earlier run is dropped, but m_cancelled is kept: a cancel requested before
    // Run stops it ahead of the first command.
    m_launched = false;
    m_finished = false;
    m_runLogs.clear();
    m_console.clear();
    ConnectConsole(true);
    const uint id = uint(SynthesisStepId.load());
    StartStep(id);
    emit ProgressUpdate(id, ProgressBusy);

    const quint32 noLimit = 0;
    const QString netlist = QStringLiteral("%1/%2").arg(workFolder, QStringLiteral("vdr_top"));
    const std::function<quint32()> items[] = {
        [this] {
            const quint32 code = quint32(m_shell->SendCommand(
                QStringLiteral("launch_runs synth_1 -jobs %1").arg(QThread::idealThreadCount()), nullptr, nullptr, false));
            // Set whatever the send returned; on a failure the loop below clears it again.
            m_launched = true;
            return code;
        },
        [this] { return quint32(m_shell->SendCommand(QStringLiteral("wait_on_run synth_1"), nullptr, nullptr, false)); },
        [this] { return WaitFinished(); },
        [this] { return CheckLogs(); },
        [this] {
            QString reply;
            return quint32(m_shell->Execute(QStringLiteral("open_run -name synth_1 synth_1"), &reply, 0));
        },
        // Its (empty) answer is awaited: an answer still on its way would otherwise complete the
        // write_edif below, which takes an empty answer, before the netlist is written.
        [this] {
            QString reply;
            return quint32(m_shell->SendCommand(QStringLiteral("remove_port [get_ports -filter UNCONNECTED==1]"),
                                                &reply, nullptr, true));
        },
        // write_edif may answer nothing: an empty reply completes it.
        [this, &netlist, &noLimit] {
            QString reply;
            return quint32(m_shell->SendCommand(QStringLiteral("write_edif %1").arg(TclQuote(netlist)), &reply, &noLimit, true));
        },
    };
    for (const auto &item : items) {
        // The flag is tested before the item and again after it, because a cancel can arrive while
        // the item serves events. It outranks the item's code, so a cancelled run returns 0 and
        // ends its step as cancelled, not as an error.
        quint32 code = m_cancelled ? 0 : item();
        if (m_cancelled) {
            emit ProgressUpdate(id, ProgressStopped);
            EndStep(EndCancelled);
            return 0;
        }
        if (code != 0) {
            m_launched = false;
            emit ProgressUpdate(id, ProgressStopped);
            EndStep(EndError);
            return code;
        }
    }
    emit ProgressUpdate(id, ProgressDone);
    EndStep(EndDone);
    return 0;
}

quint32 IPGenRunSynthesisXil::WaitFinished()
{
    quint32 code = 0;
    // WaitForMoreEvents blocks until some event comes. The timer supplies one after m_pollMs at
    // the latest, so IsAlive is asked again even when the console stays silent.
    QTimer wake;
    wake.setSingleShot(true);
    while (!m_finished) {
        // A Vivado that ended will never report the run.
        if (!m_shell->IsAlive()) {
            code = ShellDisconnected;
            EmitLog(QStringLiteral("Vivado ended before synth_1 finished."), 2);
            break;
        }
        wake.start(m_pollMs);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    m_launched = false;
    m_finished = false;
    return code;
}

void IPGenRunSynthesisXil::VivadoStdOut(const QString &text)
{
    // The console arrives in pieces that may end inside a line: only whole lines are read.
    m_console += text;
    // Text after the last line feed stays in m_console for the next piece. If "synth_1 fin"
    // arrives first and "ished" with a line feed follows, the first call returns early and the
    // second sees the whole phrase.
    const int end = m_console.lastIndexOf(QLatin1Char('\n'));
    if (end < 0)
        return;
    const QString lines = m_console.left(end);
    m_console.remove(0, end + 1);
    for (const QString &line : lines.split(QLatin1Char('\n'))) {
        FollowLogFile(line);
        if (line.contains(QLatin1String("synth_1 finished")))
            m_finished = true;
    }
}

void IPGenRunSynthesisXil::FollowLogFile(const QString &line)
{
    const QString folder = Folder();
    const int colon = line.indexOf(QLatin1Char(':'));
    if (folder.isEmpty() || !line.contains(folder) || !line.toLower().contains(QLatin1String("runme.log")) || colon < 0)
        return;
    // The path is what follows the first colon: "Log: /w/synth_1/runme.log" gives
    // "/w/synth_1/runme.log".
    const QString path = line.mid(colon + 1).simplified();
    // Only a log inside the work folder is read: the folder's name anywhere on the line does not
    // make a path outside it (or one climbing out with "..") one of the run's logs.
    const QString root = QDir::cleanPath(folder);
    // The added slash makes the match end at a folder boundary: with root /w/core, a log under
    // /w/core2 is refused.
    if (!QDir::cleanPath(path).startsWith(root + QLatin1Char('/')))
        return;
    if (!m_runLogs.contains(path))
        m_runLogs.append(path);
}

quint32 IPGenRunSynthesisXil::CheckLogs()
{
    VivadoLogFilter filter;
    QString collected;
    quint32 result = 0;
    for (const QString &path : m_runLogs) {
        // An unreadable log does not end the loop, so errors in the remaining logs are still
        // collected. The last log that fails decides the returned code.
        if (filter.Load(path) != 0) {
            result = LogOpenFailed;
            continue;
        }
        QString errors;
        QString warnings;
        // Warnings of a log are shown only when that log has no real error.
        if (filter.NextErrors(errors, warnings) == 1) {
            if (!collected.contains(errors))
                collected += errors;
            result = SynthesisFailed;
        } else if (!warnings.isEmpty()) {
            EmitLog(warnings, 1);
        }
    }
    if (result != 0)
        EmitLog(collected.isEmpty() ? ReturnMessages::instance()->GetMessageWithId(result) : collected, 2);
    return result;
}

void IPGenRunSynthesisXil::SetCancelled(bool cancelled)
{
    m_cancelled = cancelled;
    if (cancelled) {
        // With the console cut off, no later output can change the state. Setting m_finished
        // releases a WaitFinished that is still looping, and Run then sees m_cancelled.
        // Withdrawing the cancel only clears the flag; the next Run reconnects the console.
        ConnectConsole(false);
        m_launched = false;
        m_finished = true;
    }
}
