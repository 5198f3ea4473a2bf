#pragma once

#include "coregen/export/templates/IPMakeVhdlTemplate.h"

// The Vivado edition's Vhdl template: "<instance>.vho", differential transceiver pairs.
class IPMakeVhdlTemplateXil : public IPMakeVhdlTemplate
{
public:
    quint32 WriteFile() override;
};
