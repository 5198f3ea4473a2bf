#pragma once

#include "ui/debugging/logic/GateChain.h"

// The gate chain of the OR equation.
class OrLogic : public GateChain
{
    Q_OBJECT

public:
    OrLogic() : GateChain(Gate::Or) {}
};
