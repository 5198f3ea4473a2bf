/*
 * Checks the identification ROM that IPGenIdRom writes from a project, as a Vivado .coe or a
 * Quartus .mif file. Helpers build projects in memory, WriteRom writes one to a temporary folder
 * and reads the bytes back through RomImage, and the tests compare them with golden files or with
 * expected bytes at fixed offsets. Those offsets form the layout the tests rely on: link settings
 * in bytes 32 to 37, the unit count in byte 47, then one 8-byte entry per capture unit from byte
 * 48. Each test builds its own project and folder, so none depends on another having run.
 */
#include "HdlProjects.h"
#include "coregen/IPGenIdRom.h"
#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBConnector.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBProbe.h"
#include "project/CfgDBRefClock.h"
#include "project/CfgDBUpstream.h"
#include "support/RomImage.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Fixed rather than generated, because the golden files are compared byte for byte and must come
// out the same on each run.
const QUuid kUuid(QStringLiteral("{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}"));

QString Golden(const QString &name)
{
    return QStringLiteral(VEL_TEST_FIXTURES "/coregen/idrom/") + name;
}

using HdlProjects::AddSignal;

// `units` capture units with a 4-bit trigger probe and an 8-bit data probe each; 6.6 Gb/s, two
// upstream lanes, I2C downstream over an HDMI connector.
void MakeProject(CfgDB &project, int units)
{
    CfgDBCoreInsertion *core = project.CoreInsertion();
    core->SetUuid(kUuid);
    CfgDBLinkSettings *link = core->LinkSettings();
    link->RefClock()->SetLineRate(6600000000LL);
    // Sets all six lanes explicitly, so exactly lanes 0 and 1 are on whatever the project starts
    // with. The expected link bytes hold this lane count as 02 in byte 35.
    for (int l = 0; l < 6; ++l)
        link->Upstream()->SetEnableMGT(l, l < 2);
    link->Downstream()->SetLinkType(0);
    link->Connector()->SetType(0);
    CfgDBCaptureUnits *cus = core->CaptureUnits();
    // Empties the list first so that index u below is the unit just added, and so that zero units
    // really gives a project with none.
    cus->RemoveAllCaptureUnits();
    for (int u = 0; u < units; ++u) {
        cus->AddCaptureUnit(true);
        CfgDBCaptureUnit *cu = cus->CaptureUnit(u);
        cu->SetFifoDepth(1024);
        cu->SetCounterWidth(0);
        cu->SetNrOfTriggerUnits(1);
        cu->SetTriggerUnitType(0);
        cu->SetSequencerDepth(0);
        cu->SetStorageQualification(false);
        AddSignal(cu->DataGroup(0), 4, true, true);
        AddSignal(cu->DataGroup(0), 8, true, false);
    }
}

// Three units whose fields differ, so that a swapped or shifted field shows in the golden files.
void MakeGoldenProject(CfgDB &project)
{
    MakeProject(project, 3);
    CfgDBCaptureUnits *cus = project.CoreInsertion()->CaptureUnits();
    CfgDBCaptureUnit *u1 = cus->CaptureUnit(1);
    // Unit 0 keeps the values of MakeProject, while units 1 and 2 get their own, each with a
    // different FIFO depth and counter width.
    u1->SetFifoDepth(4096);
    u1->SetCounterWidth(33);
    u1->SetNrOfTriggerUnits(3);
    u1->SetTriggerUnitType(1);
    u1->SetSequencerDepth(16);
    u1->SetStorageQualification(true);
    // 300 does not fit in 8 bits, so this width also fills the part of its 12-bit field that lies
    // in the next byte.
    AddSignal(u1->DataGroup(0), 300, true, true);
    CfgDBCaptureUnit *u2 = cus->CaptureUnit(2);
    u2->SetFifoDepth(8192);
    u2->SetCounterWidth(5);
    u2->SetNrOfDataGroups(3);
    // The wide probe sits in the last of three groups, so a writer that looked at group 0 alone
    // would give a different entry.
    AddSignal(u2->DataGroup(2), 2000, true, false);
}

// Writes the ROM and returns its content as bytes, which lets a test compare the two file formats
// directly. On a failed write the result is empty and depth stays untouched, so the size and byte
// checks of the callers fail. The file names matter: depthFollowsUnitCount opens both files again
// under them.
QByteArray WriteRom(CfgDB &project, int vendor, QTemporaryDir &dir, int *depth = nullptr)
{
    IPGenIdRom rom;
    rom.SetConfiguration(&project);
    rom.SetVendor(vendor);
    const QString path = dir.filePath(vendor == IPGenIdRom::Vivado ? "ipir.coe" : "vdr_ipir.mif");
    if (rom.WriteFile(path) != 0)
        return {};
    if (depth != nullptr)
        *depth = rom.Depth();
    return RomImage::FromFile(path);
}

} // namespace

class TestIdentificationRom : public QObject
{
    Q_OBJECT

private slots:
    void goldenFiles_data();
    void goldenFiles();
    void depthFollowsUnitCount_data();
    void depthFollowsUnitCount();
    void linkAndUnitFields_data();
    void linkAndUnitFields();
    void fieldsAreMaskedToTheirWidth();
    void uncreatableFileIsAnError();
    void otherVendorWritesAnEmptyFile();
};

void TestIdentificationRom::goldenFiles_data()
{
    QTest::addColumn<int>("vendor");
    QTest::addColumn<QString>("name");
    QTest::newRow("Vivado .coe") << int(IPGenIdRom::Vivado) << "ipir.coe";
    QTest::newRow("Quartus .mif") << int(IPGenIdRom::Quartus) << "vdr_ipir.mif";
}

// The row's name serves as both the output file and the fixture, so a new format needs a fixture
// of the same name.
void TestIdentificationRom::goldenFiles()
{
    QFETCH(int, vendor);
    QFETCH(QString, name);
    CfgDB project;
    MakeGoldenProject(project);
    QTemporaryDir dir;
    IPGenIdRom rom;
    rom.SetConfiguration(&project);
    rom.SetVendor(vendor);
    QCOMPARE(rom.WriteFile(dir.filePath(name)), quint32(0));
    QCOMPARE(TestFiles::Read(dir.filePath(name)), TestFiles::Read(Golden(name)));
    // A second write of the same object gives the same file.
    QCOMPARE(rom.WriteFile(dir.filePath(name)), quint32(0));
    QCOMPARE(TestFiles::Read(dir.filePath(name)), TestFiles::Read(Golden(name)));
}

// The header takes 48 bytes and each unit 8, and the depth is 128 or 256. Ten units need 48 + 80 =
// 128 bytes and just fit; the eleventh brings it to 136 and the depth to 256. Sixteen units use
// 176 of the 256.
void TestIdentificationRom::depthFollowsUnitCount_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("depth");
    QTest::newRow("no unit") << 0 << 128;
    QTest::newRow("10 units fill 128 bytes") << 10 << 128;
    QTest::newRow("11 units") << 11 << 256;
    QTest::newRow("16 units") << 16 << 256;
}

void TestIdentificationRom::depthFollowsUnitCount()
{
    QFETCH(int, units);
    QFETCH(int, depth);
    CfgDB project;
    MakeProject(project, units);
    QTemporaryDir dir;
    int reported = 0;
    const QByteArray coe = WriteRom(project, IPGenIdRom::Vivado, dir, &reported);
    QCOMPARE(reported, depth);
    QCOMPARE(coe.size(), depth);
    const QByteArray mif = WriteRom(project, IPGenIdRom::Quartus, dir);
    // Both formats must decode to the same bytes, so the offset checks below on the .coe content
    // hold for the .mif too.
    QCOMPARE(mif, coe);
    const QByteArray mifText = TestFiles::Read(dir.filePath("vdr_ipir.mif"));
    QVERIFY(mifText.contains(QByteArray("DEPTH = ") + QByteArray::number(depth) + ";\n"));
    // The highest address line proves that the .mif spells out its full depth: 7f is 127 and ff is
    // 255.
    QVERIFY(mifText.contains(depth == 256 ? "\nff : " : "\n7f : "));
    QVERIFY(TestFiles::Read(dir.filePath("ipir.coe")).endsWith(";\n"));
    QCOMPARE(quint8(coe.at(47)), quint8(units));
    // The last unit's entry: the 4-bit trigger width at its first byte, nothing after it.
    if (units > 0) {
        // With 11 units the last entry starts at 48 + 80 = 128, the first byte past the smaller
        // depth, and the 120 bytes from 136 on must be zero.
        const int last = 48 + 8 * (units - 1);
        QCOMPARE(quint8(coe.at(last)), quint8(4));
        QVERIFY(coe.mid(last + 8).count('\0') == coe.size() - last - 8);
    } else {
        // With no units the link fields end at byte 37, and the rest, the count in byte 47
        // included, is zero.
        QVERIFY(coe.mid(38).count('\0') == coe.size() - 38);
    }
}

void TestIdentificationRom::linkAndUnitFields_data()
{
    QTest::addColumn<int>("linkType");
    QTest::addColumn<int>("downLanes");
    QTest::addColumn<int>("connector");
    QTest::addColumn<qint64>("lineRate");
    QTest::addColumn<int>("fifoDepth");
    QTest::addColumn<int>("counterWidth");
    QTest::addColumn<QByteArray>("link");  // bytes 32 to 37
    QTest::addColumn<QByteArray>("entry"); // bytes 4 and 5 of unit 0's entry
    // Byte 32 is 40 from the connector type alone: the three lanes switched on leave no trace,
    // because the link is I2C. The rate is stored in Mb/s, low byte first: 6600 is 0x19c8, hence
    // c8 19.
    QTest::newRow("I2C with SFP, 6.6 Gb/s, FIFO 1024")
        << 0 << 3 << 1 << qint64(6600000000LL) << 1024 << 0 << QByteArray::fromHex("400000 02 c819") << QByteArray::fromHex("0000");
    // Byte 32 now carries the link type in its top bit and the lane count in its low bits: 0x80 +
    // 2 = 0x82.
    QTest::newRow("transceiver with 2 lanes, HDMI, FIFO 2048")
        << 1 << 2 << 0 << qint64(6600000000LL) << 2048 << 0 << QByteArray::fromHex("820000 02 c819") << QByteArray::fromHex("0010");
    // 10312.5 Mb/s is cut to 10312, which is 0x2848, not rounded up.
    QTest::newRow("remainder of the rate dropped, FIFO 4096")
        << 0 << 0 << 0 << qint64(10312500000LL) << 4096 << 0 << QByteArray::fromHex("000000 02 4828") << QByteArray::fromHex("0020");
    // Bytes 4 and 5 form a little-endian word with the FIFO code from bit 12 and the counter width
    // from bit 6: 3 << 12 plus 32 << 6 is 0x3800, stored as 00 38.
    QTest::newRow("FIFO 8192, counter width 32")
        << 0 << 0 << 0 << qint64(6250000000LL) << 8192 << 32 << QByteArray::fromHex("000000 02 6a18") << QByteArray::fromHex("0038");
    // A depth of 512 has no code of its own and gives 0, as 1024 does. The counter width is 7 << 6
    // = 0x01c0, stored as c0 01.
    QTest::newRow("other FIFO depth, counter width 7")
        << 0 << 0 << 0 << qint64(6250000000LL) << 512 << 7 << QByteArray::fromHex("000000 02 6a18") << QByteArray::fromHex("c001");
}

void TestIdentificationRom::linkAndUnitFields()
{
    QFETCH(int, linkType);
    QFETCH(int, downLanes);
    QFETCH(int, connector);
    QFETCH(qint64, lineRate);
    QFETCH(int, fifoDepth);
    QFETCH(int, counterWidth);
    QFETCH(QByteArray, link);
    QFETCH(QByteArray, entry);
    CfgDB project;
    MakeProject(project, 1);
    CfgDBLinkSettings *settings = project.CoreInsertion()->LinkSettings();
    settings->Downstream()->SetLinkType(linkType);
    for (int l = 0; l < downLanes; ++l)
        settings->Downstream()->SetEnableMGT(l, true);
    settings->Connector()->SetType(connector);
    settings->RefClock()->SetLineRate(lineRate);
    CfgDBCaptureUnit *unit = project.CoreInsertion()->CaptureUnits()->CaptureUnit(0);
    unit->SetFifoDepth(fifoDepth);
    unit->SetCounterWidth(counterWidth);
    QTemporaryDir dir;
    const QByteArray rom = WriteRom(project, IPGenIdRom::Vivado, dir);
    QCOMPARE(rom.mid(32, 6).toHex(), link.toHex());
    // Unit 0 starts at byte 48, so bytes 4 and 5 of its entry are at 52.
    QCOMPARE(rom.mid(52, 2).toHex(), entry.toHex());
}

void TestIdentificationRom::fieldsAreMaskedToTheirWidth()
{
    CfgDB project;
    MakeProject(project, 1);
    CfgDBCaptureUnit *unit = project.CoreInsertion()->CaptureUnits()->CaptureUnit(0);
    unit->SetNrOfDataGroups(16);
    unit->SetNrOfTriggerUnits(2);
    unit->SetSequencerDepth(33);  // 5-bit field: 1
    unit->SetCounterWidth(65);    // 6-bit field: 1
    AddSignal(unit->DataGroup(15), 4096 + 5, true, true); // 12-bit fields: 5
    QTemporaryDir dir;
    const QByteArray rom = WriteRom(project, IPGenIdRom::Vivado, dir);
    // The two widths of 4101 keep their low 12 bits, 5 each, and share three bytes: 05 50 00.
    // Counter width 65 becomes 1, which is the 0x40 in byte 4. An unmasked value would spill into
    // the neighbouring field.
    QCOMPARE(rom.mid(48, 8).toHex(), QByteArray("0550002042000000"));
}

void TestIdentificationRom::uncreatableFileIsAnError()
{
    CfgDB project;
    MakeProject(project, 1);
    QTemporaryDir dir;
    IPGenIdRom rom;
    rom.SetConfiguration(&project);
    rom.SetVendor(IPGenIdRom::Quartus);
    // WriteFile does not create the absent parent folder; it returns its error code and leaves
    // nothing behind.
    QCOMPARE(rom.WriteFile(dir.filePath("missing/vdr_ipir.mif")), quint32(0x80030410));
    QVERIFY(!QFile::exists(dir.filePath("missing/vdr_ipir.mif")));

    // A path under a regular file cannot be created either.
    QVERIFY(TestFiles::Write(dir.filePath("plain"), "previous\n"));
    QCOMPARE(rom.WriteFile(dir.filePath("plain/vdr_ipir.mif")), quint32(0x80030410));
    QCOMPARE(TestFiles::Read(dir.filePath("plain")), QByteArray("previous\n"));
}

void TestIdentificationRom::otherVendorWritesAnEmptyFile()
{
    CfgDB project;
    MakeProject(project, 1);
    QTemporaryDir dir;
    IPGenIdRom rom;
    rom.SetConfiguration(&project);
    // 2 is neither Vivado nor Quartus. The write still succeeds, but no content is produced.
    rom.SetVendor(2);
    QCOMPARE(rom.WriteFile(dir.filePath("rom.txt")), quint32(0));
    QCOMPARE(TestFiles::Read(dir.filePath("rom.txt")), QByteArray());
}

QTEST_GUILESS_MAIN(TestIdentificationRom)
#include "tst_IdentificationRom.moc"
