#include "app/script/chCoreInsertion.h"

#include "script/ScriptCmd.h"
#include "script/ScriptProjectCheck.h"

void chCoreInsertion::Execute(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    if (cmd.CurrentContext() != QLatin1String("core_insertion"))
        return;
    if (ScriptProjectCheck::RefuseWithoutProject(cmd, reply))
        return;
    // The bare path "core_insertion" stays on its element, which no child answers.
    const bool stepped = cmd.NextLevel(1) == 0;
    if (!cmd.IsHandled())
        ScriptCmdHandler::Execute(cmd, reply);
    if (!cmd.IsHandled() && stepped)
        cmd.PreviousLevel(1);
}
