/*
 * Checks that a core can be recognised from its ID ROM, which is read over a simulated probe,
 * decoded and compared with a project. The ROM comes from the simulated core's own encoder, from a
 * file written by the generator, or from a project file named to the simulated bench; several
 * tests then change one side to see the match fail. Other tests cover the version limits, the
 * configuration shift register and the transceiver reset.
 */
#include "../probe/SimLink.h"
#include "CaptureTestProject.h"
#include "capture/CoreVersionRange.h"
#include "capture/IPCaptureCtrl.h"
#include "capture/IPGtxRxStat.h"
#include "capture/IPGtxTxCtrl.h"
#include "capture/IPGtxTxStat.h"
#include "capture/IPIdRom.h"
#include "capture/IPRegAccessCtrl.h"
#include "capture/IPStatus.h"
#include "coregen/IPGenIdRom.h"
#include "project/CfgDBConnector.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBRefClock.h"
#include "foundation/app/ProductInfo.h"
#include "project/CfgDB.h"
#include "sim/core/SimDebugCore.h"
#include "support/RomImage.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Two units on probes of 8 and 4 bits. Unit 1 gets settings of its own so that its record can be
// told from unit 0's. The constructor attaches the core but neither loads a ROM nor opens the
// link: a test that reads the ROM calls LoadProject() or SetRom() first, then Open().
struct CoreBench
{
    SimLink link;
    std::shared_ptr<SimDebugCore> core = std::make_shared<SimDebugCore>();
    CaptureTestProject project{2, {8, 4}, 2};

    CoreBench()
    {
        project.core.LinkSettings()->RefClock()->SetLineRate(6600000000LL);
        project.Unit(1)->SetFifoDepth(4096);
        project.Unit(1)->SetCounterWidth(33);
        project.Unit(1)->SetStorageQualification(true);
        project.Unit(1)->SetNrOfTriggerUnits(2);
        SimDebugCore::Attach(link.probe, core);
    }
};

} // namespace

class TestCoreIdentification : public QObject
{
    Q_OBJECT

private slots:
    void versionRange();
    void romBuiltFromTheProjectMatches();
    void romDifferences_data();
    void romDifferences();
    void romReadFailure();
    void generatedRomMatchesTheProject_data();
    void generatedRomMatchesTheProject();
    void everyUnitCountReadsBack_data();
    void everyUnitCountReadsBack();
    void configurationStreamLandsInTheShiftRegister();
    void transceiversReadyAfterReset();
    void simulatedFpgaHoldsTheNamedProjectsCore_data();
    void simulatedFpgaHoldsTheNamedProjectsCore();
};

void TestCoreIdentification::versionRange()
{
    // Both ends of the range belong to it: 0x0103 and 0x0108 pass, and their outer neighbours
    // count as too old and too new.
    QVERIFY(CoreVersionRange::IsSupported(0x0103) && CoreVersionRange::IsSupported(0x0108));
    QVERIFY(CoreVersionRange::IsTooOld(0x0102) && !CoreVersionRange::IsSupported(0x0102));
    QVERIFY(CoreVersionRange::IsTooNew(0x0109) && !CoreVersionRange::IsTooOld(0xFFFF));
}

void TestCoreIdentification::romBuiltFromTheProjectMatches()
{
    CoreBench b;
    b.core->LoadProject(b.project.core);
    QCOMPARE(b.link.Open(), 0);
    IPIdRom rom;
    rom.SetI2CMaster(b.link.i2c.get());
    QCOMPARE(rom.Version(), quint16(0));
    QCOMPARE(rom.Read(), quint32(0));
    // Register 0 with the read flag 0x40, then 0xAF = 175 for a read of 176 bytes.
    QCOMPARE(b.core->Frames().last().toHex(), QByteArray("40af"));
    QCOMPARE(rom.Version(), quint16(0x0104));
    QCOMPARE(rom.Uuid(), b.project.core.Uuid());
    QCOMPARE(rom.UpstreamInfo().transceivers, quint8(2));
    QCOMPARE(rom.UpstreamInfo().lineRate, quint16(6600));
    QCOMPARE(rom.NrOfCaptureUnits(), quint8(2));
    // The trigger width is the sum of the probe widths, 8 + 4 = 12; the other values are those
    // CoreBench set for unit 1.
    const IPIdRom::UnitRecord r = rom.CaptureUnitRecord(1);
    QCOMPARE(r.triggerWidth, 12);
    QCOMPARE(r.fifoDepth, 4096);
    QCOMPARE(r.counterWidth, quint8(33));
    QVERIFY(r.storageQualification);
    QCOMPARE(r.triggerUnits, quint8(2));
    QVERIFY(rom.IsSupported());
    QVERIFY(rom.Matches(&b.project.core, &b.project.system));
}

void TestCoreIdentification::romDifferences_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<bool>("tooOld");
    QTest::addColumn<bool>("tooNew");
    // Each row overwrites one byte of a ROM that would match. Byte 0 is the version's low byte, so
    // 0x02 makes 0x0102. A version out of range is enough to refuse the match, while 0x0108 still
    // matches although LoadProject() gives 0x0104: the version is held against the range, not
    // tested for equality.
    QTest::newRow("0x0102") << 0 << 0x02 << false << true << false;
    QTest::newRow("0x0109") << 0 << 0x09 << false << false << true;
    QTest::newRow("0x0108") << 0 << 0x08 << true << false << false;
    QTest::newRow("foreign UUID") << 5 << 0x5A << false << false << false;
    // The number of downstream lanes is not compared, but the link type in the same byte is, as
    // the next row shows.
    QTest::newRow("6 downstream lanes match any") << 32 << 0x06 << true << false << false;
    QTest::newRow("transceiver downstream") << 32 << 0x80 << false << false << false;
    QTest::newRow("bytes 33-34 not 0") << 34 << 0x01 << false << false << false;
    QTest::newRow("other line rate") << 36 << 0x00 << false << false << false;
    QTest::newRow("unit 0 data width") << 49 << 0x00 << false << false << false;
    QTest::newRow("unit 1 FIFO code") << 61 << 0x00 << false << false << false;
    QTest::newRow("byte 31 is not read") << 31 << 0xFF << true << false << false;
}

void TestCoreIdentification::romDifferences()
{
    QFETCH(int, byte);
    QFETCH(int, value);
    QFETCH(bool, matches);
    QFETCH(bool, tooOld);
    QFETCH(bool, tooNew);
    CoreBench b;
    QByteArray rom = SimDebugCore::EncodeRom(b.project.core, SimDebugCore::Identity());
    rom[byte] = char(value);
    b.core->SetRom(rom);
    QCOMPARE(b.link.Open(), 0);
    IPIdRom reader;
    reader.SetI2CMaster(b.link.i2c.get());
    // Reading succeeds in every row: a foreign or unsupported ROM is no read error, so the caller
    // has to ask Matches(), IsTooOld() or IsTooNew().
    QCOMPARE(reader.Read(), quint32(0));
    QCOMPARE(reader.Matches(&b.project.core, &b.project.system), matches);
    QCOMPARE(reader.IsTooOld(), tooOld);
    QCOMPARE(reader.IsTooNew(), tooNew);
}

void TestCoreIdentification::romReadFailure()
{
    SimLink link; // no core behind channel 4
    QCOMPARE(link.Open(), 0);
    IPIdRom rom;
    rom.SetI2CMaster(link.i2c.get());
    // A failed read leaves the version at 0 and the UUID null, so nothing in the object can pass
    // for a core.
    QCOMPARE(rom.Read(), IPStatus::IdRom);
    QCOMPARE(rom.Version(), quint16(0));
    QVERIFY(rom.Uuid().isNull());
}

void TestCoreIdentification::generatedRomMatchesTheProject_data()
{
    QTest::addColumn<int>("groups");
    QTest::addColumn<int>("vendor");
    // 15 is the largest count that fits in four bits and 16 the first that does not, so a field
    // cut to four bits would show in the last row.
    QTest::newRow("1 group, .coe") << 1 << int(IPGenIdRom::Vivado);
    QTest::newRow("15 groups, .mif") << 15 << int(IPGenIdRom::Quartus);
    QTest::newRow("16 groups, .coe") << 16 << int(IPGenIdRom::Vivado);
}

// The ROM file the generator writes, loaded into the simulated core, reads back as this project's.
void TestCoreIdentification::generatedRomMatchesTheProject()
{
    QFETCH(int, groups);
    QFETCH(int, vendor);
    CoreBench b;
    b.project.Unit(0)->SetNrOfDataGroups(groups);
    b.project.Unit(0)->SetNrOfTriggerUnits(3);
    // The generator takes a whole CfgDB, so the core part is copied into one of its own.
    CfgDB generated;
    *generated.CoreInsertion() = b.project.core;
    IPGenIdRom generator;
    generator.SetConfiguration(&generated);
    generator.SetVendor(vendor);
    QTemporaryDir dir;
    const QString path = dir.filePath(vendor == IPGenIdRom::Vivado ? "ipir.coe" : "vdr_ipir.mif");
    QCOMPARE(generator.WriteFile(path), quint32(0));
    const QByteArray image = RomImage::FromFile(path);
    QCOMPARE(image.size(), 128);
    b.core->SetRom(image);
    QCOMPARE(b.link.Open(), 0);
    IPIdRom reader;
    reader.SetI2CMaster(b.link.i2c.get());
    QCOMPARE(reader.Read(), quint32(0));
    QCOMPARE(reader.CaptureUnitRecord(0).triggerUnits, quint8(3));
    QVERIFY(reader.Matches(&b.project.core, &b.project.system));
    // Picks a count that differs from the ROM's in every row: 1 becomes 2, while 15 and 16 become
    // 1. The ROM is not read again, so the changed project alone must break the match.
    b.project.Unit(0)->SetNrOfDataGroups(groups == 1 ? 2 : 1);
    QVERIFY(!reader.Matches(&b.project.core, &b.project.system));
}

void TestCoreIdentification::everyUnitCountReadsBack_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<bool>("generated"); // the generator's ROM file, else the sim's own ROM
    for (int units : {1, 15, 16}) {
        QTest::addRow("%d units, generated", units) << units << true;
        QTest::addRow("%d units, sim", units) << units << false;
    }
}

// The unit count as a whole byte: a core of 16 units is not read as one of none, and the last
// unit's record is decoded.
void TestCoreIdentification::everyUnitCountReadsBack()
{
    QFETCH(int, units);
    QFETCH(bool, generated);
    SimLink link;
    auto core = std::make_shared<SimDebugCore>();
    SimDebugCore::Attach(link.probe, core);
    CaptureTestProject project(units, {8});
    project.core.LinkSettings()->RefClock()->SetLineRate(6600000000LL);
    // Set on the last unit alone, to show below that its own record was decoded.
    project.Unit(units - 1)->SetFifoDepth(8192);
    if (generated) {
        CfgDB source;
        *source.CoreInsertion() = project.core;
        IPGenIdRom generator;
        generator.SetConfiguration(&source);
        generator.SetVendor(IPGenIdRom::Quartus);
        QTemporaryDir dir;
        QCOMPARE(generator.WriteFile(dir.filePath("vdr_ipir.mif")), quint32(0));
        core->SetRom(RomImage::FromFile(dir.filePath("vdr_ipir.mif")));
    } else {
        core->LoadProject(project.core);
    }
    QCOMPARE(link.Open(), 0);
    IPIdRom reader;
    reader.SetI2CMaster(link.i2c.get());
    QCOMPARE(reader.Read(), quint32(0));
    QCOMPARE(int(reader.NrOfCaptureUnits()), units);
    QCOMPARE(reader.CaptureUnitRecord(units - 1).fifoDepth, 8192);
    QCOMPARE(reader.CaptureUnitRecord(units - 1).triggerWidth, 8);
    QVERIFY(reader.Matches(&project.core, &project.system));
    // One unit fewer in the project no longer matches.
    project.core.CaptureUnits()->RemoveLastCaptureUnit();
    QVERIFY(!reader.Matches(&project.core, &project.system));
}

void TestCoreIdentification::configurationStreamLandsInTheShiftRegister()
{
    CoreBench b;
    QCOMPARE(b.link.Open(), 0);
    b.project.Condition(1, 0, false, 0, "1R0X0101");
    IPRegAccessCtrl reg;
    reg.SetI2CMaster(b.link.i2c.get());
    IPCaptureCtrl ctrl(&b.project.core, &b.project.debugging);
    ctrl.SetI2CMaster(b.link.i2c.get());
    ctrl.SetCaptureUnit(1);
    // The second round shows that a new stream replaces the old one: the clear goes out before the
    // stream each time, and after both rounds the register must hold one stream, not two.
    for (int round = 0; round < 2; ++round) {
        reg.Init();
        reg.SetClearSR();
        QCOMPARE(reg.Write(), quint32(0));
        QCOMPARE(ctrl.Write(), quint32(0));
    }
    QCOMPARE(b.core->ShiftRegister(1), ctrl.BuildStream());
    // No stream was written to unit 0, so its register has to stay empty.
    QVERIFY(b.core->ShiftRegister(0).isEmpty());
}

void TestCoreIdentification::transceiversReadyAfterReset()
{
    CoreBench b;
    b.core->LoadProject(b.project.core);
    QCOMPARE(b.link.Open(), 0);
    IPGtxTxStat tx;
    tx.SetI2CMaster(b.link.i2c.get());
    IPGtxRxStat rx;
    rx.SetI2CMaster(b.link.i2c.get());
    QCOMPARE(tx.Read(2), quint32(0));
    QVERIFY(!tx.AllReady());
    IPGtxTxCtrl ctrl;
    ctrl.SetI2CMaster(b.link.i2c.get());
    // The reset is a pulse of two writes, one with the reset set and one with it cleared and the
    // link-up bit set. Register 1 then holds 0x02, link-up without reset, and the lanes that were
    // not ready before report ready.
    ctrl.Init();
    ctrl.SetReset(true);
    QCOMPARE(ctrl.Write(), quint32(0));
    ctrl.SetReset(false);
    ctrl.SetLinkUp(true);
    QCOMPARE(ctrl.Write(), quint32(0));
    QCOMPARE(b.core->Register(1), quint8(0x02));
    QCOMPARE(tx.Read(2), quint32(0));
    QVERIFY(tx.AllReady());
    QCOMPARE(rx.Read(), quint32(0));
    QVERIFY(rx.InitDone() && !rx.BufferError());
}

void TestCoreIdentification::simulatedFpgaHoldsTheNamedProjectsCore_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("answers");
    QTest::newRow("project") << "project.vpj" << true;
    QTest::newRow("none named") << "" << false;
    QTest::newRow("missing file") << "missing.vpj" << false;
}

void TestCoreIdentification::simulatedFpgaHoldsTheNamedProjectsCore()
{
    QFETCH(QString, file);
    QFETCH(bool, answers);
    QTemporaryDir dir;
    CfgDB project;
    project.SetVendorName(QString::fromLatin1(ProductInfo::VendorEdition));
    project.CoreInsertion()->SetUuid(QUuid::createUuid());
    project.CoreInsertion()->LinkSettings()->RefClock()->SetLineRate(6600000000LL);
    QCOMPARE(project.WriteProjectFile(dir.filePath("project.vpj")), 0u);

    // The project file is written in every row, and "missing.vpj" names another one in the same
    // directory. An empty name is passed on as an empty string, because filePath() would turn it
    // into the directory's own path.
    SimLink link(SimBench::InstallDefault(file.isEmpty() ? QString() : dir.filePath(file)));
    QCOMPARE(link.Open(), 0);
    IPIdRom rom;
    rom.SetI2CMaster(link.i2c.get());
    // The link opens with or without a core, so a missing core shows first in the ROM read.
    // Matches() must be false for a ROM that could not be read.
    QCOMPARE(rom.Read(), answers ? 0u : IPStatus::IdRom);
    QCOMPARE(rom.Matches(project.CoreInsertion(), project.System()), answers);
    // The core's capture units came with it: they report the probe memory ready.
    quint16 ready = 0;
    // This read has to succeed even without a core; bit 0 then stays 0.
    QCOMPARE(link.mmr->Read(72, &ready), 0u);
    QCOMPARE(ready & 1, answers ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestCoreIdentification)
#include "tst_CoreIdentification.moc"
