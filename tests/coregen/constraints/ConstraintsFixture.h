#pragma once

// A work folder with "scripts" and "src" for a constraints step, a project on a part of the device
// database, and the tclsh driver that sources a generated script with recording stubs of the tool
// commands, so that tests compare the commands the tool would run rather than the text.

#include "coregen/constraints/IPConstraints.h"
#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBFpga.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRefClock.h"
#include "project/CfgDBRunInsertion.h"
#include "project/CfgDBUpstream.h"
#include "support/StepRecorder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace ConstraintsFixture {

inline QString ReadText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(file.readAll());
}

inline bool WriteText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Lane masks: bit n is lane n.
inline void SetLanes(CfgDB &project, int upMask, int downMask)
{
    CfgDBLinkSettings *link = project.CoreInsertion()->LinkSettings();
    for (int l = 0; l < 6; ++l) {
        link->Upstream()->SetEnableMGT(l, (upMask >> l) & 1);
        link->Downstream()->SetEnableMGT(l, (downMask >> l) & 1);
    }
}

// A project on a part of the database with upstream and reference clock in one bank.
inline void SetPart(CfgDB &project, const QString &family, const QString &part, const QString &bank)
{
    CfgDBLinkSettings *link = project.CoreInsertion()->LinkSettings();
    link->Fpga()->SetFamily(family);
    QCOMPARE(link->Fpga()->SetPart(part), 0u);
    link->Upstream()->SetBank(bank);
    link->RefClock()->SetBank(bank);
}

// The run's work folder with its scripts and src folders.
struct WorkFolder
{
    QTemporaryDir dir;
    WorkFolder()
    {
        QDir(dir.path()).mkpath(QStringLiteral("scripts"));
        QDir(dir.path()).mkpath(QStringLiteral("src"));
    }
    QString Path() const { return dir.path(); }
    QString Scripts() const { return dir.path() + QStringLiteral("/scripts"); }
    QString Src() const { return dir.path() + QStringLiteral("/src"); }
    // Copies a template of the archive's sources into src under the given name.
    bool PutTemplate(const QString &resource, const QString &name) const
    {
        QFile::remove(Src() + QLatin1Char('/') + name);
        return QFile::copy(QStringLiteral(VEL_SOURCE_DIR "/resources/hdl/") + resource,
                           Src() + QLatin1Char('/') + name);
    }
};

inline void Bind(IPConstraints &step, CfgDB &project, const WorkFolder &work, StepRecorder &recorder)
{
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    step.SetConfiguration(&project);
    step.SetOutputFolder(work.Path());
}

// Sources `script` in tclsh after `stubs` (Tcl that defines the tool's commands, each appending a
// record to the list ::rec). The records, one per line, and "result <r>" with the script's result.
inline QStringList SourceRecorded(const QString &script, const QString &stubs)
{
    const QString driver = QStringLiteral(
        "set ::rec {}\n"
        "proc record {args} { lappend ::rec $args; return }\n"
        "%1\n"
        "set r [source [lindex $argv 0]]\n"
        "foreach e $::rec { puts $e }\n"
        "puts \"result $r\"\n").arg(stubs);
    QTemporaryDir dir;
    const QString driverPath = dir.path() + QStringLiteral("/driver.tcl");
    if (!WriteText(driverPath, driver.toUtf8()))
        return {QStringLiteral("<no driver>")};
    QProcess tcl;
    tcl.start(QStringLiteral("tclsh"), {driverPath, script});
    if (!tcl.waitForFinished(30000) || tcl.exitCode() != 0)
        return {QStringLiteral("<tclsh failed> ") + QString::fromUtf8(tcl.readAllStandardError())};
    return QString::fromUtf8(tcl.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace ConstraintsFixture
