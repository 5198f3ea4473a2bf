#pragma once

#include "insertion/generation/IPGenProject.h"

class TclFile;

// The Quartus project script "<work>/scripts/ip_project.tcl": CreateProject opens it with the
// project and device lines, the HDL steps append the core's files, FinishProject adds the mapping
// and closes it. The Quartus project is always vdr_top.
class IPGenProjectAlt : public IPGenProject
{
    Q_OBJECT

public:
    // The script is the generation's (not owned).
    explicit IPGenProjectAlt(TclFile *script);

    // 0, or -1 when the script cannot be created (nothing is written).
    quint32 CreateProject() override;
    quint32 FinishProject() override;

private:
    TclFile *m_script;
};
