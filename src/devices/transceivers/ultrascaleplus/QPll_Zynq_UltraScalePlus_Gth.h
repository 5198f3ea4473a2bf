#pragma once

#include "devices/transceivers/ultrascaleplus/QPll_Kintex_UltraScalePlus_Gth.h"

// The quad PLLs of the Zynq UltraScale+ GTH: those of the Kintex UltraScale+.
class QPll_Zynq_UltraScalePlus_Gth : public QPll_Kintex_UltraScalePlus_Gth
{
public:
    explicit QPll_Zynq_UltraScalePlus_Gth(CfgDBLinkSettings *linkSettings);
};
