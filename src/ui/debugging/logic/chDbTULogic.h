#pragma once

#include "script/ScriptCmdHandler.h"

class TULogic;

// Below "output" of a trigger or qualification equation: the switches of the output logic (the
// inversion of each half and of their combination, the combining gate and the qualification
// mask), read and set through the diagram, which repaints.
class chDbTULogic : public ScriptCmdHandler
{
public:
    explicit chDbTULogic(TULogic *widget);
    ~chDbTULogic() override;

    void Execute(ScriptCmd &cmd, ScriptCmdReply &reply) override;

private:
    TULogic *widget;
};
