#include "ui/debugging/page/chDesignDebuggingSingleCaptureUnit.h"

#include "script/ScriptCmd.h"

chDesignDebuggingSingleCaptureUnit::~chDesignDebuggingSingleCaptureUnit() = default;

void chDesignDebuggingSingleCaptureUnit::Execute(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    if (cmd.CurrentContext() != QLatin1String("capture_unit"))
        return;
    // A path that ends at capture_unit shows the children capture_unit itself, which none owns.
    const bool stepped = cmd.NextLevel(1) == 0;
    ScriptCmdHandler::Execute(cmd, reply);
    if (stepped)
        cmd.PreviousLevel(1);
}
