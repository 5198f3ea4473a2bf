/*
 * Checks the capture unit model of a project: numbering, XML in both directions, equality, copies,
 * probe counts and lookups of signals by name. The XML rows are read into a model, flattened to
 * text by Describe and compared with a literal, so a mismatch in one field shows next to its
 * neighbours. The files refer to probes by id alone, so a dictionary filled by FillDictionary has
 * to be set before reading to supply names and widths. Tests that need no file build their groups
 * from MakeSignal instead. The tests share no objects; each builds its own models.
 */
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBProbesDictionary.h"
#include "project/ProjectTestXml.h"

#include <QtTest>

namespace {

// One line per unit: settings, then its groups with their signals "id:name:width:DT".
QString Describe(const CfgDBCaptureUnits &units)
{
    // Stored names go into the text, so a unit or group without a name shows as '' and not as the
    // default name that WriteXml puts in its place. The expected strings in readXml_data depend on
    // this exact layout.
    QStringList lines;
    for (int u = 0; u < units.NrOfCaptureUnits(); ++u) {
        const CfgDBCaptureUnit *cu = units.CaptureUnit(u);
        // Each arg call fills the lowest marker left in the text built so far, so the calls must
        // follow the order of the markers, and a unit name used in a test must not itself contain
        // a marker such as %3.
        QString line = QStringLiteral("#%1 '%2' tu=%3 type=%4 cw=%5 sd=%6 sq=%7 pipes=%8 fifo=%9")
                           .arg(cu->Number())
                           .arg(cu->StoredName())
                           .arg(cu->NrOfTriggerUnits())
                           .arg(cu->TriggerUnitType())
                           .arg(cu->CounterWidth())
                           .arg(cu->SequencerDepth())
                           .arg(cu->StorageQualification())
                           .arg(cu->NrOfPipes())
                           .arg(cu->FifoDepth());
        line += QStringLiteral(" do=%1 clk='%2' f=%3 dp=%4 dop=%5")
                    .arg(cu->DataOnlyProbesEnable())
                    .arg(cu->SamplingClock())
                    .arg(cu->SamplingFrequency())
                    .arg(cu->NrOfDataProbes())
                    .arg(cu->NrOfDataOnlyProbes());
        for (int g = 0; g < cu->NrOfDataGroups(); ++g) {
            const CfgDBDataGroup *dg = cu->DataGroup(g);
            QStringList sigs;
            for (const CfgDBCaptureUnitSignal *s : dg->Signals())
                sigs << QStringLiteral("%1:%2:%3:%4%5")
                            .arg(s->ProbeId())
                            .arg(s->ProbeName())
                            .arg(s->ProbeWidth())
                            .arg(s->Data() ? "D" : "-")
                            .arg(s->Trigger() ? "T" : "-");
            // Both strings go into one arg call, which fills %2 and %3 in a single pass. A group
            // without signals prints [].
            line += QStringLiteral(" | G%1 '%2' [%3]").arg(dg->Number()).arg(dg->StoredName(), sigs.join(','));
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

// The XML rows take names and widths from these four probes. Id 42 must stay out of the
// dictionary, because one row needs an id that is not found.
void FillDictionary(CfgDBProbesDictionary &d)
{
    d.StoreProbe(CfgDBProbe("clk", 0, 1));
    d.StoreProbe(CfgDBProbe("data", 1, 8));
    d.StoreProbe(CfgDBProbe("addr", 2, 12));
    d.StoreProbe(CfgDBProbe("valid", 3, 1));
}

// Returns a heap object that the tests hand to AppendSignal or InsertSignal and never delete
// themselves.
CfgDBCaptureUnitSignal *MakeSignal(const QString &name, int id, int width, bool data = true, bool trigger = true)
{
    auto *s = new CfgDBCaptureUnitSignal;
    // This probe ends with the function while the signal lives on, so the tests rely on SetProbe
    // taking what it needs during the call.
    const CfgDBProbe p(name, id, width);
    s->SetProbe(&p);
    s->SetData(data);
    s->SetTrigger(trigger);
    return s;
}

// Has to hold just what WriteXml produces, since its row also asks for the input back. The second
// unit therefore leaves out DataOnlyProbesEnable and SamplingFrequency: they read as 0, and a 0 is
// not written for them. An empty SamplingClock is written, so it stays in.
const char *const FullUnit = R"(<CaptureUnits>
 <CaptureUnit Name="Fast bus">
  <Triggering NrOfTriggerUnits="2" TriggerUnitType="1" CounterWidth="16" SequencerDepth="4" StorageQualification="1" NrOfPipes="3"/>
  <Data FifoDepth="4096" NrOfDataGroups="2" DataOnlyProbesEnable="1"/>
  <Sampling SamplingClock="sys_clk" SamplingFrequency="156250000"/>
  <DataGroups>
   <DataGroup Name="Bus"><Probe ProbeId="1" Data="1" Trigger="1"/><Probe ProbeId="2" Data="1" Trigger="0"/></DataGroup>
   <DataGroup Name="Data Group 2"><Probe ProbeId="3" Data="0" Trigger="1"/></DataGroup>
  </DataGroups>
 </CaptureUnit>
 <CaptureUnit Name="Capture Unit 2">
  <Triggering NrOfTriggerUnits="1" TriggerUnitType="0" CounterWidth="0" SequencerDepth="0" StorageQualification="0" NrOfPipes="0"/>
  <Data FifoDepth="1024" NrOfDataGroups="1"/>
  <Sampling SamplingClock=""/>
  <DataGroups><DataGroup Name="Data Group 1"/></DataGroups>
 </CaptureUnit>
</CaptureUnits>)";

} // namespace

// Qt Test runs each private slot as a test and calls a slot once per row of the slot with the same
// name plus _data. A new test needs its declaration here to be run.
class TestCaptureUnits : public QObject
{
    Q_OBJECT

private slots:
    void numbering_data();
    void numbering();
    void readXml_data();
    void readXml();
    void writesDisplayNames();
    void equalityAndEquivalence_data();
    void equalityAndEquivalence();
    void copyIsDeepAndIndexed();
    void updateNrOfProbes();
    void collectProbeIds();
    void groupLookupsFollowChanges();
};

void TestCaptureUnits::numbering_data()
{
    QTest::addColumn<QString>("ops");      // a = add, rN = remove unit numbered N, x = remove all, l = remove last
    QTest::addColumn<QString>("numbers");

    QTest::newRow("three units") << "a a a" << "1 2 3";
    // Numbers 1 2 3 lose the 2, and the next unit gets 4: a freed number is not handed out again
    // while other units remain.
    QTest::newRow("gap after a removal") << "a a a r2 a" << "1 3 4";
    QTest::newRow("removing all restarts at 1") << "a a a x a" << "1";
    // Once the list is empty the count starts over, whether it was emptied by number as here or by
    // the x of the row above.
    QTest::newRow("removing the only unit restarts") << "a r1 a" << "1";
    // Unit 2 is removed, but unit 1 keeps the list from being empty, so the next number is 3.
    QTest::newRow("remove last keeps counting") << "a a l a" << "1 3";
}

void TestCaptureUnits::numbering()
{
    QFETCH(QString, ops);
    QFETCH(QString, numbers);
    CfgDBCaptureUnits units;
    // A token that is not a, x or l is taken as rN: mid(1) drops the letter, so r2 removes the
    // unit numbered 2, wherever it stands.
    for (const QString &op : ops.split(' ')) {
        if (op == "a")
            units.AddCaptureUnit(true);
        else if (op == "x")
            units.RemoveAllCaptureUnits();
        else if (op == "l")
            units.RemoveLastCaptureUnit();
        else
            units.RemoveCaptureUnit(units.CaptureUnitByNumber(op.mid(1).toInt()));
    }
    QStringList got;
    for (int i = 0; i < units.NrOfCaptureUnits(); ++i) {
        got << QString::number(units.CaptureUnit(i)->Number());
        // Index is the position and closes up after a removal, while Number stays with the unit:
        // after "a a a r2 a" the numbers 1 3 4 have the indexes 0 1 2.
        QCOMPARE(units.CaptureUnit(i)->Index(), i);
        // Relies on AddCaptureUnit(true) giving the unit its first data group.
        QCOMPARE(units.CaptureUnit(i)->DataGroup(0)->Number(), 1);
    }
    QCOMPARE(got.join(' '), numbers);
}

void TestCaptureUnits::readXml_data()
{
    // The warnings column counts the notes ReadXml adds. A Data element without FifoDepth already
    // costs one, as the depth reads 0, so many rows below expect one more than their title
    // suggests. A unit with no Data element keeps depth 1024 and gets no note.
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<bool>("roundTrip");  // writing gives the input back

    // The counts are derived on reading. Group 1 has 8 + 12 = 20 data bits and 8 trigger bits,
    // group 2 has 0 and 1; the largest data width gives dp=20, and less the largest trigger width
    // 8 it gives dop=12.
    QTest::newRow("two full units") << FullUnit
        << "#1 'Fast bus' tu=2 type=1 cw=16 sd=4 sq=1 pipes=3 fifo=4096 do=1 clk='sys_clk' f=156250000 dp=20 dop=12"
           " | G1 'Bus' [1:data:8:DT,2:addr:12:D-] | G2 'Data Group 2' [3:valid:1:-T]\n"
           "#2 'Capture Unit 2' tu=1 type=0 cw=0 sd=0 sq=0 pipes=0 fifo=1024 do=0 clk='' f=0 dp=0 dop=0 | G1 'Data Group 1' []"
        << 0 << true;
    // Data creates three groups and DataGroups then fills the first two by position. The one
    // warning is for the depth of 8.
    QTest::newRow("groups made by NrOfDataGroups, a third stays empty")
        << R"(<CaptureUnits><CaptureUnit Name="U"><Data FifoDepth="8" NrOfDataGroups="3"/><DataGroups>
              <DataGroup Name="A"><Probe ProbeId="0"/></DataGroup><DataGroup Name="B"/></DataGroups></CaptureUnit></CaptureUnits>)"
        << "#1 'U' tu=1 type=0 cw=0 sd=0 sq=0 pipes=0 fifo=8 do=0 clk='' f=0 dp=0 dop=0 | G1 'A' [0:clk:1:--] | G2 'B' [] | G3 '' []"
        << 1 << false;
    // Position counts child nodes, not elements: A is node 0, the comment node 1 and B node 2, so
    // the second group stays unnamed. The warning comes from the missing depth.
    QTest::newRow("a comment takes a position")
        << R"(<CaptureUnits><CaptureUnit Name="U"><Data NrOfDataGroups="3"/><DataGroups><DataGroup Name="A"/><!-- old --><DataGroup Name="B"/></DataGroups></CaptureUnit></CaptureUnits>)"
        << "#1 'U' tu=1 type=0 cw=0 sd=0 sq=0 pipes=0 fifo=0 do=0 clk='' f=0 dp=0 dop=0 | G1 'A' [] | G2 '' [] | G3 'B' []"
        << 1 << false;
    // Children are read in document order. DataGroups comes before Data has created a group, so A
    // has nowhere to go and is noted; Data then adds one empty group and the note about the depth.
    QTest::newRow("a group without a place is not read")
        << R"(<CaptureUnits><CaptureUnit Name="U"><DataGroups><DataGroup Name="A"/></DataGroups><Data NrOfDataGroups="1"/></CaptureUnit></CaptureUnits>)"
        << "#1 'U' tu=1 type=0 cw=0 sd=0 sq=0 pipes=0 fifo=0 do=0 clk='' f=0 dp=0 dop=0 | G1 '' []"
        << 2 << false;
    // An attribute missing from a present Triggering reads 0, so tu is 0, whereas a unit without
    // that element keeps tu=1. 257 is 0x101, whose low byte is 1.
    QTest::newRow("Triggering without attributes reads zeros, type keeps its low byte")
        << R"(<CaptureUnits><CaptureUnit><Triggering TriggerUnitType="257"/></CaptureUnit></CaptureUnits>)"
        << "#1 '' tu=0 type=1 cw=0 sd=0 sq=0 pipes=0 fifo=1024 do=0 clk='' f=0 dp=0 dop=0"
        << 0 << false;
    // A number must be valid as a whole: "1x" gives 0, not 1. The frequency is unsigned, so "-5"
    // gives 0 too. The bad group count adds no note; the one warning is for depth 0.
    QTest::newRow("non-numeric values read 0")
        << R"(<CaptureUnits><CaptureUnit Name="U"><Triggering NrOfTriggerUnits="two" CounterWidth="1x"/><Data FifoDepth="big" NrOfDataGroups="abc"/><Sampling SamplingFrequency="-5"/></CaptureUnit></CaptureUnits>)"
        << "#1 'U' tu=0 type=0 cw=0 sd=0 sq=0 pipes=0 fifo=0 do=0 clk='' f=0 dp=0 dop=0"
        << 1 << false;
    // The count stops at 16 groups, so a huge number in a file cannot make the reader allocate
    // without limit. One note is for the bound and one for the depth.
    QTest::newRow("absurd group count is bounded")
        << R"(<CaptureUnits><CaptureUnit Name="U"><Data NrOfDataGroups="2000000000"/></CaptureUnit></CaptureUnits>)"
        << "#1 'U' tu=1 type=0 cw=0 sd=0 sq=0 pipes=0 fifo=0 do=0 clk='' f=0 dp=0 dop=0"
           " | G1 '' [] | G2 '' [] | G3 '' [] | G4 '' [] | G5 '' [] | G6 '' [] | G7 '' [] | G8 '' []"
           " | G9 '' [] | G10 '' [] | G11 '' [] | G12 '' [] | G13 '' [] | G14 '' [] | G15 '' [] | G16 '' []"
        << 2 << false;
    QTest::newRow("negative group count reads as none")
        << R"(<CaptureUnits><CaptureUnit Name="U"><Data NrOfDataGroups="-3"/></CaptureUnit></CaptureUnits>)"
        << "#1 'U' tu=1 type=0 cw=0 sd=0 sq=0 pipes=0 fifo=0 do=0 clk='' f=0 dp=0 dop=0"
        << 2 << false;
    // The entry named ProbeRef is read like a Probe, so the element name does not matter here. Id
    // 42 stays with an empty name and width 0, which leaves dp at 0 + 8 = 8 and dop at 8 - 8 = 0.
    // The unknown id and the depth make two notes.
    QTest::newRow("unknown probe id is kept with its id")
        << R"(<CaptureUnits><CaptureUnit Name="U"><Data NrOfDataGroups="1"/><DataGroups><DataGroup Name="G"><ProbeRef ProbeId="42" Data="1" Trigger="1"/><Probe ProbeId="1" Data="1" Trigger="1"/></DataGroup></DataGroups></CaptureUnit></CaptureUnits>)"
        << "#1 'U' tu=1 type=0 cw=0 sd=0 sq=0 pipes=0 fifo=0 do=0 clk='' f=0 dp=8 dop=0 | G1 'G' [42::0:DT,1:data:8:DT]"
        << 2 << false;
    // A FIFO depth the core cannot be built with (a missing one reads 0) is reported.
    QTest::newRow("unsupported FIFO depth warns")
        << R"(<CaptureUnits><CaptureUnit Name="U"><Data FifoDepth="3000" NrOfDataGroups="0"/></CaptureUnit><CaptureUnit Name="V"><Data FifoDepth="8192" NrOfDataGroups="0"/></CaptureUnit></CaptureUnits>)"
        << "#1 'U' tu=1 type=0 cw=0 sd=0 sq=0 pipes=0 fifo=3000 do=0 clk='' f=0 dp=0 dop=0\n"
           "#2 'V' tu=1 type=0 cw=0 sd=0 sq=0 pipes=0 fifo=8192 do=0 clk='' f=0 dp=0 dop=0"
        << 1 << false;
    // Unknown elements and stray text are passed over without a note, at the level of the list as
    // well as inside a unit.
    QTest::newRow("other children skipped")
        << R"(<CaptureUnits><Unit/><CaptureUnit Name="U"><Extra/></CaptureUnit>text</CaptureUnits>)"
        << "#1 'U' tu=1 type=0 cw=0 sd=0 sq=0 pipes=0 fifo=1024 do=0 clk='' f=0 dp=0 dop=0"
        << 0 << false;
}

void TestCaptureUnits::readXml()
{
    QFETCH(QString, xml);
    QFETCH(QString, expected);
    QFETCH(int, warnings);
    QFETCH(bool, roundTrip);

    CfgDBProbesDictionary dictionary;
    FillDictionary(dictionary);
    CfgDBCaptureUnits units;
    // Must come before ReadXml, which looks up the name and width of each probe id while reading.
    units.SetProbesDictionary(&dictionary);
    QDomDocument doc;
    QStringList notes;
    units.ReadXml(ProjectTestXml::Parse(xml, doc), &notes);
    QCOMPARE(Describe(units), expected);
    QCOMPARE(notes.size(), warnings);
    if (roundTrip) {
        const QString written = ProjectTestXml::Written([&](QDomDocument &w, QDomElement &p) { units.WriteXml(w, p); });
        QCOMPARE(written, ProjectTestXml::Canon(xml));
    }
    // Whatever was read writes and reads back to the same model.
    const QString written = ProjectTestXml::Written([&](QDomDocument &w, QDomElement &p) { units.WriteXml(w, p); });
    // This pass runs for the rows with warnings too. It compares written text and not Describe,
    // because the first write turns an empty name into its default: G3 '' comes back with the
    // stored name "Data Group 3", yet both models write the same.
    CfgDBCaptureUnits again;
    again.SetProbesDictionary(&dictionary);
    QDomDocument doc2;
    again.ReadXml(ProjectTestXml::Parse(written, doc2));
    QCOMPARE(ProjectTestXml::Written([&](QDomDocument &w, QDomElement &p) { again.WriteXml(w, p); }), written);
}

void TestCaptureUnits::writesDisplayNames()
{
    CfgDBCaptureUnits units;
    units.AddCaptureUnit(true);
    // Passing false adds a unit without a data group. The three units get the numbers 1 2 3, and
    // removing index 1 leaves 1 and 3.
    units.AddCaptureUnit(false);
    units.AddCaptureUnit(true);
    units.RemoveCaptureUnit(units.CaptureUnit(1));
    // Clears the name of the group in unit 3, so that the written name must come from the group's
    // number.
    units.CaptureUnit(1)->DataGroup(0)->SetName(QString());
    const QString written = ProjectTestXml::Written([&](QDomDocument &w, QDomElement &p) { units.WriteXml(w, p); });
    QVERIFY(written.contains(R"(<CaptureUnit Name="Capture Unit 3">)"));
    QVERIFY(written.contains(R"(<DataGroup Name="Data Group 1"/>)"));
    // A frequency and a data-only flag that were never set are left out of the file.
    QVERIFY(!written.contains("SamplingFrequency"));
    QVERIFY(!written.contains("DataOnlyProbesEnable"));

    CfgDBCaptureUnits read;
    QDomDocument doc;
    read.ReadXml(ProjectTestXml::Parse(written, doc));
    QCOMPARE(read.CaptureUnit(1)->StoredName(), QStringLiteral("Capture Unit 3"));
    // The number is not in the file. Reading counts by position, so former unit 3 becomes number 2
    // while its written name, now stored, still says 3.
    QCOMPARE(read.CaptureUnit(1)->Number(), 2);

    // An unnamed unit is the unit its written default name reads back as: the IP cache finds
    // the configuration it stored.
    CfgDBCaptureUnits unnamed;
    unnamed.AddCaptureUnit(true);
    unnamed.AddCaptureUnit(true);
    // Reading leaves the probe counts computed, as the dp values in readXml_data show. Computing
    // them here puts both models in the same state before they are compared.
    for (int i = 0; i < 2; ++i)
        unnamed.CaptureUnit(i)->UpdateNrOfProbes();
    QVERIFY(unnamed.CaptureUnit(1)->StoredName().isEmpty());
    const QString stored = ProjectTestXml::Written([&](QDomDocument &w, QDomElement &p) { unnamed.WriteXml(w, p); });
    CfgDBCaptureUnits back;
    QDomDocument backDoc;
    back.ReadXml(ProjectTestXml::Parse(stored, backDoc));
    QCOMPARE(back.CaptureUnit(1)->StoredName(), QStringLiteral("Capture Unit 2"));
    // Equivalence has to treat an empty name as the default name for its number, and do so from
    // either side.
    QVERIFY(unnamed.IsIpEquivalent(back));
    QVERIFY(back.IsIpEquivalent(unnamed));
    // A unit's name does count for equivalence once it differs from that default, unlike the name
    // of a group.
    back.CaptureUnit(1)->SetName(QStringLiteral("Capture Unit 1"));
    QVERIFY(!unnamed.IsIpEquivalent(back));
}

void TestCaptureUnits::equalityAndEquivalence_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("equal");
    QTest::addColumn<bool>("equivalent");

    QTest::newRow("nothing") << "" << true << true;
    // The replacement has another name and id but the same width of 4.
    QTest::newRow("other signals of the same widths") << "rename" << false << true;
    QTest::newRow("a wider signal") << "widen" << false << false;
    QTest::newRow("a Data flag off") << "data" << false << false;
    QTest::newRow("sampling frequency") << "frequency" << false << true;
    QTest::newRow("FIFO depth") << "fifo" << false << false;
    QTest::newRow("group name") << "groupname" << false << true;
    QTest::newRow("one group more") << "group" << false << false;
    // The core holds one trigger condition per trigger probe: the same widths in another cut are
    // another core; data-only probes have no condition.
    QTest::newRow("a trigger probe split in two") << "split" << false << false;
    // The trigger widths run 1, 4 where the base has 4, 1.
    QTest::newRow("trigger probes in another order") << "reorder" << false << false;
    QTest::newRow("a data-only probe split in two") << "datasplit" << false << true;
}

void TestCaptureUnits::equalityAndEquivalence()
{
    QFETCH(QString, change);
    QFETCH(bool, equal);
    QFETCH(bool, equivalent);

    // The base group holds a (4 bits, data and trigger), c (1 bit, both) and d (2 bits, data
    // only), so 7 data and 5 trigger bits. Each change touches one aspect of that; an unknown or
    // empty name yields the base.
    auto build = [](CfgDBCaptureUnits &units, const QString &change) {
        units.AddCaptureUnit(true);
        CfgDBCaptureUnit *u = units.CaptureUnit(0);
        u->SetSamplingFrequency(change == "frequency" ? 200000000 : 100000000);
        u->SetFifoDepth(change == "fifo" ? 2048 : 1024);
        CfgDBDataGroup *g = u->DataGroup(0);
        g->SetName(change == "groupname" ? "other" : "main");
        // 2 + 2 bits replace the 4 of a, so the totals stay 7 and 5 and a comparison of sums alone
        // would miss the change.
        if (change == "split") {
            g->AppendSignal(MakeSignal("a_hi", 8, 2));
            g->AppendSignal(MakeSignal("a_lo", 9, 2));
        } else if (change != "reorder") {
            g->AppendSignal(MakeSignal(change == "rename" ? "b" : "a", change == "rename" ? 7 : 1,
                                       change == "widen" ? 5 : 4, change != "data"));
        }
        g->AppendSignal(MakeSignal("c", 2, 1));
        if (change == "reorder")
            g->AppendSignal(MakeSignal("a", 1, 4));
        // d becomes 1 + 1 bits without a trigger, which leaves the list of trigger widths at 4, 1.
        if (change == "datasplit") {
            g->AppendSignal(MakeSignal("d_hi", 10, 1, true, false));
            g->AppendSignal(MakeSignal("d_lo", 11, 1, true, false));
        } else {
            g->AppendSignal(MakeSignal("d", 3, 2, true, false));
        }
        if (change == "group")
            u->AddDataGroup();
    };
    CfgDBCaptureUnits a, b;
    build(a, QString());
    build(b, change);
    QCOMPARE(a == b, equal);
    // Checked both ways, since either model may be the stored one.
    QCOMPARE(a.IsIpEquivalent(b), equivalent);
    QCOMPARE(b.IsIpEquivalent(a), equivalent);
}

void TestCaptureUnits::copyIsDeepAndIndexed()
{
    CfgDBProbesDictionary dictionary;
    CfgDBCaptureUnits source;
    source.SetProbesDictionary(&dictionary);
    for (int i = 0; i < 3; ++i)
        source.AddCaptureUnit(true);
    source.RemoveCaptureUnit(source.CaptureUnit(0));
    // Needs more than 32 bits, so a narrower field or copy would show.
    source.CaptureUnit(1)->SetSamplingFrequency(123456789012ULL);
    source.CaptureUnit(1)->DataGroup(0)->AppendSignal(MakeSignal("s", 3, 2));

    CfgDBCaptureUnits copy;
    copy = source;
    QVERIFY(copy == source);
    QCOMPARE(copy.CaptureUnit(1)->SamplingFrequency(), 123456789012ULL);
    QCOMPARE(copy.CaptureUnit(0)->Index(), 0);
    QCOMPARE(copy.CaptureUnit(1)->Index(), 1);
    // Assignment does not bring the dictionary along: the source has one, the copy never got one.
    QCOMPARE(copy.CaptureUnit(0)->ProbesDictionary(), nullptr);
    copy.AddCaptureUnit(false);
    // The counter is copied too. The units are numbered 2 and 3 after the removal, so the next one
    // is 4.
    QCOMPARE(copy.CaptureUnit(2)->Number(), 4);

    // Changing the copy leaves the source alone.
    copy.CaptureUnit(1)->DataGroup(0)->RemoveSignalAt(0);
    QCOMPARE(source.CaptureUnit(1)->DataGroup(0)->NrOfSignals(), 1);

    // A unit that belongs to no list reports index 0.
    CfgDBCaptureUnit loose;
    QCOMPARE(loose.Index(), 0);
}

void TestCaptureUnits::updateNrOfProbes()
{
    CfgDBCaptureUnit u;
    QCOMPARE(u.UpdateNrOfProbes(), 0);
    QCOMPARE(u.NrOfDataProbes(), 0);
    u.AddDataGroup();
    u.AddDataGroup();
    // widths 8 data / 4 trigger and 12 data / 10 trigger
    u.DataGroup(0)->AppendSignal(MakeSignal("a", 0, 4));
    u.DataGroup(0)->AppendSignal(MakeSignal("b", 1, 4, true, false));
    u.DataGroup(1)->AppendSignal(MakeSignal("c", 2, 10));
    u.DataGroup(1)->AppendSignal(MakeSignal("d", 3, 2, true, false));
    // Returns the largest data width less the largest trigger width over the groups: 12 - 10 = 2.
    QCOMPARE(u.UpdateNrOfProbes(), 2);
    QCOMPARE(u.NrOfDataProbes(), 12);
    QCOMPARE(u.MaxTriggerWidth(), 10);
    // A trigger-only group wider than any data width gives a negative data-only count.
    u.DataGroup(0)->AppendSignal(MakeSignal("t", 4, 20, false, true));
    // Group 0 now has 4 + 20 = 24 trigger bits, and the largest data width is still 12, so the
    // result is 12 - 24.
    QCOMPARE(u.UpdateNrOfProbes(), -12);
    // Absurd widths from a file saturate instead of overflowing.
    u.DataGroup(0)->AppendSignal(MakeSignal("w1", 5, 0x7fffffff));
    u.DataGroup(0)->AppendSignal(MakeSignal("w2", 6, 0x7fffffff));
    // The group already holds 8 data bits, so adding w1 would pass the largest int, and w2 again.
    // The sum stays at that limit and does not wrap to a negative width.
    QCOMPARE(u.DataGroup(0)->DataWidth(), 0x7fffffff);
}

void TestCaptureUnits::collectProbeIds()
{
    CfgDBCaptureUnits units;
    units.AddCaptureUnit(true);
    units.AddCaptureUnit(true);
    units.CaptureUnit(0)->DataGroup(0)->AppendSignal(MakeSignal("a", 5, 1));
    units.CaptureUnit(0)->DataGroup(0)->AppendSignal(MakeSignal("b", 2, 1));
    units.CaptureUnit(1)->DataGroup(0)->AppendSignal(MakeSignal("b", 2, 1));
    units.CaptureUnit(1)->DataGroup(0)->AppendSignal(MakeSignal("c", 9, 1));
    // Starts with a foreign id to show that the call replaces the contents of the list. Ids come
    // in the order first met, and the second use of 2 is dropped.
    QList<int> ids{77};
    units.CollectProbeIds(&ids);
    QCOMPARE(ids, (QList<int>{5, 2, 9}));
}

void TestCaptureUnits::groupLookupsFollowChanges()
{
    CfgDBDataGroup g;
    // Widths repeat 1, 2, 3, so n1 and n10 are 2 bits wide. The later probes depend on that.
    for (int i = 0; i < 3000; ++i)
        g.AppendSignal(MakeSignal(QStringLiteral("n%1").arg(i), i, 1 + i % 3));
    QCOMPARE(g.IndexOfSignalName("n2999"), 2999);
    g.InsertSignal(0, MakeSignal("first", 5000, 1));
    QCOMPARE(g.IndexOfSignalName("n2999"), 3000);
    QCOMPARE(g.SignalByName("first")->ProbeId(), 5000);
    g.AppendSignal(MakeSignal("n10", 10, 2));  // a second signal of that name
    // With two signals of one name the first position wins: n10 moved from 10 to 11 when "first"
    // was put in front.
    QCOMPARE(g.IndexOfSignalName("n10"), 11);
    g.RemoveSignal(g.Signal(11));
    // Removing the first n10 uncovers the second, which slides from 3001 to 3000.
    QCOMPARE(g.IndexOfSignalName("n10"), 3000);
    const CfgDBProbe exact("n10", 10, 2);
    QVERIFY(g.ContainsProbe(&exact));
    // Same name and id, but 3 bits where the signal has 2, so it does not match.
    const CfgDBProbe otherWidth("n10", 10, 3);
    QVERIFY(!g.ContainsProbe(&otherWidth));
    // Renaming through SetProbe keeps the index right.
    const CfgDBProbe renamed("renamed", 1, 2);
    // Position 2 holds n1, behind "first" and n0. The lookup must learn the new name although the
    // group itself is not called.
    g.Signal(2)->SetProbe(&renamed);
    QCOMPARE(g.IndexOfSignalName("renamed"), 2);
    QVERIFY(!g.ContainsSignalName("n1"));
    QCOMPARE(g.SignalsNamed({"n5", "first"}).size(), 2);
    g.RemoveSignalAt(0);
    QCOMPARE(g.IndexOfSignalName("renamed"), 1);
    // 3000 signals, two added and two removed.
    QCOMPARE(g.NrOfSignals(), 3000);
}

// The moc output below is included after the class because it needs the definition of a Q_OBJECT
// class that lives in a source file.
QTEST_GUILESS_MAIN(TestCaptureUnits)
#include "tst_CfgDBCaptureUnits.moc"
