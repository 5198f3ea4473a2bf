/*
 * Exercises a store of name and width pairs keyed by integer id, covering adding, finding,
 * pruning, comparing, copying and XML reading and writing. For a slot with a partner ending in
 * `_data`, Qt Test runs the body once per row and QFETCH picks up the row's columns by name, so
 * the two must be renamed together. Whole contents are mostly compared as one string from Entries,
 * which checks ids, names, widths and order at once. Dictionaries are local to each test, so no
 * state passes between them.
 */
#include "project/CfgDBProbesDictionary.h"
#include "project/Net.h"
#include "project/ProjectTestXml.h"

#include <QtTest>

namespace {

// "id:name:width" per entry, in id order.
QString Entries(const CfgDBProbesDictionary &d)
{
    QStringList out;
    for (int id : d.Ids()) {
        // ProbeIfStored rather than Probe, which would add an entry for a missing id. The
        // unchecked use of p relies on Ids() giving only stored ids.
        const CfgDBProbe *p = d.ProbeIfStored(id);
        out << QStringLiteral("%1:%2:%3").arg(id).arg(p->Name()).arg(p->Width());
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestProbesDictionary : public QObject
{
    Q_OBJECT

private slots:
    void addNet_data();
    void addNet();
    void readXml_data();
    void readXml();
    void find_data();
    void find();
    void keepOnlyKeepsNextId();
    void probeOfMissingIdAddsEmptyEntry();
    void equalityIgnoresNextId();
    void copyNeverReusesAnId();
    void nameIndexFollowsChanges();
};

void TestProbesDictionary::addNet_data()
{
    QTest::addColumn<QStringList>("nets");   // "name:width"
    QTest::addColumn<QString>("entries");

    QTest::newRow("same name other width is a new probe")
        << QStringList{"a:1", "b:8", "a:4"} << "0:a:1 1:b:8 2:a:4";
    QTest::newRow("same name and width again adds nothing")
        << QStringList{"a:1", "b:8", "a:4", "a:1"} << "0:a:1 1:b:8 2:a:4";
    // Width 0 acts as a wildcard: a:0 finds a:4 and adds nothing.
    QTest::newRow("width 0 matches any stored width")
        << QStringList{"a:4", "a:0"} << "0:a:4";
    // With nothing to match, the 0 is stored as the width itself.
    QTest::newRow("width 0 on a new name is stored")
        << QStringList{"x:0"} << "0:x:0";
    QTest::newRow("names are case-sensitive")
        << QStringList{"clk:1", "CLK:1"} << "0:clk:1 1:CLK:1";
}

void TestProbesDictionary::addNet()
{
    QFETCH(QStringList, nets);
    QFETCH(QString, entries);
    CfgDBProbesDictionary d;
    for (const QString &n : nets)
        d.AddNet(Net(n.section(':', 0, 0), n.section(':', 1, 1).toInt()));
    QCOMPARE(Entries(d), entries);
}

void TestProbesDictionary::readXml_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("entries");
    // One above the highest id read: ids 3 and 7 give 8, and no probes give 0.
    QTest::addColumn<int>("nextId");
    QTest::addColumn<QString>("writtenBack");  // empty: the input itself

    QTest::newRow("plain")
        << R"(<ProbesDictionary><Probe Name="clk" Id="3" Width="1"/><Probe Name="data[7..0]" Id="7" Width="8"/></ProbesDictionary>)"
        << "3:clk:1 7:data[7..0]:8" << 8 << QString();
    QTest::newRow("no width reads 1, no id reads 0")
        << R"(<ProbesDictionary><Probe Name="a"/></ProbesDictionary>)"
        << "0:a:1" << 1
        << R"(<ProbesDictionary><Probe Id="0" Name="a" Width="1"/></ProbesDictionary>)";
    // Both probes have id 2, so the second replaces the first and the counter ends at 3, not 4.
    QTest::newRow("later duplicate id wins")
        << R"(<ProbesDictionary><Probe Name="a" Id="2" Width="1"/><Probe Name="b" Id="2" Width="4"/></ProbesDictionary>)"
        << "2:b:4" << 3
        << R"(<ProbesDictionary><Probe Id="2" Name="b" Width="4"/></ProbesDictionary>)";
    // ProbeRef is accepted but written back as Probe, so its original tag is lost.
    QTest::newRow("any tag containing Probe, others skipped, written in id order")
        << R"(<ProbesDictionary><ProbeRef Name="z" Id="9" Width="2"/><Other Name="q" Id="1"/><!-- c --><Probe Name="y" Id="4" Width="3"/></ProbesDictionary>)"
        << "4:y:3 9:z:2" << 10
        << R"(<ProbesDictionary><Probe Id="4" Name="y" Width="3"/><Probe Id="9" Name="z" Width="2"/></ProbesDictionary>)";
    // Unparsable width text gives 0, unlike a missing width, which gives 1.
    QTest::newRow("non-numeric id and width read 0")
        << R"(<ProbesDictionary><Probe Name="n" Id="x1" Width="wide"/></ProbesDictionary>)"
        << "0:n:0" << 1
        << R"(<ProbesDictionary><Probe Id="0" Name="n" Width="0"/></ProbesDictionary>)";
    QTest::newRow("non-ASCII and markup characters in names")
        << R"(<ProbesDictionary><Probe Name="zähler&lt;3&gt;&amp;&quot;" Id="1" Width="3"/></ProbesDictionary>)"
        << QString::fromUtf8("1:zähler<3>&\":3") << 2 << QString();
    QTest::newRow("empty")
        << "<ProbesDictionary/>" << "" << 0 << QString();
}

void TestProbesDictionary::readXml()
{
    QFETCH(QString, xml);
    QFETCH(QString, entries);
    QFETCH(int, nextId);
    QFETCH(QString, writtenBack);

    QDomDocument doc;
    CfgDBProbesDictionary d;
    d.ReadXml(ProjectTestXml::Parse(xml, doc));
    QCOMPARE(Entries(d), entries);
    QCOMPARE(d.NextId(), nextId);
    const QString written = ProjectTestXml::Written([&](QDomDocument &w, QDomElement &p) { d.WriteXml(w, p); });
    QCOMPARE(written, ProjectTestXml::Canon(writtenBack.isEmpty() ? xml : writtenBack));

    // AddProbe writes the id it chose back into its argument, so this must be a variable. It runs
    // after the XML comparison to keep the extra probe out of the written text.
    CfgDBProbe added;
    d.AddProbe(added);
    QCOMPARE(added.Id(), nextId);
}

void TestProbesDictionary::find_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("id");

    // dictionary: 2:a:8, 5:a:1, 6:b:4
    QTest::newRow("width 0 gives the lowest id of the name") << "a" << 0 << 2;
    QTest::newRow("exact width") << "a" << 1 << 5;
    // A width other than 0 has no fallback: a is stored with 8 and 1, so asking for 3 gives -1.
    QTest::newRow("width nobody has") << "a" << 3 << -1;
    QTest::newRow("unknown name") << "c" << 0 << -1;
    QTest::newRow("case matters") << "B" << 4 << -1;
}

void TestProbesDictionary::find()
{
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(int, id);
    CfgDBProbesDictionary d;
    // Ids are stored in falling order, a:1 as 5 before a:8 as 2, so a lookup returning the first
    // one inserted would fail the "lowest id" row.
    d.StoreProbe(CfgDBProbe("b", 6, 4));
    d.StoreProbe(CfgDBProbe("a", 5, 1));
    d.StoreProbe(CfgDBProbe("a", 2, 8));
    QCOMPARE(d.FindProbeId(name, width), id);
    const CfgDBProbe *p = d.FindProbe(name, width);
    // A null pointer is mapped to -1 so that both lookups can be held against the same column.
    QCOMPARE(p ? p->Id() : -1, id);
}

void TestProbesDictionary::keepOnlyKeepsNextId()
{
    CfgDBProbesDictionary d;
    d.AddNet(Net("a", 1));
    d.AddNet(Net("b", 2));
    d.AddNet(Net("c", 3));
    // The nets took ids 0, 1 and 2. The survivor keeps id 1; nothing is renumbered.
    d.KeepOnly({1});
    QCOMPARE(Entries(d), QStringLiteral("1:b:2"));
    QCOMPARE(d.FindProbeId("a", 0), -1);
    d.KeepOnly({});
    QCOMPARE(d.NrOfProbes(), 0);
    // Emptying the dictionary does not turn the counter back, so ids of dropped probes are not
    // handed out again.
    QCOMPARE(d.NextId(), 3);
}

void TestProbesDictionary::probeOfMissingIdAddsEmptyEntry()
{
    CfgDBProbesDictionary d;
    QCOMPARE(d.ProbeName(4), QString());
    QCOMPARE(d.NrOfProbes(), 0);
    // Unlike ProbeName, Probe inserts. The new entry sits under key 4 while its own Id() is 0, so
    // the key, not the probe's id, says which id is taken.
    const CfgDBProbe *p = d.Probe(4);
    QVERIFY(p);
    QCOMPARE(p->Id(), 0);
    QCOMPARE(p->Width(), 0);
    QVERIFY(d.Contains(4));
    QCOMPARE(d.Probe(4), p);

    // The id of the empty entry is taken: no later probe gets it, in the dictionary or in copies.
    CfgDBProbesDictionary assigned;
    assigned = d;
    CfgDBProbesDictionary constructed(d);
    // All three start with just the empty entry, as the copies were made before any add.
    // Assignment and copy construction are both covered.
    CfgDBProbesDictionary *dictionaries[] = {&d, &assigned, &constructed};
    for (CfgDBProbesDictionary *dictionary : dictionaries) {
        // A counter starting at 0 would reach 4 on the fifth add, so six adds go past it. Six new
        // entries plus the empty one make 7; a smaller count would mean one was replaced.
        for (int i = 0; i < 6; ++i) {
            CfgDBProbe added(QStringLiteral("n%1").arg(i), 0, 1);
            dictionary->AddProbe(added);
            QVERIFY(added.Id() != 4);
        }
        QCOMPARE(dictionary->NrOfProbes(), 7);
        QCOMPARE(dictionary->ProbeName(4), QString());
    }
}

void TestProbesDictionary::equalityIgnoresNextId()
{
    CfgDBProbesDictionary a, b;
    a.AddNet(Net("x", 1));
    a.AddNet(Net("y", 1));
    // a has given out ids 0 and 1 and drops 1, leaving its counter at 2 against 1 in b, with the
    // same contents.
    a.KeepOnly({0});
    b.AddNet(Net("x", 1));
    QVERIFY(a.NextId() != b.NextId());
    QVERIFY(a == b);
    // Replaces the entry at id 0 with the same name, so only the width differs.
    b.StoreProbe(CfgDBProbe("x", 0, 2));
    QVERIFY(!(a == b));
}

void TestProbesDictionary::copyNeverReusesAnId()
{
    CfgDBProbesDictionary source;
    source.StoreProbe(CfgDBProbe("a", 7, 1));
    CfgDBProbesDictionary copy;
    copy = source;
    CfgDBProbe p("new", 0, 1);
    copy.AddProbe(p);
    QCOMPARE(p.Id(), 8);
    QCOMPARE(copy.ProbeName(7), QStringLiteral("a"));

    // A file that stored an id at the top of the range leaves the counter nowhere to go: new
    // probes take free ids and never replace a stored one.
    CfgDBProbesDictionary top;
    QDomDocument doc;
    top.ReadXml(ProjectTestXml::Parse(
        R"(<ProbesDictionary><Probe Name="a" Id="0" Width="1"/><Probe Name="top" Id="2147483646" Width="4"/></ProbesDictionary>)",
        doc));
    // 2147483646 is one below the largest int, so b gets 2147483647. No higher id exists for c,
    // which takes the free id 1 because 0 belongs to a.
    top.AddNet(Net("b", 2));
    top.AddNet(Net("c", 3));
    QCOMPARE(Entries(top), QStringLiteral("0:a:1 1:c:3 2147483646:top:4 2147483647:b:2"));
}

void TestProbesDictionary::nameIndexFollowsChanges()
{
    // Thousands of nets, replaced and pruned entries: lookups stay exact.
    CfgDBProbesDictionary d;
    // Each name occurs twice: n2499 gets id 2499 with width 1 and id 4999 with width 2.
    for (int i = 0; i < 5000; ++i)
        d.AddNet(Net(QStringLiteral("n%1").arg(i % 2500), 1 + i / 2500));
    QCOMPARE(d.NrOfProbes(), 5000);
    QCOMPARE(d.FindProbeId("n2499", 2), 4999);
    QCOMPARE(d.FindProbeId("n2499", 0), 2499);
    // Overwrites the entry that was n2499 with width 1, so the old name must now lead only to
    // 4999.
    d.StoreProbe(CfgDBProbe("renamed", 2499, 1));
    QCOMPARE(d.FindProbeId("n2499", 0), 4999);
    QCOMPARE(d.FindProbeId("renamed", 1), 2499);
    // Keeps even ids. The two ids of a name lie 2500 apart, so n1 loses both 1 and 2501 while n2
    // keeps both 2 and 2502.
    QList<int> keep;
    for (int i = 0; i < 5000; i += 2)
        keep << i;
    d.KeepOnly(keep);
    QCOMPARE(d.FindProbeId("n1", 0), -1);
    QCOMPARE(d.FindProbeId("n2", 0), 2);
    QCOMPARE(d.FindProbeId("n2", 2), 2502);
}

// Runs without a GUI application object. The moc include below is needed because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestProbesDictionary)
#include "tst_CfgDBProbesDictionary.moc"
