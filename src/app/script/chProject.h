#pragma once

#include "script/ScriptCmdHandler.h"

#include <QString>

class MainWindow;

// The script context "project": creates, opens, saves and closes the project and tells whether
// it has unsaved changes, through the main window's own project operations.
class chProject : public ScriptCmdHandler
{
public:
    explicit chProject(MainWindow *window) : m_window(window) {}

    void Execute(ScriptCmd &cmd, ScriptCmdReply &reply) override;

private:
    void New(ScriptCmd &cmd, ScriptCmdReply &reply);
    void Open(ScriptCmd &cmd, ScriptCmdReply &reply);
    void Save(ScriptCmd &cmd, ScriptCmdReply &reply);
    void SaveAs(ScriptCmd &cmd, ScriptCmdReply &reply);
    // A script never stops a run by letting the project go: while the project runs something the
    // command is refused (true), the failure followed by the runs it would stop.
    bool RefusedWhileRunning(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &failure);
    // The open project's unsaved changes are never dropped by a script: they get the question of
    // File > New and File > Open, and a script that runs without dialogs, which cannot answer it,
    // is refused (true). A Cancel refuses too, the outcome ("no project was opened.") said.
    bool RefusedForUnsavedChanges(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &outcome);

    MainWindow *m_window;
};
