/*
 * Sets the instance name, extension and differential pins before IPMakeTemplate writes the
 * template file.
 */
#include "coregen/export/templates/IPMakeVhdlTemplateXil.h"

#include "project/CfgDBRunInsertion.h"

quint32 IPMakeVhdlTemplateXil::WriteFile()
{
    SetName(RunSettings()->IpInstanceName());
    SetExtension(QStringLiteral("vho"));
    SetDifferentialPins(true);
    return IPMakeTemplate::WriteFile();
}
