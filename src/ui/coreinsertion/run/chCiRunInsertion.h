#pragma once

#include "script/ScriptCmdHandler.h"

#include <QString>

class RunInsertion;

// The script context "run_insertion": fills in the run-insertion page (tool folder, IP cache,
// instance name, output folder), starts and stops a run as the insert and cancel buttons do, and
// tells whether a run exists and its status. A start that the page's checks refuse is answered
// with the reason; without a run the status tells how the last one ended when it did not complete.
class chCiRunInsertion : public ScriptCmdHandler
{
public:
    explicit chCiRunInsertion(RunInsertion *page);

    void Execute(ScriptCmd &cmd, ScriptCmdReply &reply) override;

private:
    bool Get(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &name);
    bool Set(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &name);
    bool Command(ScriptCmd &cmd, ScriptCmdReply &reply, const QString &name);
    // The status of a run: its current step, or "Starting" before the first one reports.
    QString RunStatus() const;
    // The status without a run: "Idle", or why the last insert ran nothing or how its run failed.
    QString IdleStatus() const;

    RunInsertion *m_page;
    // "<tool>_installation_folder", named after this build's vendor tool.
    const QString m_folderProperty;
};
