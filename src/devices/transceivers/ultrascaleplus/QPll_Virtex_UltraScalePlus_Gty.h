#pragma once

#include "devices/transceivers/ultrascaleplus/QPll_Kintex_UltraScalePlus_Gty.h"

// The quad PLLs of the Virtex UltraScale+ GTY (and of GTM devices): those of the Kintex UltraScale+
// GTY.
class QPll_Virtex_UltraScalePlus_Gty : public QPll_Kintex_UltraScalePlus_Gty
{
public:
    explicit QPll_Virtex_UltraScalePlus_Gty(CfgDBLinkSettings *linkSettings);
};
