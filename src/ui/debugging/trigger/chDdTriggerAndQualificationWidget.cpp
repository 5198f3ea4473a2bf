/*
 * Maps the contexts trigger and qualification to tabs 0 and 1, steps the command one level down,
 * and answers the selection commands itself or passes the command to that tab's equation pair.
 */
#include "ui/debugging/trigger/chDdTriggerAndQualificationWidget.h"

#include "script/ScriptCmd.h"
#include "ui/debugging/equation/chDdDualEquationWidget.h"
#include "ui/debugging/trigger/TriggerAndQualificationWidget.h"

chDdTriggerAndQualificationWidget::chDdTriggerAndQualificationWidget(TriggerAndQualificationWidget *widget)
    : widget(widget)
{
}

chDdTriggerAndQualificationWidget::~chDdTriggerAndQualificationWidget() = default;

void chDdTriggerAndQualificationWidget::Execute(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    const QString context = cmd.CurrentContext();
    int tab = -1;
    if (context == QLatin1String("trigger"))
        tab = 0;
    else if (context == QLatin1String("qualification"))
        tab = 1;
    // The tab test comes first, so a command for another context is left at its level; a path with
    // nothing below the tab's name is not answered here.
    if (tab < 0 || cmd.NextLevel(1) != 0)
        return;
    const QString item = cmd.CurrentContext();
    if (item == QLatin1String("selected") && cmd.Action() == QLatin1String("get_property")) {
        Answer(cmd, reply, widget->CurrentTab() == tab ? QStringLiteral("true") : QStringLiteral("false"));
    } else if (item == QLatin1String("select") && cmd.Action() == QLatin1String("execute")) {
        // A disabled tab shows the panel's own notice and is answered with nothing.
        if (widget->SelectTab(tab) == tab)
            Answer(cmd, reply, tab == 0 ? QStringLiteral("Selected trigger tab.")
                                        : QStringLiteral("Selected qualification tab."));
        else
            Answer(cmd, reply, QString());
    } else {
        (tab == 0 ? widget->TriggerScriptHandler() : widget->QualificationScriptHandler())->Execute(cmd, reply);
    }
    // An unhandled command goes back up to the level it came in with, so a handler tried
    // afterwards sees the same context.
    if (!cmd.IsHandled())
        cmd.PreviousLevel(1);
}
