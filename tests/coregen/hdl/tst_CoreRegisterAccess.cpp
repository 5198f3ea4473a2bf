// The core's register access in VHDL, driven by the program's own register classes: their I2C
// transactions are recorded through the simulated probe, played by a GHDL bench against the core's
// I2C slave, register file and identification ROM, and the core's answers replayed into the same
// classes.

#include "../../capture/CaptureTestProject.h"
#include "CoreBenchSupport.h"
#include "capture/IPDummyRegCtrl.h"
#include "capture/IPDummyRegStat.h"
#include "capture/IPIdRom.h"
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
