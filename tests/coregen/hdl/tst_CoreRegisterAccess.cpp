// The core's register access in VHDL, driven by the program's own register classes: their I2C
// transactions are recorded through the simulated probe, played by a GHDL bench against the core's
// I2C slave, register file and identification ROM, and the core's answers replayed into the same
// classes.

#include "../../capture/CaptureTestProject.h"
#include "CoreBenchSupport.h"
#include "capture/IPCaptureRunCtrl.h"
#include "capture/IPCaptureRunStat.h"
#include "capture/IPDummyRegCtrl.h"
#include "capture/IPDummyRegStat.h"
#include "capture/IPIdRom.h"
#include "capture/IPRegAccessCtrl.h"
#include "coregen/IPGenIdRom.h"
#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBRefClock.h"

#include <QtTest>

namespace {

const QUuid kProjectUuid(QStringLiteral("{3b0c5e7a-91d2-4f6e-8a1b-c2d3e4f5a6b7}"));

// One bench for the suite: the sources are analysed once; each run reads the vdr_ipir.mif its
// test put in the bench's folder.
GhdlBench &RegisterBench()
{
    static GhdlBench bench({GhdlBench::Source("resources/hdl/common/vdr_pkg.vhd"),
                            GhdlBench::Source("resources/hdl/common/vdr_registers.vhd"),
                            GhdlBench::Source("resources/hdl/quartus/i2c_slave.vhd"),
                            GhdlBench::Source("resources/hdl/quartus/vdr_ipir_wrapper.vhd"),
                            GhdlBench::Source("tests/coregen/hdl/vdr_ipir.vhd"),
                            GhdlBench::Source("tests/coregen/hdl/tb_pkg.vhd"),
                            GhdlBench::Source("tests/coregen/hdl/tb_core_regs.vhd")},
                           QStringLiteral("tb_core_regs"));
    return bench;
}

} // namespace

class TestCoreRegisterAccess : public QObject
{
    Q_OBJECT

private slots:
    void dummyRegisterReadsBackOverI2c();
    void runCommandsReachTheirOwnUnit();
    void runStatusBytesComeFromTheirOwnRegisters();
    void identificationRomFromTheGeneratedMif_data();
    void identificationRomFromTheGeneratedMif();
};

void TestCoreRegisterAccess::dummyRegisterReadsBackOverI2c()
{
    // Several values in one run: each read must return the last write, not a stale or shifted byte.
    const QList<quint8> values{0xA5, 0x00, 0xFF, 0x5A};
    RegisterRoad road;
    QCOMPARE(road.link.Open(), 0);
    IPDummyRegCtrl ctrl;
    IPDummyRegStat stat;
    road.Wire(ctrl);
    road.Wire(stat);
    QList<quint8> readBack;
    QList<quint32> statuses;
    auto accesses = [&] {
        readBack.clear();
        statuses.clear();
        for (quint8 v : values) {
            ctrl.SetValue(v);
            statuses << ctrl.Write() << stat.Read();
            readBack << stat.Value();
        }
    };
    GhdlBench &bench = RegisterBench();
    QVERIFY(bench.WriteFile("vdr_ipir.mif", "DEPTH = 128;\nWIDTH = 8;\nCONTENT\nBEGIN\nEND\n"));
    QVERIFY(road.OnCore(bench, {}, accesses));
    for (quint32 s : statuses)
        QCOMPARE(s, quint32(0));
    QCOMPARE(readBack, values);
}

// Each unit's Reset, Start, Stop and Uncond bits act on that unit alone, also for units other than
// the first and in the second byte of the run-control registers.
void TestCoreRegisterAccess::runCommandsReachTheirOwnUnit()
{
    RegisterRoad road;
    QCOMPARE(road.link.Open(), 0);
    IPCaptureRunCtrl run;
    IPRegAccessCtrl access;
    road.Wire(run);
    road.Wire(access);
    run.SetNrOfCaptureUnits(4);
    QList<quint32> statuses;
    auto loadCtrl = [&] {
        access.Init();
        access.SetLoadCtrl();
        statuses << access.Write();
    };
    auto accesses = [&] {
        statuses.clear();
        run.Init();
        run.SetReset(3, true);
        statuses << run.Write();
        run.Init();
        run.SetStart(1, true);
        run.SetUncond(1, true);
        statuses << run.Write();
        loadCtrl();
        run.Init();
        run.SetStop(2, true);
        statuses << run.Write();
        loadCtrl();
        run.Init();
        run.SetReset(0, true);
        run.SetStart(2, true);
        statuses << run.Write();
        loadCtrl();
    };
    GhdlBench &bench = RegisterBench();
    QVERIFY(bench.WriteFile("vdr_ipir.mif", "DEPTH = 128;\nWIDTH = 8;\nCONTENT\nBEGIN\nEND\n"));
    QVERIFY(road.OnCore(bench, {QStringLiteral("g_NR_OF_CU=4")}, accesses));
    for (quint32 s : statuses)
        QCOMPARE(s, quint32(0));
    const QStringList commands = QString::fromLatin1(bench.ReadFile("commands.txt")).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(commands, (QStringList{"reset 3", "start 1", "uncond 1", "stop 2", "reset 0", "start 2"}));
}

// One auto-incrementing read of the run status: every byte from its own register, so each unit's
// nibble is its own (the bench gives units 0-3 four different ones).
void TestCoreRegisterAccess::runStatusBytesComeFromTheirOwnRegisters()
{
    RegisterRoad road;
    QCOMPARE(road.link.Open(), 0);
    IPCaptureRunStat stat;
    road.Wire(stat);
    stat.SetNrOfCaptureUnits(4);
    quint32 status = 1;
    GhdlBench &bench = RegisterBench();
    QVERIFY(bench.WriteFile("vdr_ipir.mif", "DEPTH = 128;\nWIDTH = 8;\nCONTENT\nBEGIN\nEND\n"));
    QVERIFY(road.OnCore(bench, {QStringLiteral("g_NR_OF_CU=4")}, [&] { status = stat.Read(); }));
    QCOMPARE(status, quint32(0));
    const QList<bool> seen{stat.SlowClk(0), stat.Oflw(0), stat.Uflw(0), stat.SlowClk(1), stat.Oflw(1),
                           stat.Uflw(1),    stat.SlowClk(2), stat.Oflw(2), stat.Uflw(2), stat.SlowClk(3),
                           stat.Oflw(3),    stat.Uflw(3)};
    const QList<bool> expected{true, false, false, false, true, false, false, false, true, true, true, false};
    QCOMPARE(seen, expected);
}

void TestCoreRegisterAccess::identificationRomFromTheGeneratedMif_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("addressBits");
    QTest::newRow("2 units, 128-byte ROM") << 2 << 7;
    QTest::newRow("11 units, 256-byte ROM") << 11 << 8;
}

void TestCoreRegisterAccess::identificationRomFromTheGeneratedMif()
{
    QFETCH(int, units);
    QFETCH(int, addressBits);
    CaptureTestProject project(units, {8, 4}, 2);
    project.core.SetUuid(kProjectUuid);
    project.core.LinkSettings()->RefClock()->SetLineRate(6600000000LL);
    project.Unit(units - 1)->SetFifoDepth(4096);
    project.Unit(units - 1)->SetCounterWidth(33);

    GhdlBench &bench = RegisterBench();
    CfgDB generated;
    *generated.CoreInsertion() = project.core;
    IPGenIdRom generator;
    generator.SetConfiguration(&generated);
    generator.SetVendor(IPGenIdRom::Quartus);
    QCOMPARE(generator.WriteFile(QDir(bench.Folder()).filePath("vdr_ipir.mif")), quint32(0));
    QCOMPARE(generator.Depth(), 1 << addressBits);

    RegisterRoad road;
    QCOMPARE(road.link.Open(), 0);
    IPIdRom rom;
    road.Wire(rom);
    quint32 status = 1;
    QVERIFY(road.OnCore(bench,
                        {QStringLiteral("g_NR_OF_CU=%1").arg(units),
                         QStringLiteral("g_IPIR_A_WIDTH=%1").arg(addressBits)},
                        [&] { status = rom.Read(); }));
    QCOMPARE(status, quint32(0));
    QCOMPARE(rom.Version(), quint16(0x0108));
    QCOMPARE(rom.Uuid(), kProjectUuid);
    QCOMPARE(int(rom.NrOfCaptureUnits()), units);
    QCOMPARE(rom.CaptureUnitRecord(units - 1).fifoDepth, 4096);
    QVERIFY(rom.Matches(&project.core, &project.system));

    // The same core against a project of another UUID.
    project.core.SetUuid(QUuid(QStringLiteral("{3b0c5e7a-91d2-4f6e-8a1b-c2d3e4f5a6b8}")));
    QVERIFY(!rom.Matches(&project.core, &project.system));
}

QTEST_GUILESS_MAIN(TestCoreRegisterAccess)
#include "tst_CoreRegisterAccess.moc"
