#pragma once

#include "coregen/IPGenVhdlAlt.h"

// The HDL-configuration step for Quartus Standard: the Platform Designer systems of the family
// folder join the project as they are.
class IPGenVhdlAltQStd : public IPGenVhdlAlt
{
public:
    explicit IPGenVhdlAltQStd(TclFile *projectScript);
    IPGenVhdlAltQStd(TclFile *projectScript, const QString &dbgCfgPath);

    // One QSYS_FILE assignment per system file of the folder that is not a template ("_x.qsys"),
    // then an empty line; 0.
    quint32 AddIpFilesToProject(const QString &familyFolder) override;
};
