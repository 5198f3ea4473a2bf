/*
 * Passes the link settings on and leaves the behaviour to the Kintex class.
 */
#include "devices/transceivers/ultrascaleplus/CPll_Zynq_UltraScalePlus_Gth.h"

CPll_Zynq_UltraScalePlus_Gth::CPll_Zynq_UltraScalePlus_Gth(CfgDBLinkSettings *linkSettings)
    : CPll_Kintex_UltraScalePlus_Gth(linkSettings)
{
}
