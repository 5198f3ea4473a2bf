/*
 * Enters the .qsys systems of the family folder in the project script by their quoted paths, in
 * name order and without running a tool; the base class's AddSourcesToProject calls this last,
 * after the source folder's own assignments.
 */
#include "coregen/IPGenVhdlAltQStd.h"

#include "insertion/base/TclFile.h"

#include <QDir>

IPGenVhdlAltQStd::IPGenVhdlAltQStd(TclFile *projectScript) : IPGenVhdlAlt(projectScript) {}

IPGenVhdlAltQStd::IPGenVhdlAltQStd(TclFile *projectScript, const QString &dbgCfgPath)
    : IPGenVhdlAlt(projectScript, dbgCfgPath)
{
}

quint32 IPGenVhdlAltQStd::AddIpFilesToProject(const QString &familyFolder)
{
    for (const QString &name : QDir(familyFolder).entryList({QStringLiteral("*.qsys")}, QDir::Files, QDir::Name)) {
        if (!name.contains(QLatin1String("_x.qsys")))
            m_script->WriteLine(QStringLiteral("set_global_assignment -name QSYS_FILE %1").arg(TclFile::QuotedWord(familyFolder + QLatin1Char('/') + name)));
    }
    m_script->WriteNewLines(1);
    return 0;
}
