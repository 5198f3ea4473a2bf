/*
 * Sets the wrapper name, extension and single-ended pins before IPMakeTemplate::WriteFile does the
 * writing.
 */
#include "coregen/export/templates/IPMakeVerilogTemplateAlt.h"

#include "project/CfgDBRunInsertion.h"

quint32 IPMakeVerilogTemplateAlt::WriteFile()
{
    SetName(QStringLiteral("%1_wrapper").arg(RunSettings()->IpInstanceName()));
    SetExtension(QStringLiteral("vo"));
    SetDifferentialPins(false);
    return IPMakeTemplate::WriteFile();
}
