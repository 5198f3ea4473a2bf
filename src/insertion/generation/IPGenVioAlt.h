#pragma once

#include "insertion/generation/IPGenVio.h"

// Quartus has no VIO error generator: Generate succeeds at once.
class IPGenVioAlt : public IPGenVio
{
    Q_OBJECT

public:
    IPGenVioAlt() = default;

    quint32 Generate() override { return 0; }
};
