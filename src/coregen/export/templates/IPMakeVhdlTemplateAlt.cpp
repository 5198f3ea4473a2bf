/*
 * Sets the wrapper name, the vho extension and single-ended pins before IPMakeTemplate::WriteFile
 * does the writing.
 */
#include "coregen/export/templates/IPMakeVhdlTemplateAlt.h"

#include "project/CfgDBRunInsertion.h"

quint32 IPMakeVhdlTemplateAlt::WriteFile()
{
    SetName(QStringLiteral("%1_wrapper").arg(RunSettings()->IpInstanceName()));
    SetExtension(QStringLiteral("vho"));
    SetDifferentialPins(false);
    return IPMakeTemplate::WriteFile();
}
