/*
 * Creates, saves and closes the core's Vivado project by sending Tcl commands through the shared
 * shell. CreateProject runs the steps in a fixed order: optional GUI start, create_project, target
 * language, save_project_as; each command is sent only if the one before it succeeded. A create or
 * save counts as done only when Vivado answers with exactly the project name, so a zero status
 * alone is not enough. Name, part and output folder must be set beforehand, because both command
 * builders read them from the members.
 */
#include "insertion/vivado/generation/IPGenProjectXil.h"

#include "foundation/app/DbgCfgIni.h"
#include "foundation/text/TclQuote.h"
#include "insertion/base/InsertionStepIds.h"
#include "vendortool/shell/ShellIntf.h"

#include <QThread>

IPGenProjectXil::IPGenProjectXil(ShellIntf *shell, const QString &dbgCfgPath)
    : m_shell(shell), m_dbgCfgPath(dbgCfgPath.isEmpty() ? DbgCfgIni::DefaultPath() : dbgCfgPath),
      m_sleep([](int seconds) { QThread::sleep(ulong(qMax(0, seconds))); })
{
}

QString IPGenProjectXil::CreateCommand() const
{
    QString command = QStringLiteral("create_project");
    // Without a device the -part option is left out, so Vivado picks its own default part.
    if (!m_device.isEmpty())
        command += QStringLiteral(" -part %1").arg(TclQuote(m_device));
    return command + QStringLiteral(" -in_memory %1").arg(TclQuote(m_projectName));
}

QString IPGenProjectXil::SaveCommand() const
{
    // -force lets a rerun in the same work folder overwrite the project saved there before.
    return QStringLiteral("save_project_as %1 %2 -force")
        .arg(TclQuote(m_projectName), TclQuote(QStringLiteral("%1/%2").arg(m_outputFolder, m_projectName)));
}

void IPGenProjectXil::StartGui()
{
    const DbgCfgIni ini(m_dbgCfgPath);
    for (const QStringList &words : ini.MatchingLines(QStringLiteral("StartGui"), DbgCfgIni::KeyMatch::LeadingWord)) {
        if (words.at(2).toLower().trimmed() != QLatin1String("true"))
            continue;
        // The default of 30 holds only when the line has no fourth word; a fourth word that is not
        // a number converts to 0 and gives no wait.
        int seconds = 30;
        if (words.size() >= 4)
            seconds = words.at(3).trimmed().toInt();
        EmitLog(QStringLiteral("Starting Vivado GUI (and waiting for %1 seconds)...").arg(seconds), 0);
        m_shell->Execute(QStringLiteral("start_gui"), nullptr, 0);
        m_sleep(seconds);
    }
}

quint32 IPGenProjectXil::CreateProject()
{
    const uint id = uint(m_inMemory ? VivadoInMemoryProjectStepId.load() : VivadoProjectStepId.load());
    StartStep(id);
    emit ProgressUpdate(id, ProgressBusy);
    StartGui();

    QString reply;
    quint32 code = quint32(m_shell->SendCommand(CreateCommand(), &reply, nullptr, false));
    // A send that failed outright keeps the shell's code; a reply is judged when one came.
    const auto isUnexpected = [this, &reply](quint32 status) {
        // With status 0 and a reply other than the project name the result is unexpected; with any
        // other failing status the reply is ignored and that status is returned.
        return (status == 0 || status == UnexpectedReply) && reply != m_projectName;
    };
    bool unexpected = isUnexpected(code);
    if (code == 0 && !unexpected) {
        code = quint32(m_shell->SendCommand(QStringLiteral("set_property target_language VHDL [current_project]"),
                                            nullptr, nullptr, false));
        if (code == 0) {
            // The reply still holds the project name from create_project; left in place, it could
            // pass for the answer to the save.
            reply.clear();
            code = quint32(m_shell->SendCommand(SaveCommand(), &reply, nullptr, false));
            unexpected = isUnexpected(code);
        }
    }
    if (code != 0 || unexpected) {
        emit ProgressUpdate(id, ProgressStopped);
        QString text = QStringLiteral("Failed to create Vivado project.");
        if (unexpected) {
            text += QLatin1Char('\n') + reply;
            // The reply Vivado gave is added to the message, and the code becomes UnexpectedReply
            // even where the shell reported 0.
            code = UnexpectedReply;
        }
        EmitLog(text, 2, true);
        EndStep(EndError);
        return code;
    }
    emit ProgressUpdate(id, ProgressDone);
    QString text = QStringLiteral("Project %1").arg(m_projectName);
    if (!m_device.isEmpty())
        text += QStringLiteral(" for part %1").arg(m_device);
    EmitLog(text + QStringLiteral(" successfully created."), 0);
    EndStep(EndDone);
    return 0;
}

quint32 IPGenProjectXil::FinishProject()
{
    const quint32 code = quint32(m_shell->SendCommand(QStringLiteral("close_project"), nullptr, nullptr, false));
    if (code == 0)
        EmitLog(QStringLiteral("Project %1 successfully closed.").arg(m_projectName), 0);
    else
        EmitLog(QStringLiteral("Failed to close project %1.").arg(m_projectName), 0);
    return code;
}
