#pragma once

#include "devices/transceivers/ultrascaleplus/CPll_Kintex_UltraScalePlus_Gty.h"

// The channel PLL of the Virtex UltraScale+ GTY (and GTM devices' GTY view): that of the Kintex
// UltraScale+.
class CPll_Virtex_UltraScalePlus_Gty : public CPll_Kintex_UltraScalePlus_Gty
{
public:
    explicit CPll_Virtex_UltraScalePlus_Gty(CfgDBLinkSettings *linkSettings);
};
