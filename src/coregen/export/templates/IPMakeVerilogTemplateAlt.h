#pragma once

#include "coregen/export/templates/IPMakeVerilogTemplate.h"

// The Quartus edition's Verilog template: "<instance>_wrapper.vo", single-ended transceiver pins.
class IPMakeVerilogTemplateAlt : public IPMakeVerilogTemplate
{
public:
    quint32 WriteFile() override;
};
