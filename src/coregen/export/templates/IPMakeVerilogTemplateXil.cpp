/*
 * Sets the bare instance name, extension and differential pins before IPMakeTemplate::WriteFile
 * runs.
 */
#include "coregen/export/templates/IPMakeVerilogTemplateXil.h"

#include "project/CfgDBRunInsertion.h"

quint32 IPMakeVerilogTemplateXil::WriteFile()
{
    SetName(RunSettings()->IpInstanceName());
    SetExtension(QStringLiteral("vo"));
    SetDifferentialPins(true);
    return IPMakeTemplate::WriteFile();
}
