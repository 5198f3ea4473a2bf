/*
 * Reuses the Kintex UltraScale+ GTY quad PLLs, starting at 900 mV.
 */
#include "devices/transceivers/ultrascaleplus/QPll_Zynq_UltraScalePlus_Gty.h"

QPll_Zynq_UltraScalePlus_Gty::QPll_Zynq_UltraScalePlus_Gty(CfgDBLinkSettings *linkSettings)
    : QPll_Kintex_UltraScalePlus_Gty(linkSettings)
{
    SetCoreVoltage(900);
}
