#pragma once

// The private-Vivado stand-in (tools/standins/quartus/bin64/vivado) as the tests of the Vivado
// generation steps use it: a started shell, a work folder with "scripts" and "src", the stand-in's
// switches, and Xilinx projects.

#include "devices/FpgaDb.h"
#include "devices/FpgaDbFilePath.h"
#include "foundation/app/AppPersistentSettings.h"
#include "foundation/text/TclQuote.h"
#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBProbe.h"
#include "support/QuartusStandIns.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "vendortool/shell/ShellIntf.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QUuid>

namespace PrivateVivado {

inline QString ToolFolder()
{
    return QStringLiteral(VEL_SOURCE_DIR "/tools/standins/quartus/bin64");
}

// Whole-file reads and writes (TestFiles's), under the names the transceiver suites use.
inline QByteArray ReadFile(const QString &path)
{
    return TestFiles::Read(path);
}

inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    return TestFiles::Write(path, bytes);
}

// The device database beside the program, which the projects' parts are looked up in.
inline bool LoadDevices()
{
    return FpgaDb::Instance()->Load(FpgaDbFilePath()) == 0;
}

// A Kintex-7 GTX link at 10.3125 Gb/s from 156.25 MHz with one capture unit per depth, each
// sampling an 8-bit probe of the project's dictionary; transceiver or I2C downstream link.
// Needs the device database (LoadDevices).
inline void MakeKintex7(CfgDB &project, const QList<int> &depths = {1024}, bool transceiverDownstream = false)
{
    project.SetFlow(0);
    CfgDBCoreInsertion *core = project.CoreInsertion();
    CfgDBLinkSettings *link = core->LinkSettings();
    link->Fpga()->SetFamily(QStringLiteral("Kintex-7"));
    if (link->Fpga()->SetPart(QStringLiteral("xc7k325tffg900-2")) != 0)
        qFatal("the device database does not hold xc7k325tffg900-2");
    link->Upstream()->SetMgtType(QStringLiteral("GTX"));
    link->Upstream()->SetBank(QStringLiteral("115"));
    link->Upstream()->SetEnableMGT(0, true);
    link->Downstream()->SetMgtType(QStringLiteral("GTX"));
    link->Downstream()->SetLinkType(transceiverDownstream ? 1 : 0);
    link->Downstream()->SetSymLink(true);
    link->Downstream()->SetLinkRateDivision(8);
    link->RefClock()->SetBank(QStringLiteral("115"));
    link->RefClock()->SetRefClock(0);
    link->RefClock()->SetFrequency(156250000);
    link->RefClock()->SetLineRate(Q_INT64_C(10312500000));
    core->RunInsertion()->SetIpInstanceName(QStringLiteral("vdr_top"));
    CfgDBCaptureUnits *units = core->CaptureUnits();
    units->RemoveAllCaptureUnits();
    int n = 0;
    for (int depth : depths) {
        units->AddCaptureUnit(true);
        CfgDBCaptureUnit *unit = units->CaptureUnit(n++);
        unit->SetName(QStringLiteral("cu%1").arg(n));
        unit->SetFifoDepth(depth);
        unit->SetSamplingClock(QStringLiteral("clk"));
        CfgDBProbe probe(QStringLiteral("count%1").arg(n), 0, 8);
        project.ProbesDictionary()->AddProbe(probe);
        auto *signal = new CfgDBCaptureUnitSignal;
        signal->SetProbe(project.ProbesDictionary()->ProbeIfStored(probe.Id()));
        unit->DataGroup(0)->AppendSignal(signal);
        unit->UpdateNrOfProbes();
    }
    core->SetUuid(QUuid::createUuid());
}

// The process ids of the stand-in's shell runs (not its -version runs) in its log
// ($VELDRIX_STANDIN_LOG).
inline QList<qint64> ShellPids(const QString &log)
{
    QList<qint64> pids;
    static const QRegularExpression pid(QStringLiteral("-source .* pid (\\d+)$"));
    for (const QString &line : QString::fromUtf8(TestFiles::Read(log)).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = pid.match(line);
        if (match.hasMatch())
            pids << match.captured(1).toLongLong();
    }
    return pids;
}

// The stand-in started as the program starts it, on a work folder of its own.
class Session
{
public:
    // work: the run's work folder (created with "scripts" and "src").
    explicit Session(const QString &work) : m_work(work)
    {
        QDir().mkpath(work + QStringLiteral("/scripts"));
        QDir().mkpath(work + QStringLiteral("/src"));
        AppPersistentSettings().setValue(QStringLiteral("Quartus/Path"), ToolFolder());
        ShellIntf::Timings timings;
        timings.handshakeMs = Waits::ReplyMs;
        shell.SetTimings(timings);
    }
    ~Session() { shell.Close(); }

    int Start() { return shell.Start(); }
    // A command whose answer is wanted (an empty answer is not one: an empty line left over from a
    // command sent without waiting must not be taken for it); the answer, or "<code N>".
    QString Ask(const QString &command)
    {
        QString reply;
        const int code = shell.SendCommand(command, &reply, nullptr, false);
        return code == 0 ? reply : QStringLiteral("<code %1> %2").arg(code).arg(reply);
    }
    // The core's project created and saved as the generation does: <work>/VELDRIX_PRJ.
    bool OpenProject(const QString &part)
    {
        return Ask(QStringLiteral("create_project -part %1 -in_memory VELDRIX_PRJ").arg(part)) == QLatin1String("VELDRIX_PRJ")
            && Ask(QStringLiteral("save_project_as VELDRIX_PRJ %1 -force")
                       .arg(TclQuote(m_work + QStringLiteral("/VELDRIX_PRJ")))) == QLatin1String("VELDRIX_PRJ");
    }
    // A front end per capture unit as the HDL step writes them: the memory and pointer-FIFO
    // wrappers it instantiates, which the stand-in's write_edif -cell follows.
    void WriteFrontEnds(const QList<int> &depths)
    {
        for (int i = 0; i < depths.size(); ++i) {
            TestFiles::Write(QStringLiteral("%1/src/vdr_frontend_%2.vhd").arg(m_work).arg(i),
                      QStringLiteral("entity vdr_frontend_%1 is\nend entity;\n"
                                     "-- u_mem : vdr_mem_cu_%2_wrapper\n-- u_ptr_fifo : vdr_pointer_fifo_%3_wrapper\n")
                          .arg(i)
                          .arg(depths.at(i))
                          .arg(depths.at(i) / 16)
                          .toUtf8());
        }
    }
    QString Work() const { return m_work; }

    ShellIntf shell;
    QuartusStandIns::Environment env;

private:
    QString m_work;
};

} // namespace PrivateVivado
