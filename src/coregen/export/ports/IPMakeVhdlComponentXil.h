#pragma once

#include "coregen/export/ports/IPMakeVhdlComponent.h"

// The Vivado edition's package: the wrapper bears the instance name and its transceiver pins are
// differential pairs, so the file is "<instance>_pkg.vhd".
class IPMakeVhdlComponentXil : public IPMakeVhdlComponent
{
public:
    quint32 WriteFile() override;
};
