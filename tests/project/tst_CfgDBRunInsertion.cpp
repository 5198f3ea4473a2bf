/*
 * Exercises a record of run settings with a nested implementation part: its XML form, its output
 * path, its link to the saved tool path, and its reset and comparison. Two settings outlive a
 * single record, the saved "Quartus/Path" and the runtime "Project/Path", and both feed into
 * results, so init puts them back to a known state before each test and data row. Most checks
 * flatten the record with Describe and compare one string.
 */
#include "foundation/app/AppPersistentSettings.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "project/CfgDBRunInsertion.h"
#include "project/ProjectTestXml.h"

#include <QtTest>

namespace {

// Puts all fields on one line so a failed comparison shows which one differs. The run list is
// printed with its size, because an empty list, 0[], and a list of one empty name, 1[], would
// otherwise look alike.
QString Describe(const CfgDBRunInsertion &r)
{
    const CfgDBImplementation *i = r.Implementation();
    // Each arg call fills the lowest-numbered marker left, so the calls must stay in marker order;
    // %10 is read as a two-digit marker, not as %1 followed by 0.
    return QStringLiteral("tool='%1' cache=%2 inst='%3' out='%4' allow=%5 bypass=%6 | impl=%7 all=%8 cur='%9' bit=%10")
        .arg(r.EdaToolPath())
        .arg(r.UseCache())
        .arg(r.IpInstanceName())
        .arg(r.OutputFolder())
        .arg(r.AllowDrcCheck())
        .arg(r.BypassDrcCheck())
        .arg(i->Enable())
        .arg(QStringLiteral("%1[%2]").arg(i->All().size()).arg(i->All().join('|')))
        .arg(i->Current())
        .arg(i->RunBitGen());
}

// Tells a key that was never saved from one saved as an empty path.
QString SavedToolPath()
{
    AppPersistentSettings s;
    return s.contains("Quartus/Path") ? s.value("Quartus/Path").toString() : QStringLiteral("<absent>");
}

} // namespace

class TestRunInsertion : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readXml_data();
    void readXml();
    void outputPath_data();
    void outputPath();
    void toolPathFollowsSavedSetting();
    void resetKeepsCurrentRun();
    void equality();
};

void TestRunInsertion::init()
{
    AppPersistentSettings s;
    // A new record starts with the saved path, so a value left by toolPathFollowsSavedSetting
    // would break later checks that expect tool=''.
    s.remove("Quartus/Path");
    AppRuntimeSettings::instance()->setValue("Project/Path", QString());
}

void TestRunInsertion::readXml_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("writtenBack");  // empty: the input itself

    QTest::newRow("everything")
        << R"(<RunInsertion EdaToolPath="/opt/qt/bin" UseCache="0" IpInstanceName="dbg" OutputFolder="out/ip" AllowDrcCheck="1" BypassDrcCheck="1"><Implementation Enable="1" All="impl_1,impl_2" Current="impl_2" RunBitGen="1"/></RunInsertion>)"
        << "tool='/opt/qt/bin' cache=0 inst='dbg' out='out/ip' allow=1 bypass=1 | impl=1 all=2[impl_1|impl_2] cur='impl_2' bit=1"
        << QString();
    // Bypass becomes 1 although the file says 0, because AllowDrcCheck is absent. The written text
    // leaves out the empty OutputFolder but always has an Implementation element.
    QTest::newRow("no AllowDrcCheck forces bypass")
        << R"(<RunInsertion BypassDrcCheck="0"/>)"
        << "tool='' cache=1 inst='vdr_top' out='' allow=0 bypass=1 | impl=0 all=0[] cur='' bit=0"
        << R"(<RunInsertion EdaToolPath="" UseCache="1" IpInstanceName="vdr_top" AllowDrcCheck="0" BypassDrcCheck="1"><Implementation Enable="0" All="" Current="" RunBitGen="0"/></RunInsertion>)";
    // Splitting an empty All gives one empty name. An empty list is also written as All="", so it
    // comes back with size 1 instead of 0. RunBitGen="1" is dropped because Enable is 0.
    QTest::newRow("empty All is one empty name, bitstream off without implementation")
        << R"(<RunInsertion AllowDrcCheck="0"><Implementation Enable="0" All="" RunBitGen="1"/></RunInsertion>)"
        << "tool='' cache=1 inst='vdr_top' out='' allow=0 bypass=0 | impl=0 all=1[] cur='' bit=0"
        << R"(<RunInsertion EdaToolPath="" UseCache="1" IpInstanceName="vdr_top" AllowDrcCheck="0" BypassDrcCheck="0"><Implementation Enable="0" All="" Current="" RunBitGen="0"/></RunInsertion>)";
    // AllowDrcCheck="true" reads as 0, but its presence is enough to keep bypass off. The second
    // Implementation replaces the list "a" rather than adding to it, "x,,y" keeps its empty middle
    // name, and RunBitGen="2" counts as on and is written as 1.
    QTest::newRow("flags that are not numbers read false, last Implementation wins")
        << R"(<RunInsertion UseCache="yes" AllowDrcCheck="true"><Implementation Enable="1" All="a"/><Other/><Implementation Enable="1" All="x,,y" Current="y" RunBitGen="2"/></RunInsertion>)"
        << "tool='' cache=0 inst='vdr_top' out='' allow=0 bypass=0 | impl=1 all=3[x||y] cur='y' bit=1"
        << R"(<RunInsertion EdaToolPath="" UseCache="0" IpInstanceName="vdr_top" AllowDrcCheck="0" BypassDrcCheck="0"><Implementation Enable="1" All="x,,y" Current="y" RunBitGen="1"/></RunInsertion>)";
}

void TestRunInsertion::readXml()
{
    QFETCH(QString, xml);
    QFETCH(QString, expected);
    QFETCH(QString, writtenBack);

    CfgDBRunInsertion r;
    QDomDocument doc;
    r.ReadXml(ProjectTestXml::Parse(xml, doc));
    QCOMPARE(Describe(r), expected);
    const QString written = ProjectTestXml::Written([&](QDomDocument &w, QDomElement &p) { r.WriteXml(w, p); });
    QCOMPARE(written, ProjectTestXml::Canon(writtenBack.isEmpty() ? xml : writtenBack));
}

void TestRunInsertion::outputPath_data()
{
    QTest::addColumn<QString>("projectPath");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");  // "<cwd>" stands for the current folder

    // The C++ literal holds a single backslash, which is treated as a folder separator.
    QTest::newRow("backslashes inside the project") << "/work/proj" << "out\\ip" << "/work/proj/out/ip";
    QTest::newRow("parent folder") << "/work/proj" << "../ip" << "/work/ip";
    QTest::newRow("absolute stays") << "/work/proj" << "/gen" << "/gen";
    QTest::newRow("dots and doubled separators cleaned") << "/work/proj/" << "./a//b/../c" << "/work/proj/a/c";
    // An empty folder is not resolved to the project folder, so "not set" stays recognisable.
    QTest::newRow("empty stays empty") << "/work/proj" << "" << "";
    QTest::newRow("no project: current folder") << "" << "out" << "<cwd>/out";
}

void TestRunInsertion::outputPath()
{
    QFETCH(QString, projectPath);
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    AppRuntimeSettings::instance()->setValue("Project/Path", projectPath);
    CfgDBRunInsertion r;
    r.SetOutputFolder(folder);
    // The current folder is known only at run time, so the row carries a marker that is filled in
    // here.
    expected.replace("<cwd>", QDir::currentPath());
    QCOMPARE(r.OutputPath(), expected);
    // Resolving leaves the stored folder as it was entered, backslashes and dots included.
    QCOMPARE(r.OutputFolder(), folder);
}

void TestRunInsertion::toolPathFollowsSavedSetting()
{
    CfgDBRunInsertion fresh;
    QCOMPARE(fresh.EdaToolPath(), QString());
    // Creating a record only reads the saved setting; it must not create the key.
    QCOMPARE(SavedToolPath(), QStringLiteral("<absent>"));

    // The setter also saves the path, which is how the next new record comes to start with it.
    fresh.SetEdaToolPath("/opt/one");
    QCOMPARE(SavedToolPath(), QStringLiteral("/opt/one"));
    CfgDBRunInsertion later;
    QCOMPARE(later.EdaToolPath(), QStringLiteral("/opt/one"));

    // The record takes a read folder and leaves the saved setting: the project reader sets that
    // once the whole file is taken, and a project read only to be looked at leaves it.
    QDomDocument doc;
    later.ReadXml(ProjectTestXml::Parse(R"(<RunInsertion EdaToolPath="/opt/two" AllowDrcCheck="0"/>)", doc));
    QCOMPARE(later.EdaToolPath(), QStringLiteral("/opt/two"));
    QCOMPARE(SavedToolPath(), QStringLiteral("/opt/one"));
    QDomDocument doc2;
    // Without the attribute the record keeps the path it holds, /opt/two, and goes back neither to
    // empty nor to the saved /opt/one.
    later.ReadXml(ProjectTestXml::Parse(R"(<RunInsertion AllowDrcCheck="0"/>)", doc2));
    QCOMPARE(later.EdaToolPath(), QStringLiteral("/opt/two"));
    QCOMPARE(SavedToolPath(), QStringLiteral("/opt/one"));
}

void TestRunInsertion::resetKeepsCurrentRun()
{
    CfgDBRunInsertion r;
    r.Implementation()->SetEnable(true);
    r.Implementation()->SetAll({"a", "b"});
    r.Implementation()->SetCurrent("b");
    r.Implementation()->SetRunBitGen(true);
    r.SetIpInstanceName("x");
    r.Reset();
    // The current run stays "b" although the list is emptied, so after Reset it can name a run
    // that is not in the list. Bypass is 0 here; forcing it on belongs to reading XML.
    QCOMPARE(Describe(r), QStringLiteral("tool='' cache=1 inst='vdr_top' out='' allow=0 bypass=0 | impl=0 all=0[] cur='b' bit=0"));
}

void TestRunInsertion::equality()
{
    CfgDBRunInsertion a, b;
    QVERIFY(a == b);
    // The comparison must reach into the nested implementation: equal lists set separately on a
    // and b make the records equal again.
    b.Implementation()->SetAll({"a"});
    QVERIFY(a != b);
    a.Implementation()->SetAll({"a"});
    QVERIFY(a == b);
    b.SetBypassDrcCheck(true);
    QVERIFY(a != b);
    CfgDBRunInsertion c;
    // b now differs from a new record in both its list and its bypass flag, so the assignment has
    // to carry over both levels.
    c = b;
    QVERIFY(c == b);
}

QTEST_GUILESS_MAIN(TestRunInsertion)
#include "tst_CfgDBRunInsertion.moc"
