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

    static constexpr quint32 ScriptFileFailed = 0x80030426;

    // 0, or -1 when the script cannot be created (nothing is written).
    quint32 CreateProject() override;
    // 0, or ScriptFileFailed when the script could not be written whole (its file and the
    // system's reason logged).
    quint32 FinishProject() override;

private:
    TclFile *m_script;
};
