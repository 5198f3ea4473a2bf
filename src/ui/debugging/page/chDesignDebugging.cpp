/*
 * Handles script commands whose current context is design_debugging. Execute steps one level down
 * the path and offers the command in turn to the page's own elements, to the current tab's handler
 * and to the base handler, stopping once it is handled. Without a project the command is refused
 * before the level moves.
 */
#include "ui/debugging/page/chDesignDebugging.h"

#include "script/ScriptCmd.h"
#include "script/ScriptCmdReply.h"
#include "script/ScriptProjectCheck.h"
#include "ui/debugging/page/DesignDebugging.h"
#include "ui/debugging/page/DesignDebuggingSingleCaptureUnit.h"
#include "ui/debugging/page/chDesignDebuggingSingleCaptureUnit.h"

chDesignDebugging::chDesignDebugging(DesignDebugging *page) : page(page) {}

chDesignDebugging::~chDesignDebugging() = default;

void chDesignDebugging::Execute(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    if (cmd.CurrentContext() != QLatin1String("design_debugging"))
        return;
    if (ScriptProjectCheck::RefuseWithoutProject(cmd, reply))
        return;
    const int start = cmd.Level();
    // A path that ends here leaves the level on design_debugging, which names nothing below.
    cmd.NextLevel(1);
    const QString element = cmd.CurrentContext();
    if (element == QLatin1String("select")) {
        page->Select();
        return Answer(cmd, reply, QStringLiteral("Selected design debugging."));
    }
    if (element == QLatin1String("capture_unit"))
        CaptureUnit(cmd, reply);
    if (!cmd.IsHandled()) {
        // The tab is looked up for each command, so an earlier capture_unit select decides which
        // unit gets this one.
        if (DesignDebuggingSingleCaptureUnit *tab = page->CurrentCaptureUnitTab())
            tab->ScriptHandler()->Execute(cmd, reply);
    }
    if (!cmd.IsHandled()) {
        ScriptCmdHandler::Execute(cmd, reply);
        // Undoes the steps really taken: from start 1 and level 2 it goes back one, and zero when
        // the path ended here.
        if (!cmd.IsHandled())
            cmd.PreviousLevel(cmd.Level() - start);
    }
}

void chDesignDebugging::CaptureUnit(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    if (cmd.NextLevel(1) != 0)
        return;
    const QString item = cmd.CurrentContext();
    const QString action = cmd.Action();
    if (item == QLatin1String("name") && action == QLatin1String("get_property")) {
        Answer(cmd, reply, page->CurrentCaptureUnitName());
    } else if (item == QLatin1String("select") && action == QLatin1String("execute")) {
        const QString name = cmd.Arguments();
        if (page->SelectCaptureUnit(name) == 0)
            Answer(cmd, reply, QStringLiteral("Selected capture unit %1").arg(name));
        else
            Refuse(cmd, reply, QStringLiteral("Failed to select capture unit %1").arg(name));
    }
    // Undoes the step above even for an unknown item, so Execute can offer the command on from
    // capture_unit itself.
    cmd.PreviousLevel(1);
}
