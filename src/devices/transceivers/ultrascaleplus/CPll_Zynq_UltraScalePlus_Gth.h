#pragma once

#include "devices/transceivers/ultrascaleplus/CPll_Kintex_UltraScalePlus_Gth.h"

// The channel PLL of the Zynq UltraScale+ GTH: that of the Kintex UltraScale+.
class CPll_Zynq_UltraScalePlus_Gth : public CPll_Kintex_UltraScalePlus_Gth
{
public:
    explicit CPll_Zynq_UltraScalePlus_Gth(CfgDBLinkSettings *linkSettings);
};
