#pragma once

#include "devices/transceivers/ultrascaleplus/QPll_Kintex_UltraScalePlus_Gty.h"

// The quad PLLs of the Zynq UltraScale+ GTY: those of the Kintex UltraScale+ GTY.
class QPll_Zynq_UltraScalePlus_Gty : public QPll_Kintex_UltraScalePlus_Gty
{
public:
    explicit QPll_Zynq_UltraScalePlus_Gty(CfgDBLinkSettings *linkSettings);
};
