#include "app/script/chProject.h"

#include "app/MainWindow.h"
#include "app/shutdown/RunningWork.h"
#include "foundation/messages/ReturnMessages.h"
#include "foundation/messages/VelMsgBox.h"
#include "project/CfgDB.h"
#include "script/ScriptCmd.h"
#include "script/ScriptCmdReply.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// A refusal that passes on the status of the window's operation.
void RefuseWith(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &message, int status)
{
    ScriptCmdHandler::Refuse(cmd, reply, message);
    reply.SetCode(status);
}

QString SavedText(const QString &path)
{
    return QStringLiteral("Successfully saved project file '%1'").arg(path);
}

QString NotSavedText(const QString &path)
{
    return QStringLiteral("Failed to save project file '%1'").arg(path);
}

// Why the window could not save, after the reply's own "Failed to save project file '…'": a write
// that failed is said by the system's reason alone ("No space left on device."), which its
// message would only repeat.
QString WhyNotSaved(MainWindow &window, int status)
{
    const QString reason = window.Project()->WriteFailure();
    if (quint32(status) == CfgDB::SaveFailed && !reason.isEmpty())
        return reason + ReturnMessages::IdLine(quint32(status));
    return window.SaveFailureText(quint32(status));
}

} // namespace

void chProject::Execute(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    if (cmd.CurrentContext() != QLatin1String("project")) {
        ScriptCmdHandler::Execute(cmd, reply);
        return;
    }
    // Without a further element the name stays "project", which names nothing.
    cmd.NextLevel(1);
    const QString name = cmd.CurrentContext();
    const QString action = cmd.Action();
    if (action == QLatin1String("execute")) {
        if (name == QLatin1String("new"))
            return New(cmd, reply);
        if (name == QLatin1String("open"))
            return Open(cmd, reply);
        if (name == QLatin1String("save"))
            return Save(cmd, reply);
        if (name == QLatin1String("save_as"))
            return SaveAs(cmd, reply);
        if (name == QLatin1String("close")) {
            if (RefusedWhileRunning(cmd, reply, QStringLiteral("Failed to close the project.")))
                return;
            m_window->CloseProject();
            return Answer(cmd, reply, QStringLiteral("Project closed."));
        }
    } else if (action == QLatin1String("get_property") && name == QLatin1String("changed")) {
        return Answer(cmd, reply, m_window->ProjectFileChanged() ? QStringLiteral("true") : QStringLiteral("false"));
    }
    NotSupported(cmd, reply);
}

void chProject::New(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    // Each value is one word of the script: a folder or a name may hold blanks.
    const QStringList parts = cmd.Values();
    if (parts.size() != 3)
        return Refuse(cmd, reply,
                    QStringLiteral("Missing parameters.\n") +
                        QStringLiteral("Command 'new' requires three paramaters:\n") +
                        QStringLiteral("   project_type      : rtl (the one type a script creates)\n") +
                        QStringLiteral("   project_name      : project name without spaces or special characters\n") +
                        QStringLiteral("   destination_folder : folder where the project file will be created"));
    const QString &type = parts.at(0);
    const QString &name = parts.at(1);
    const QString &folder = parts.at(2);
    if (type != QLatin1String("rtl"))
        return Refuse(cmd, reply, QStringLiteral("Error: project_type must be rtl"));
    // The name names the file in the folder, and no other place.
    if (name.trimmed().isEmpty())
        return Refuse(cmd, reply, QStringLiteral("Error: project_name is empty."));
    if (name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String(".."))
        return Refuse(cmd, reply,
                      QStringLiteral("Error: project_name '%1' is no file name: the folder is destination_folder.")
                          .arg(name));
    if (!QFileInfo::exists(folder))
        return Refuse(cmd, reply, QStringLiteral("Error: destination_folder '%1' does not exist.").arg(folder));
    // A new project never takes the place of a file that is there.
    const QString file = MainWindow::NewProjectFilePath(folder, name);
    if (QFileInfo::exists(file))
        return Refuse(cmd, reply, QStringLiteral("Error: project file '%1' already exists.").arg(file));
    if (RefusedWhileRunning(cmd, reply,
                            QStringLiteral("Failed to create %1 project '%2' in folder %3").arg(type, name, folder)))
        return;
    if (RefusedForUnsavedChanges(cmd, reply, QStringLiteral("no project was created.")))
        return;
    // The new project is written at once; when that fails the script must not go on as if it
    // had one.
    const int status = m_window->CreateProject(type, folder, name);
    if (status != 0)
        return RefuseWith(cmd, reply,
                          QStringLiteral("Failed to create %1 project '%2' in folder %3").arg(type, name, folder), status);
    Answer(cmd, reply, QStringLiteral("Created %1 project '%2' in folder %3").arg(type, name, folder));
}

void chProject::Open(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    const QString path = cmd.Arguments();
    if (RefusedWhileRunning(cmd, reply, QStringLiteral("Failed to load project file '%1'").arg(path)) ||
        RefusedForUnsavedChanges(cmd, reply, QStringLiteral("no project was opened.")))
        return;
    const int status = int(m_window->OpenProjectFile(path, true, true));
    if (status != 0)
        return RefuseWith(cmd, reply,
                          QStringLiteral("Failed to load project file '%1': %2")
                              .arg(path, m_window->OpenFailureText(quint32(status))),
                          status);
    Answer(cmd, reply, QStringLiteral("Successfully loaded project file '%1'").arg(path));
}

bool chProject::RefusedWhileRunning(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &failure)
{
    const QStringList runs = m_window->ProjectRuns();
    if (runs.isEmpty())
        return false;
    Refuse(cmd, reply,
           failure + QStringLiteral("\nThe open project still runs:%1\n").arg(RunningWork::Listed(runs)) +
               (runs.size() == 1 ? QStringLiteral("Stop it first (stop_capture, stop_insertion) or wait until it ends.")
                                 : QStringLiteral("Stop them first (stop_capture, stop_insertion) or wait until they "
                                                  "end.")));
    return true;
}

bool chProject::RefusedForUnsavedChanges(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &outcome)
{
    if (m_window->GetProjectFile().isEmpty() || !m_window->ProjectFileChanged())
        return false;
    if (!VelMsgBox::ShowDialogs()) {
        Refuse(cmd, reply,
               QStringLiteral("Error: the open project '%1' has unsaved changes.\n"
                              "Save it (save_project) or close it (close_project) first.")
                   .arg(m_window->GetProjectFile()));
        return true;
    }
    if (m_window->ConfirmClose())
        return false;
    Refuse(cmd, reply,
           QStringLiteral("Error: the open project '%1' stays open; %2").arg(m_window->GetProjectFile(), outcome));
    return true;
}

void chProject::Save(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    bool saved = false;
    int status = 0;
    // Without a project file the window asks for one with its file dialog, which nobody answers
    // while dialogs are off: nothing is written then.
    if (!m_window->GetProjectFile().isEmpty() || VelMsgBox::ShowDialogs())
        status = m_window->SaveProjectFile(&saved);
    const QString path = m_window->GetProjectFile();
    if (status != 0)
        return RefuseWith(cmd, reply,
                          NotSavedText(path) + QStringLiteral(": ") + WhyNotSaved(*m_window, status),
                          status);
    if (!saved)
        return Refuse(cmd, reply, NotSavedText(path));
    Answer(cmd, reply, SavedText(path));
}

void chProject::SaveAs(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    const QString path = cmd.Arguments();
    // A name that gives no file would be written as the hidden file of the extension alone.
    const QString noFile = path.isEmpty() ? QString() : MainWindow::NoProjectFileName(path);
    if (!noFile.isEmpty())
        return Refuse(cmd, reply, NotSavedText(path) + QStringLiteral(": ") + noFile);
    bool saved = false;
    const int status = m_window->SaveProjectFileAs(path, &saved);
    // The project stays on its own file; the reply says why the new one could not be written.
    if (status != 0)
        return RefuseWith(cmd, reply,
                          NotSavedText(path) + QStringLiteral(": ") + WhyNotSaved(*m_window, status),
                          status);
    if (!saved)
        return Refuse(cmd, reply, NotSavedText(path));
    Answer(cmd, reply, SavedText(path));
}
