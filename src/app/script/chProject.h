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

    MainWindow *m_window;
};
