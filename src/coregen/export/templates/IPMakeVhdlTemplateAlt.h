#pragma once

#include "coregen/export/templates/IPMakeVhdlTemplate.h"

// The Quartus edition's Vhdl template: "<instance>_wrapper.vho", single-ended transceiver pins.
class IPMakeVhdlTemplateAlt : public IPMakeVhdlTemplate
{
public:
    quint32 WriteFile() override;
};
