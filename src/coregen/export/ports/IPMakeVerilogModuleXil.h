#pragma once

#include "coregen/export/ports/IPMakeVerilogModule.h"

// The Vivado edition's module: the instance name with differential transceiver pairs, in
// "<instance>_module.v".
class IPMakeVerilogModuleXil : public IPMakeVerilogModule
{
public:
    quint32 WriteFile() override;
};
