/*
 * Derives the wrapper name at write time, so a changed instance name takes effect at the next
 * write.
 */
#include "coregen/export/ports/IPMakeVhdlComponentAlt.h"

#include "project/CfgDBRunInsertion.h"

quint32 IPMakeVhdlComponentAlt::WriteFile()
{
    SetName(QStringLiteral("%1_wrapper").arg(RunSettings()->IpInstanceName()));
    SetDifferentialPorts(false);
    return IPMakeVhdlComponent::WriteFile();
}
