#pragma once

#include "script/ScriptCmdHandler.h"

// The script context "capture_unit" of one capture-unit tab. It answers nothing itself: it offers
// the commands below it to the handlers of the tab's panels (data group, capture control, trigger
// and qualification, wave viewer), which the tab adds as its children.
class chDesignDebuggingSingleCaptureUnit : public ScriptCmdHandler
{
public:
    chDesignDebuggingSingleCaptureUnit() = default;
    ~chDesignDebuggingSingleCaptureUnit() override;

    void Execute(ScriptCmd &cmd, ScriptCmdReply &reply) override;
};
