#pragma once

#include "ui/debugging/logic/GateChain.h"

// The gate chain of the AND equation.
class AndLogic : public GateChain
{
    Q_OBJECT

public:
    AndLogic() : GateChain(Gate::And) {}
};
