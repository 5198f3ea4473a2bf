#pragma once

#include "coregen/export/ports/IPMakeVhdlComponent.h"

// The Quartus edition's package: the wrapper is "<instance>_wrapper" and its transceiver pins are
// single-ended, so the file is "<instance>_wrapper_pkg.vhd".
class IPMakeVhdlComponentAlt : public IPMakeVhdlComponent
{
public:
    quint32 WriteFile() override;
};
