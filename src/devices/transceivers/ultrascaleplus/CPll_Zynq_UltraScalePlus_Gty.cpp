/*
 * Passes the link settings on and leaves the behaviour to the Kintex class.
 */
#include "devices/transceivers/ultrascaleplus/CPll_Zynq_UltraScalePlus_Gty.h"

CPll_Zynq_UltraScalePlus_Gty::CPll_Zynq_UltraScalePlus_Gty(CfgDBLinkSettings *linkSettings)
    : CPll_Kintex_UltraScalePlus_Gty(linkSettings)
{
}
