/*
 * Reuses the Kintex UltraScale+ GTH quad PLLs, starting at 900 mV.
 */
#include "devices/transceivers/ultrascaleplus/QPll_Zynq_UltraScalePlus_Gth.h"

QPll_Zynq_UltraScalePlus_Gth::QPll_Zynq_UltraScalePlus_Gth(CfgDBLinkSettings *linkSettings)
    : QPll_Kintex_UltraScalePlus_Gth(linkSettings)
{
    SetCoreVoltage(900);
}
