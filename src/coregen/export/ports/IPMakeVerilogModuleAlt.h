#pragma once

#include "coregen/export/ports/IPMakeVerilogModule.h"

// The Quartus edition's module: "<instance>_wrapper" with single-ended transceiver pins, in
// "<instance>_wrapper_module.v".
class IPMakeVerilogModuleAlt : public IPMakeVerilogModule
{
public:
    quint32 WriteFile() override;
};
