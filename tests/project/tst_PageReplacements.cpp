// What the pages did to a project they were given, as the sentences that say it: a value they
// replaced or an entry they dropped is said with the page and the entries it sits in; what they
// filled into a value or an entry the file left open, and a value worked out from others, is not.

#include "ProjectTestXml.h"

#include "project/PageReplacements.h"

#include <QtTest>

using ProjectTestXml::Parse;

namespace {

// A project of one link setting and one capture unit's settings, each value replaceable by name.
QString Project(const QString &lineRate = "6600000000", const QString &bank = "GXBL1C",
                const QString &division = "4", const QString &position = "64", const QString &conditions =
                "<Signal ProbeId=\"0\"/>")
{
    // The markers are numbered by argument order and not by their place in the text: %1 is the
    // line rate although the bank's %2 comes first. The first CaptureUnitSettings stays empty and
    // the values sit in the second, so the sentences expected below speak of capture unit 2.
    return QStringLiteral("<Cfg><CoreInsertion><LinkSettings>"
                          "<Upstream Bank=\"%2\" EnableMGT2=\"0\"/>"
                          "<Downstream><TransceiverLink LinkRateDivision=\"%3\"/></Downstream>"
                          "<RefClock LineRate=\"%1\"/>"
                          "</LinkSettings></CoreInsertion>"
                          "<DesignDebugging><CaptureUnitSettings/><CaptureUnitSettings><DataGroups><DataGroup>"
                          "<TriggerSettings><TriggerEquation><AndEquation><Signals>%5</Signals></AndEquation>"
                          "</TriggerEquation></TriggerSettings></DataGroup></DataGroups>"
                          "<CaptureUnit TriggerPosition=\"%4\"/></CaptureUnitSettings></DesignDebugging></Cfg>")
        .arg(lineRate, bank, division, position, conditions);
}

// Fits a value that sits straight in the project. The place is named after the old value, so a
// value inside an entry, as "0" of capture unit 2, needs its sentence spelled out in the row.
QString Replaced(const QString &what, const QString &before, const QString &after, const QString &page)
{
    return QStringLiteral("The %1 \"%2\" of the project is not one the %3 offers; it is now \"%4\", a change not saved "
                          "yet.")
        .arg(what, before, page, after);
}

} // namespace

class TestPageReplacements : public QObject
{
    Q_OBJECT

private slots:
    void said_data();
    void said();
};

void TestPageReplacements::said_data()
{
    QTest::addColumn<QString>("asRead");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QStringList>("said");

    const QString link = "link configuration page";
    QTest::newRow("nothing changed") << Project() << Project() << QStringList();
    QTest::newRow("a line rate replaced")
        << Project("10312500000") << Project("10000000000")
        << QStringList{Replaced("line rate", "10312500000", "10000000000", link)};
    // A line rate of 0 counts as left open, so 10000000000 in its place is filled in and gives no
    // sentence.
    QTest::newRow("a line rate of none filled in") << Project("0") << Project("10000000000") << QStringList();
    QTest::newRow("an empty bank filled in") << Project("6600000000", "") << Project() << QStringList();
    // Two changes on one page give two sentences, the bank's before the lane's. Project has no
    // parameter for the lane, so the finished text is edited; the lane's old 0 is a real choice
    // and its change is said.
    QTest::newRow("a bank replaced, then a lane")
        << Project("6600000000", "GXBL9Z") << QString(Project()).replace("EnableMGT2=\"0\"", "EnableMGT2=\"1\"")
        << QStringList{Replaced("upstream transceiver bank", "GXBL9Z", "GXBL1C", link),
                       Replaced("upstream lane 2", "0", "1", link)};
    // LinkRateDivision goes from 8 to 4 in silence, because it follows from other values.
    QTest::newRow("the division worked out again")
        << Project("6600000000", "GXBL1C", "8") << Project("6600000000", "GXBL1C", "4") << QStringList();
    // The edit hits the empty first unit, the one place where the closed tag occurs. Its DataGroup
    // going from 5 to 0 is expected to give no sentence.
    QTest::newRow("the data group a unit's page is on")
        << QString(Project()).replace("<CaptureUnitSettings/>", "<CaptureUnitSettings DataGroup=\"5\"/>")
        << QString(Project()).replace("<CaptureUnitSettings/>", "<CaptureUnitSettings DataGroup=\"0\"/>")
        << QStringList();
    // 0 is a position like any other: the page moved it.
    QTest::newRow("a value of an entry replaced")
        << Project("6600000000", "GXBL1C", "4", "0") << Project()
        << QStringList{"The trigger position \"0\" of capture unit 2 of the project is not one the Design Debugging "
                       "page offers; it is now \"64\", a change not saved yet."};
    // Entries are counted from 1 at each level: the second Signal is condition 2, in data group 1
    // of capture unit 2.
    QTest::newRow("an entry dropped")
        << Project("6600000000", "GXBL1C", "4", "64", "<Signal ProbeId=\"0\"/><Signal ProbeId=\"9\"/>") << Project()
        << QStringList{"The condition 2 of the trigger equation of data group 1 of capture unit 2 of the project is not "
                       "one the Design Debugging page keeps; it is dropped, a change not saved yet."};
    QTest::newRow("an entry added") << Project() << Project("6600000000", "GXBL1C", "4", "64",
                                                             "<Signal ProbeId=\"0\"/><Signal ProbeId=\"1\"/>")
                                    << QStringList();
    // With no wording of its own, the value is named by attribute and element. The quoted "2" is
    // the old value, while "probe 1" is the entry's place.
    QTest::newRow("a value no page names")
        << "<Cfg><System><Probe Port=\"2\"/></System></Cfg>" << "<Cfg><System><Probe Port=\"3\"/></System></Cfg>"
        << QStringList{"The value Port of <Probe> \"2\" of probe 1 of the project is not one the program offers; it "
                       "is now \"3\", a change not saved yet."};
}

void TestPageReplacements::said()
{
    QFETCH(QString, asRead);
    QFETCH(QString, now);
    QFETCH(QStringList, said);
    QDomDocument before;
    QDomDocument after;
    // The order of the two arguments matters: swapped, an added entry would be reported as
    // dropped.
    QCOMPARE(PageReplacements::Between(Parse(asRead, before), Parse(now, after)), said);
}

QTEST_MAIN(TestPageReplacements)
#include "tst_PageReplacements.moc"
