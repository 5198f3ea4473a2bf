#pragma once

#include "devices/transceivers/ultrascaleplus/CPll_Kintex_UltraScalePlus_Gty.h"

// The channel PLL of the Zynq UltraScale+ GTY: that of the Kintex UltraScale+.
class CPll_Zynq_UltraScalePlus_Gty : public CPll_Kintex_UltraScalePlus_Gty
{
public:
    explicit CPll_Zynq_UltraScalePlus_Gty(CfgDBLinkSettings *linkSettings);
};
