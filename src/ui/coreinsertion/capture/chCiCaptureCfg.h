#pragma once

#include "script/ScriptCmdHandler.h"

class CaptureUnit;
class CaptureUnits;
class DataGroup;
class IPTree;

// The script context "capture_configuration" with its sub-contexts "capture_unit", "data_group"
// and "data_group.probes": drives the capture-configuration page's tree and its two editors, so
// that what a script selects is the tree's current item and every change passes the editors' own
// limits and record updates.
class chCiCaptureCfg : public ScriptCmdHandler
{
public:
    explicit chCiCaptureCfg(CaptureUnits *page);

    void Execute(ScriptCmd &cmd, ScriptCmdReply &reply) override;

private:
    // Each answers the current path element when it is one of its table, else returns false.
    bool CaptureUnitCommand(ScriptCmd &cmd, ScriptCmdReply &reply);
    bool CaptureUnitProperty(ScriptCmd &cmd, ScriptCmdReply &reply);
    bool SetCaptureUnitProperty(ScriptCmd &cmd, ScriptCmdReply &reply);
    bool DataGroupCommand(ScriptCmd &cmd, ScriptCmdReply &reply);
    bool ProbeCommand(ScriptCmd &cmd, ScriptCmdReply &reply);

    CaptureUnits *m_page;
    IPTree *m_tree;
    CaptureUnit *m_unitEditor = nullptr;
    DataGroup *m_groupEditor = nullptr;
};
