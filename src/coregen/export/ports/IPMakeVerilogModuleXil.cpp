/*
 * Takes the name from the run settings at each write, replacing earlier setter values.
 */
#include "coregen/export/ports/IPMakeVerilogModuleXil.h"

#include "project/CfgDBRunInsertion.h"

quint32 IPMakeVerilogModuleXil::WriteFile()
{
    SetName(RunSettings()->IpInstanceName());
    SetDifferentialPorts(true);
    return IPMakeVerilogModule::WriteFile();
}
