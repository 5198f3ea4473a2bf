#pragma once

#include "script/ScriptCmdHandler.h"

class DualEquationWidget;

// Below "trigger" or "qualification": hands "and" and "or" to the handler of that equation
// editor and "output" to the handler of the output logic.
class chDdDualEquationWidget : public ScriptCmdHandler
{
public:
    explicit chDdDualEquationWidget(DualEquationWidget *widget);
    ~chDdDualEquationWidget() override;

    void Execute(ScriptCmd &cmd, ScriptCmdReply &reply) override;

private:
    DualEquationWidget *widget;
};
