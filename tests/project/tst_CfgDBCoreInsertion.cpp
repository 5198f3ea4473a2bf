/*
 * Checks the core insertion section of a project as a whole: reading and writing its XML, keeping
 * the rest of the section when the FPGA part is a problem, equality against IP equivalence, Reset
 * and assignment, and the small system section. The device database is loaded once before the
 * tests, because reading a section looks up its part there. Most cases alter one thing in a common
 * section or model and check that nothing else moves.
 */
#include "devices/FpgaDb.h"
#include "devices/FpgaDbFilePath.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBProbesDictionary.h"
#include "project/CfgDBSystem.h"
#include "project/ProjectTestXml.h"

#include <QtTest>

namespace {

// Used both as a full round trip and as the base that partProblemsKeepTheSection edits by text
// replacement, so its Fpga line must stay identical to the one searched for there. The part must
// be known to the database, or reading would add a note.
const char *const Section = R"(<CoreInsertion Uuid="{0f8fad5b-d9cb-469f-a165-70867728950e}" Enable="false">
 <LinkSettings>
  <Fpga Family="Arria 10" Part="10AX048H2F34E2SG"/>
  <Upstream ScrambleSync="0" Bank="1C" MGTType="GX" EnableMGT0="1" EnableMGT1="0" EnableMGT2="0" EnableMGT3="0" EnableMGT4="0" EnableMGT5="0"/>
  <Downstream LinkType="0">
   <TransceiverLink Bank="" EnableMGT0="0" EnableMGT1="0" EnableMGT2="0" EnableMGT3="0" EnableMGT4="0" EnableMGT5="0" Equalization="0" SymLink="1" PreferredLinkRateDivision="8" LinkRateDivision="8"/>
   <I2CLink SclPin="A1" SclType="4" SdaPin="A2" SdaType="4"/>
  </Downstream>
  <RefClock Bank="1C" RefClock="0" VccGxb="950" AltPllType="0" Frequency="125000000" LineRate="5000000000" ClockOutEnable="0" RefClockShared="0"/>
  <Connector Type="0" OutputPower="0"/>
 </LinkSettings>
 <CaptureUnits>
  <CaptureUnit Name="Capture Unit 1">
   <Triggering NrOfTriggerUnits="1" TriggerUnitType="0" CounterWidth="0" SequencerDepth="0" StorageQualification="0" NrOfPipes="0"/>
   <Data FifoDepth="1024" NrOfDataGroups="1"/>
   <Sampling SamplingClock="clk" SamplingFrequency="100000000"/>
   <DataGroups><DataGroup Name="Data Group 1"><Probe ProbeId="0" Data="1" Trigger="1"/></DataGroup></DataGroups>
  </CaptureUnit>
 </CaptureUnits>
 <RunInsertion EdaToolPath="/opt/tools" UseCache="1" IpInstanceName="vdr_top" AllowDrcCheck="0" BypassDrcCheck="0">
  <Implementation Enable="0" All="" Current="" RunBitGen="0"/>
 </RunInsertion>
</CoreInsertion>)";

} // namespace

class TestCoreInsertion : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots. The database is reached through one instance, so what is
    // loaded here serves the later tests; a load result other than 0 fails at once.
    void initTestCase() { QCOMPARE(FpgaDb::Instance()->Load(FpgaDbFilePath()), 0u); }
    void roundTrip();
    void attributes_data();
    void attributes();
    void partProblemsKeepTheSection_data();
    void partProblemsKeepTheSection();
    void equivalence_data();
    void equivalence();
    void resetKeepsUuidAndCopyKeepsDictionary();
    void systemSection_data();
    void systemSection();
};

void TestCoreInsertion::roundTrip()
{
    CfgDBProbesDictionary dictionary;
    dictionary.StoreProbe(CfgDBProbe("sig", 0, 4));
    CfgDBCoreInsertion ci;
    ci.SetProbesDictionary(&dictionary);
    QDomDocument doc;
    QStringList notes;
    // The return value and the notes are separate: a section with a part problem also returns 0
    // but leaves a note.
    QCOMPARE(ci.ReadXml(ProjectTestXml::Parse(Section, doc), &notes), 0);
    QVERIFY(notes.isEmpty());
    QVERIFY(!ci.Enable());
    // The file gives only probe id 0. The 4 bits come from the dictionary, which shows that it was
    // passed down to the groups.
    QCOMPARE(ci.CaptureUnits()->CaptureUnit(0)->DataGroup(0)->DataWidth(), 4);
    const QString written = ProjectTestXml::Written([&](QDomDocument &d, QDomElement &p) { ci.WriteXml(d, p); });
    QCOMPARE(written, ProjectTestXml::Canon(Section));
}

void TestCoreInsertion::attributes_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<bool>("enable");
    QTest::addColumn<QString>("uuid");

    // Just the exact text "false" switches the section off. FALSE, 0 and no leave it on.
    QTest::newRow("exactly false") << R"(Enable="false")" << false << "{00000000-0000-0000-0000-000000000000}";
    QTest::newRow("upper case FALSE") << R"(Enable="FALSE")" << true << "{00000000-0000-0000-0000-000000000000}";
    QTest::newRow("zero") << R"(Enable="0")" << true << "{00000000-0000-0000-0000-000000000000}";
    QTest::newRow("no") << R"(Enable="no")" << true << "{00000000-0000-0000-0000-000000000000}";
    // Letter case does not matter on reading, and the value is written back in lower case.
    QTest::newRow("upper-case Uuid reads") << R"(Uuid="{0F8FAD5B-D9CB-469F-A165-70867728950E}")" << true
                                           << "{0f8fad5b-d9cb-469f-a165-70867728950e}";
    QTest::newRow("text that is no Uuid") << R"(Uuid="not-a-uuid")" << true << "{00000000-0000-0000-0000-000000000000}";
}

void TestCoreInsertion::attributes()
{
    QFETCH(QString, attributes);
    QFETCH(bool, enable);
    QFETCH(QString, uuid);
    CfgDBCoreInsertion ci;
    // A value set beforehand tells the cases apart: without a Uuid attribute it survives, while an
    // attribute that is no Uuid replaces it with the null one.
    ci.SetUuid(QUuid("{11111111-2222-3333-4444-555555555555}"));
    QDomDocument doc;
    ci.ReadXml(ProjectTestXml::Parse(QStringLiteral("<CoreInsertion %1/>").arg(attributes), doc));
    QCOMPARE(ci.Enable(), enable);
    if (!attributes.contains("Uuid"))
        QCOMPARE(ci.Uuid(), QUuid("{11111111-2222-3333-4444-555555555555}"));
    else
        QCOMPARE(ci.Uuid().toString(), uuid);
    // Gives the rows without a Uuid attribute a known value, so the check on the written text
    // works the same for each row.
    ci.SetUuid(QUuid(uuid));
    const QString written = ProjectTestXml::Written([&](QDomDocument &d, QDomElement &p) { ci.WriteXml(d, p); });
    QVERIFY(written.contains(QStringLiteral("Uuid=\"%1\"").arg(uuid)));
    QCOMPARE(written.contains(R"(Enable="false")"), !enable);
}

void TestCoreInsertion::partProblemsKeepTheSection_data()
{
    QTest::addColumn<QString>("fpga");
    // Empty or missing part text leaves nothing to write back; a part that is merely not in the
    // database keeps its text.
    QTest::addColumn<QString>("unknown"); // the part text kept only to be written back

    QTest::newRow("empty part") << R"(<Fpga Family="Arria 10" Part=""/>)" << "";
    QTest::newRow("no part attribute") << R"(<Fpga Family="Arria 10"/>)" << "";
    QTest::newRow("part unknown to the database") << R"(<Fpga Family="Arria 10" Part="10AX999X9F99Z9"/>)" << "10AX999X9F99Z9";
}

void TestCoreInsertion::partProblemsKeepTheSection()
{
    QFETCH(QString, fpga);
    QFETCH(QString, unknown);
    QString xml = Section;
    // If the searched text no longer matched Section, nothing would be replaced, the good part
    // would be read and the check for one note would fail.
    xml.replace(R"(<Fpga Family="Arria 10" Part="10AX048H2F34E2SG"/>)", fpga);
    CfgDBProbesDictionary dictionary;
    dictionary.StoreProbe(CfgDBProbe("sig", 0, 4));
    CfgDBCoreInsertion ci;
    ci.SetProbesDictionary(&dictionary);
    QDomDocument doc;
    QStringList notes;
    QCOMPARE(ci.ReadXml(ProjectTestXml::Parse(xml, doc), &notes), 0);
    QCOMPARE(notes.size(), 1);
    // An unknown part is not offered as the part in use; its text is available through UnknownPart
    // alone.
    QCOMPARE(ci.LinkSettings()->Fpga()->Part(), QString());
    QCOMPARE(ci.LinkSettings()->Fpga()->UnknownPart(), unknown);
    // The values from here on stand after the Fpga element or outside the link settings, so they
    // show that reading went on past the problem.
    QCOMPARE(ci.LinkSettings()->Upstream()->Bank(), QStringLiteral("1C"));
    QCOMPARE(ci.CaptureUnits()->NrOfCaptureUnits(), 1);
    QCOMPARE(ci.RunInsertion()->EdaToolPath(), QStringLiteral("/opt/tools"));
    QCOMPARE(ci.Uuid(), QUuid("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    QVERIFY(!ci.Enable());
}

void TestCoreInsertion::equivalence_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("equal");
    QTest::addColumn<bool>("equivalent");

    // Equality covers the whole section. Equivalence leaves out Enable, the run settings and the
    // Uuid, but a change in the link or the capture units breaks it.
    QTest::newRow("nothing") << "" << true << true;
    QTest::newRow("Enable") << "enable" << false << true;
    QTest::newRow("run insertion") << "run" << false << true;
    QTest::newRow("Uuid") << "uuid" << false << true;
    QTest::newRow("link") << "link" << false << false;
    QTest::newRow("a capture unit more") << "unit" << false << false;
}

void TestCoreInsertion::equivalence()
{
    QFETCH(QString, change);
    auto build = [](CfgDBCoreInsertion &ci, const QString &change) {
        ci.CaptureUnits()->AddCaptureUnit(true);
        if (change == "unit")
            ci.CaptureUnits()->AddCaptureUnit(true);
        ci.SetEnable(change != "enable");
        ci.RunInsertion()->SetIpInstanceName(change == "run" ? "other" : "vdr_top");
        // A created Uuid is never null, so it differs from the base.
        ci.SetUuid(change == "uuid" ? QUuid::createUuid() : QUuid());
        ci.LinkSettings()->Connector()->SetType(change == "link" ? 1 : 0);
    };
    CfgDBCoreInsertion a, b;
    build(a, QString());
    build(b, change);
    // QTEST takes the expected value from the named column itself, so these two columns need no
    // fetch.
    QTEST(a == b, "equal");
    QTEST(a.IsIpEquivalent(b), "equivalent");
}

void TestCoreInsertion::resetKeepsUuidAndCopyKeepsDictionary()
{
    // Declared before the sections that point to them, so they are destroyed after them.
    CfgDBProbesDictionary mine, theirs;
    CfgDBCoreInsertion source, target;
    source.SetProbesDictionary(&theirs);
    target.SetProbesDictionary(&mine);
    source.CaptureUnits()->AddCaptureUnit(true);
    source.SetUuid(QUuid::createUuid());
    source.SetEnable(false);
    target = source;
    QVERIFY(target == source);
    // Assignment copies the units but not the source's dictionary: target hands its own one to the
    // copied units and to the groups inside them.
    QCOMPARE(target.CaptureUnits()->CaptureUnit(0)->ProbesDictionary(), &mine);
    QCOMPARE(target.CaptureUnits()->CaptureUnit(0)->DataGroup(0)->ProbesDictionary(), &mine);

    const QUuid uuid = target.Uuid();
    target.Reset();
    QCOMPARE(target.Uuid(), uuid);
    // Reset returns Enable to true and drops the units, yet the identity of the section stays.
    QVERIFY(target.Enable());
    QCOMPARE(target.CaptureUnits()->NrOfCaptureUnits(), 0);
}

void TestCoreInsertion::systemSection_data()
{
    // The contents of the section are ignored on reading: a MemorySize of 4 leaves the value at
    // 8192, and writing gives an empty element whatever was read.
    QTest::addColumn<QString>("xml");
    QTest::newRow("empty") << "<System/>";
    QTest::newRow("device with a size") << R"(<System><Device MemorySize="4"/><Other/></System>)";
    QTest::newRow("text") << "<System>junk</System>";
}

void TestCoreInsertion::systemSection()
{
    QFETCH(QString, xml);
    CfgDBSystem s;
    QDomDocument doc;
    s.ReadXml(ProjectTestXml::Parse(xml, doc));
    QCOMPARE(s.Device()->MemorySize(), quint64(8192));
    QCOMPARE(ProjectTestXml::Written([&](QDomDocument &d, QDomElement &p) { s.WriteXml(d, p); }),
             ProjectTestXml::Canon("<System/>"));
    CfgDBSystem other;
    QVERIFY(other == s);
}

QTEST_GUILESS_MAIN(TestCoreInsertion)
#include "tst_CfgDBCoreInsertion.moc"
