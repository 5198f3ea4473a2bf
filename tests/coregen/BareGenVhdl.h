#pragma once

// The HDL-configuration step with its vendor parts left out, for the tests of what the base does
// (unpacking, switches, text helpers).

#include "coregen/IPGenVhdl.h"

class BareGenVhdl : public IPGenVhdl
{
public:
    using IPGenVhdl::IPGenVhdl;
    quint32 Run(bool) override { return 0; }
    quint32 MakeSources() override { return 0; }
    QString WrapperAttributes(int) override { return {}; }
};
