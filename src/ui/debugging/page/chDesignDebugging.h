#pragma once

#include "script/ScriptCmdHandler.h"

class DesignDebugging;

// The script context "design_debugging" of the design-debugging page. Without an open project it
// refuses every command; it selects the page and a capture unit by its tab's title, reads the
// current tab's title, and hands everything else below capture_unit to the handler of the tab
// that is current at the time of the command.
class chDesignDebugging : public ScriptCmdHandler
{
public:
    explicit chDesignDebugging(DesignDebugging *page);
    ~chDesignDebugging() override;

    void Execute(ScriptCmd &cmd, ScriptCmdReply &reply) override;

private:
    void CaptureUnit(ScriptCmd &cmd, ScriptCmdReply &reply);

    DesignDebugging *page;
};
