/*
 * Routes a script command one level down, to the handler of the equation part or output that the
 * current path element names.
 */
#include "ui/debugging/equation/chDdDualEquationWidget.h"

#include "script/ScriptCmd.h"
#include "ui/debugging/equation/DualEquationWidget.h"
#include "ui/debugging/equation/chDdEquationWidget.h"
#include "ui/debugging/logic/chDbTULogic.h"

chDdDualEquationWidget::chDdDualEquationWidget(DualEquationWidget *widget) : widget(widget) {}

chDdDualEquationWidget::~chDdDualEquationWidget() = default;

void chDdDualEquationWidget::Execute(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    const QString element = cmd.CurrentContext();
    ScriptCmdHandler *target = nullptr;
    if (element == QLatin1String("and"))
        target = widget->AndEquationScriptHandler();
    else if (element == QLatin1String("or"))
        target = widget->OrEquationScriptHandler();
    else if (element == QLatin1String("output"))
        target = widget->OutputScriptHandler();
    // A path that ends here names no property of the part.
    if (target == nullptr || cmd.NextLevel(1) != 0)
        return;
    target->Execute(cmd, reply);
    // The step down is undone when the target did not handle the command, so the caller finds the
    // path at the level it passed in.
    if (!cmd.IsHandled())
        cmd.PreviousLevel(1);
}
