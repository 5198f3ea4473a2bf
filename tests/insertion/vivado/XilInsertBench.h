#pragma once

// A netlist-flow project of the Vivado edition for insertion tests, the netlist of the core such a
// project generates (its interface only, as the user's Vivado reads it into the black box), and
// the stand-in of the user's Vivado linked to the program with the user's design loaded.

#include "insertion/InsertionTestProject.h"
#include "insertion/WideRangeModel.h"
#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBFpga.h"
#include "project/CfgDBImplementation.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRefClock.h"
#include "project/CfgDBRunInsertion.h"
#include "project/CfgDBUpstream.h"
#include "support/TestFiles.h"
#include "support/VivadoStandIn.h"
#include "vendortool/link/VivadoIntf.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace XilInsertBench {

inline QString Fixture(const QString &name)
{
    return QStringLiteral(VEL_SOURCE_DIR "/tests/fixtures/insertion/vivado/insert/") + name;
}

struct Part
{
    QString family;
    QString part;
    QString bank;
    int downstreamType; // 0 I2C, 1 transceiver
    int lanes;
    int refClock; // 0 the P0 input, 1 the P1 input
    QString scl;  // the I2C pins, I/O pins of the part
    QString sda;
};

const Part Kintex7I2c{QStringLiteral("Kintex-7"), QStringLiteral("xc7k70tfbg484-2"), QStringLiteral("115"), 0, 2, 1,
                      QStringLiteral("A8"), QStringLiteral("A9")};
const Part Kintex7Shared{QStringLiteral("Kintex-7"), QStringLiteral("xc7k70tfbg484-2"), QStringLiteral("115"), 0, 1, 0,
                         QStringLiteral("A8"), QStringLiteral("A9")};
const Part KintexUGt{QStringLiteral("Kintex UltraScale"), QStringLiteral("xcku040-ffva1156-2-e"), QStringLiteral("224"), 1,
                     2, 0, QString(), QString()};

// Unit 0 on clk: count[7..0] as trigger and data, state[3..0] as data only (the trigger port is 8
// wide, so they go to the data port); unit 1 on clk2: flag as trigger.
inline void Configure(CfgDB &project, const Part &part)
{
    project.SetFlow(0);
    CfgDBCoreInsertion *core = project.CoreInsertion();
    CfgDBLinkSettings *link = core->LinkSettings();
    link->Fpga()->SetFamily(part.family);
    QCOMPARE(link->Fpga()->SetPart(part.part), 0u);
    link->Upstream()->SetBank(part.bank);
    link->RefClock()->SetBank(part.bank);
    link->RefClock()->SetRefClock(part.refClock);
    link->RefClock()->SetFrequency(125000000);
    link->RefClock()->SetClockOutEnable(false);
    for (int lane = 0; lane < 6; ++lane)
        link->Upstream()->SetEnableMGT(lane, lane < part.lanes);
    link->Downstream()->SetLinkType(part.downstreamType);
    link->Downstream()->SetBank(part.bank);
    link->Downstream()->SetEnableMGT(0, part.downstreamType == 1);
    link->Downstream()->SetSclPin(part.scl);
    link->Downstream()->SetSdaPin(part.sda);
    core->RunInsertion()->SetIpInstanceName(QStringLiteral("vdr_top"));
    core->RunInsertion()->Implementation()->SetEnable(false);

    CfgDBCaptureUnits *units = core->CaptureUnits();
    units->RemoveAllCaptureUnits();
    units->AddCaptureUnit(true);
    units->AddCaptureUnit(true);
    CfgDBCaptureUnit *unit0 = units->CaptureUnit(0);
    unit0->SetName(QStringLiteral("cu0"));
    unit0->SetSamplingClock(QStringLiteral("clk"));
    InsertionTestProject::AddSignal(unit0->DataGroup(0), QStringLiteral("count[7..0]"), 8, true, true);
    InsertionTestProject::AddSignal(unit0->DataGroup(0), QStringLiteral("state[3..0]"), 4, true, false);
    unit0->UpdateNrOfProbes();
    CfgDBCaptureUnit *unit1 = units->CaptureUnit(1);
    unit1->SetName(QStringLiteral("cu1"));
    unit1->SetSamplingClock(QStringLiteral("clk2"));
    InsertionTestProject::AddSignal(unit1->DataGroup(0), QStringLiteral("flag"), 1, true, true);
    unit1->UpdateNrOfProbes();
}

// The netlist of the core the project generates: the top cell's interface in EDIF.
inline QByteArray CoreEdif(const CfgDB &project)
{
    const CfgDBCoreInsertion *core = const_cast<CfgDB &>(project).CoreInsertion();
    const CfgDBLinkSettings *link = const_cast<CfgDBCoreInsertion *>(core)->LinkSettings();
    QStringList ports;
    const auto scalar = [&ports](const QString &name, const char *direction) {
        ports << QStringLiteral("          (port %1 (direction %2))").arg(name, QLatin1String(direction));
    };
    const auto vector = [&ports](const QString &name, int width, const char *direction) {
        if (width > 0)
            ports << QStringLiteral("          (port (array (rename %1 \"%1[%2:0]\") %3) (direction %4))")
                         .arg(name)
                         .arg(width - 1)
                         .arg(width)
                         .arg(QLatin1String(direction));
    };
    const CfgDBCaptureUnits *units = const_cast<CfgDBCoreInsertion *>(core)->CaptureUnits();
    for (int u = 0; u < units->NrOfCaptureUnits(); ++u) {
        CfgDBCaptureUnit *unit = units->CaptureUnit(u);
        scalar(QStringLiteral("cu%1_Clk").arg(u), "INPUT");
        for (int g = 0; g < unit->NrOfDataGroups(); ++g) {
            vector(QStringLiteral("cu%1_dg%2_Trig").arg(u).arg(g), unit->MaxTriggerWidth(), "INPUT");
            vector(QStringLiteral("cu%1_dg%2_Data").arg(u).arg(g), unit->NrOfDataOnlyProbes(), "INPUT");
        }
        scalar(QStringLiteral("cu%1_EventOut").arg(u), "OUTPUT");
    }
    if (link->Downstream()->LinkType() != 1) {
        scalar(QStringLiteral("SCL"), "INPUT");
        scalar(QStringLiteral("SDA"), "INOUT");
    }
    for (const char *name : {"gt_RefClk_p", "gt_RefClk_n", "gt_RefClk_buf_o", "gt_RefClk_buf_odiv2"})
        scalar(QLatin1String(name), "INPUT");
    for (const char *name : {"gt_RefClkBufOut", "gt_RefClkODiv2Out"})
        scalar(QLatin1String(name), "OUTPUT");
    const int lanes = link->Upstream()->NrOfEnabledMGTs();
    vector(QStringLiteral("gt_RX_p"), lanes, "INPUT");
    vector(QStringLiteral("gt_RX_n"), lanes, "INPUT");
    vector(QStringLiteral("gt_TX_p"), lanes, "OUTPUT");
    vector(QStringLiteral("gt_TX_n"), lanes, "OUTPUT");
    return QStringLiteral("(edif vdr_top\n"
                          "  (edifVersion 2 0 0)\n"
                          "  (edifLevel 0)\n"
                          "  (keywordMap (keywordLevel 0))\n"
                          "  (library work\n"
                          "    (edifLevel 0)\n"
                          "    (technology (numberDefinition))\n"
                          "    (cell vdr_top (cellType GENERIC)\n"
                          "      (view netlist (viewType NETLIST)\n"
                          "        (interface\n"
                          "%1\n"
                          "        )\n"
                          "      )\n"
                          "    )\n"
                          "  )\n"
                          "  (design vdr_top (cellRef vdr_top (libraryRef work)))\n"
                          ")\n")
        .arg(ports.join(QLatin1Char('\n')))
        .toUtf8();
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
    QString Script(const QString &name) const { return dir.path() + QStringLiteral("/scripts/") + name; }
};

// The user's design of the fixture (behind a design of its own unless one is given) in the
// stand-in, and the program's link to it.
struct LinkedVivado
{
    VivadoStandIn standIn;
    CfgDB *project;
    VivadoIntf link;

    explicit LinkedVivado(CfgDB *p) : project(p), link(p) { link.SetPingTimings(3600000, 1000); }
    ~LinkedVivado() { link.Disconnect(); }

    // Empty when linked, else what went wrong. head replaces the default design and runs.
    QString Start(const QString &extra = QString(), const QString &head = QString())
    {
        const QString design = (head.isEmpty() ? QStringLiteral("design synth_1 top\nrun synth_1\n"
                                                                "run impl_1 IS_IMPLEMENTATION 1\n")
                                               : head)
                               + QString::fromUtf8(TestFiles::Read(Fixture(QStringLiteral("user_design.tcl"))))
                               + extra;
        if (!standIn.StartWithDesign(design))
            return standIn.Error();
        return link.Connect({QStringLiteral("127.0.0.1")}, standIn.Port()) == 0 ? QString()
                                                                                 : QStringLiteral("not linked");
    }
    // A command's reply (an error's text as it comes).
    QString Ask(const QString &command)
    {
        QString reply;
        link.Execute(command, &reply, 0);
        return reply;
    }
    // The received commands: every line but the keep-alive's pings.
    QStringList Commands() const { return standIn.Commands(); }
    QStringList Edits() const { return standIn.Transcript().filter(QRegularExpression(QStringLiteral("^edit: "))); }
    bool CanaryRan() const { return standIn.Transcript().contains(QStringLiteral("CANARY RAN")); }
};

} // namespace XilInsertBench
