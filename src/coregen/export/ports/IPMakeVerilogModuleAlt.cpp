/*
 * Sets the name and pin style just before the base class writes, replacing earlier setter values.
 */
#include "coregen/export/ports/IPMakeVerilogModuleAlt.h"

#include "project/CfgDBRunInsertion.h"

quint32 IPMakeVerilogModuleAlt::WriteFile()
{
    SetName(QStringLiteral("%1_wrapper").arg(RunSettings()->IpInstanceName()));
    SetDifferentialPorts(false);
    return IPMakeVerilogModule::WriteFile();
}
