#pragma once

#include "coregen/export/templates/IPMakeVerilogTemplate.h"

// The Vivado edition's Verilog template: "<instance>.vo", differential transceiver pairs.
class IPMakeVerilogTemplateXil : public IPMakeVerilogTemplate
{
public:
    quint32 WriteFile() override;
};
