/*
 * Reads the instance name at write time, so SetConfiguration must have been called.
 */
#include "coregen/export/ports/IPMakeVhdlComponentXil.h"

#include "project/CfgDBRunInsertion.h"

quint32 IPMakeVhdlComponentXil::WriteFile()
{
    SetName(RunSettings()->IpInstanceName());
    SetDifferentialPorts(true);
    return IPMakeVhdlComponent::WriteFile();
}
