#pragma once

#include "script/ScriptCmdHandler.h"

class TriggerAndQualificationWidget;

// The script contexts "trigger" and "qualification" of one capture-unit tab: which of the two
// tabs is shown and the choice of one; everything below them goes to the equation pair of that
// tab.
class chDdTriggerAndQualificationWidget : public ScriptCmdHandler
{
public:
    explicit chDdTriggerAndQualificationWidget(TriggerAndQualificationWidget *widget);
    ~chDdTriggerAndQualificationWidget() override;

    void Execute(ScriptCmd &cmd, ScriptCmdReply &reply) override;

private:
    TriggerAndQualificationWidget *widget;
};
