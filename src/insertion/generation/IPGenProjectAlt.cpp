/*
 * Writes the Tcl script of the Quartus project in two halves, around the lines other steps add.
 * CreateProject leaves the shared file open; FinishProject appends the mapping commands and closes
 * it, after which the script is ready to run.
 */
#include "insertion/generation/IPGenProjectAlt.h"

#include "foundation/text/TclQuote.h"
#include "insertion/base/TclFile.h"

IPGenProjectAlt::IPGenProjectAlt(TclFile *script) : m_script(script) {}

quint32 IPGenProjectAlt::CreateProject()
{
    // The output folder, family and device must have been set by now.
    if (m_script->Open(QStringLiteral("%1/scripts/%2").arg(m_outputFolder, QStringLiteral("ip_project.tcl"))) == -1)
        return quint32(-1);
    // Quartus knows the Cyclone 10 transceiver family by its full name.
    const QString family = m_family == QLatin1String("Cyclone 10") ? QStringLiteral("Cyclone 10 GX") : m_family;
    m_script->WriteLines({QStringLiteral("# Create project"), QStringLiteral("project_new %1").arg(QStringLiteral("vdr_top"))});
    m_script->WriteNewLines(1);
    // A family such as Cyclone 10 GX contains blanks, so it is written as one quoted Tcl word.
    m_script->WriteLines({QStringLiteral("# Set device family and part"),
                          QStringLiteral("set_global_assignment -name FAMILY %1").arg(TclFile::QuotedWord(family)),
                          QStringLiteral("set_global_assignment -name DEVICE %1").arg(TclQuote(m_device))});
    m_script->WriteNewLines(1);
    return 0;
}

quint32 IPGenProjectAlt::FinishProject()
{
    m_script->WriteLines({QStringLiteral("# Execute compilation (synthesis & map only)"), QStringLiteral("load_package flow"),
                          QStringLiteral("execute_module -tool map")});
    m_script->WriteNewLines(1);
    // The synthesis runs this script: one cut short by the disk is no project.
    if (m_script->Close() != 0)
        return LogWriteFailure(ScriptFileFailed, m_script->ErrorString());
    return 0;
}
