#pragma once

#include "script/ScriptCmdHandler.h"

// The script context "core_insertion": while no project is open it answers every command below
// it with guidance on how to get one; otherwise it hands them to its children, the link
// configuration, capture configuration and run insertion contexts.
class chCoreInsertion : public ScriptCmdHandler
{
public:
    void Execute(ScriptCmd &cmd, ScriptCmdReply &reply) override;
};
