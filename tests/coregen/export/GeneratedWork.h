#pragma once

// A work folder as an insertion run of the RTL flow leaves it for the export step: the core's
// sources configured by the HDL-configuration step from the real template archive, with small
// stand-in files where a vendor tool or another step would have written one (the constraint
// scripts, the exported partition and the transceiver IP files, which the export only copies).
// The installed Quartus is the quartus_sh stand-in with the given version and edition.

#include "ExportProjects.h"
#include "coregen/IPGenVhdlAlt.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/base/QuartusVersion.h"
#include "insertion/base/TclFile.h"
#include "support/QuartusStandIns.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <unistd.h>

namespace GeneratedWork {

// Makes quartus_sh -v report the version and edition word, and reads it afresh as a run does.
inline bool SetQuartus(QuartusStandIns::Environment &env, const QByteArray &version, const QByteArray &edition)
{
    QuartusStandIns::SetToolFolder(QuartusStandIns::Bin64());
    env.Set("VELDRIX_STANDIN_VERSION", version);
    env.Set("VELDRIX_STANDIN_EDITION", edition);
    QString text;
    return QuartusVersion(text, true) == 0;
}

// The transceiver IP files that the transceiver generation leaves in the family folder.
inline QStringList IpFiles(const QString &extension)
{
    QStringList files;
    for (const char *name : {"vdr_xcvr_atxpll", "vdr_xcvr_fpll", "vdr_xcvr_rst", "vdr_xcvr_rx", "vdr_xcvr_tx", "vdr_refclk_div"})
        files << QStringLiteral("%1.%2").arg(QLatin1String(name), extension);
    return files;
}

// Generates the core of the project into `work` (which gets "src", "scripts" and "quartus") for
// the Quartus version read last; false with the reason in `why`.
inline bool Generate(CfgDB &project, const QString &work, QString *why)
{
    QString version;
    QuartusVersion(version, false);
    QDir().mkpath(work + "/scripts");
    QDir().mkpath(work + "/quartus");
    TclFile script;
    script.Open(work + "/scripts/ip_project.tcl");
    IPGenVhdlAlt step(&script, work + "/DbgCfg.ini");
    step.SetConfiguration(&project);
    step.SetToolVersion(QStringLiteral("Zevod"), version);
    step.SetOutputFolder(work);
    if (const quint32 status = step.ExtractVendorScripts()) {
        *why = QStringLiteral("unpacking: 0x%1").arg(status, 8, 16, QLatin1Char('0'));
        return false;
    }
    if (const quint32 status = step.ConfigureSources()) {
        *why = QStringLiteral("configuring: 0x%1").arg(status, 8, 16, QLatin1Char('0'));
        return false;
    }
    script.Close();
    const QString inst = project.CoreInsertion()->RunInsertion()->IpInstanceName();
    const QString family = QuartusFamilyCode(*project.CoreInsertion()->LinkSettings()->Fpga());
    QDir().mkpath(work + "/src/" + family);
    bool ok = TestFiles::Write(work + "/scripts/" + inst + "_pinout.tcl", "# pinout stand-in\n")
              && TestFiles::Write(work + "/scripts/" + inst + "_timing.sdc", "# timing stand-in\n")
              && TestFiles::Write(work + "/quartus/vdr_top." + QuartusPartitionExtension(), "partition of the work folder\n");
    for (const QString &file : IpFiles(QuartusIpExtension()))
        ok = ok && TestFiles::Write(work + "/src/" + family + "/" + file, "work folder's " + file.toUtf8() + "\n");
    if (!ok)
        *why = QStringLiteral("stand-in files not written");
    return ok;
}

// Makes the tree `from` again under `to` (created) with hard links to its files: a run that reads
// them or takes some away leaves `from` as it was, without copying hundreds of files per run.
inline bool LinkTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    bool ok = QDir().mkpath(to);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        ok = ok && QDir().mkpath(QFileInfo(target).path())
             && ::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
    }
    return ok;
}

} // namespace GeneratedWork
