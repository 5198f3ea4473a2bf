/*
 * Checks how a dotted Quartus version becomes a number and how that number picks a template
 * folder. The template archive is unpacked once into a temporary folder, which the folder choice
 * rows then read per family. The number parsing rows need no files, and the odd folder names are
 * tried in a separate temporary folder.
 */
#include "BareGenVhdl.h"
#include "coregen/IPGenVhdlAlt.h"

#include <QTemporaryDir>
#include <QtTest>

class TestVersionFolders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parseVersionNumber_data();
    void parseVersionNumber();
    void chooseVersionFolder_data();
    void chooseVersionFolder();
    void folderNamesThatAreNoVersion();

private:
    // Filled by initTestCase() and only read afterwards; the folder and its contents are deleted
    // with the test object.
    QTemporaryDir m_dir;
};

// The version folders come from the embedded archive itself.
void TestVersionFolders::initTestCase()
{
    BareGenVhdl step(m_dir.filePath("DbgCfg.ini"));
    step.SetOutputFolder(m_dir.path());
    // A failure here makes Qt Test skip the other test functions, so none runs against a
    // half-filled folder.
    QCOMPARE(step.ExtractTemplates(QString::fromLatin1(IPGenVhdl::QuartusArchive)), quint32(0));
}

// Major, minor and patch sit at bits 16, 8 and 0: 17.1.1 gives 17 * 65536 + 1 * 256 + 1 = 1114369.
void TestVersionFolders::parseVersionNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("value");
    QTest::newRow("17.1") << "17.1" << quint32(1114368);
    QTest::newRow("17.1.1") << "17.1.1" << quint32(1114369);
    QTest::newRow("22.2") << "22.2" << quint32(1442304);
    QTest::newRow("19.4 as 19.4.0") << "19.4" << quint32((19 << 16) + (4 << 8));
    QTest::newRow("one part") << "21" << quint32(21u << 16);
    QTest::newRow("four parts") << "1.2.3.4" << quint32(0);
    QTest::newRow("not a number") << "x.1" << quint32(256);
    // Parts are not clamped: 300 * 256 carries into the major part, so 1.300 equals 2.44.
    QTest::newRow("a part above 255 spills") << "1.300" << quint32(65536 + 300 * 256);
}

void TestVersionFolders::parseVersionNumber()
{
    QFETCH(QString, text);
    QFETCH(quint32, value);
    QCOMPARE(IPGenVhdlAlt::ParseVersionNumber(text), value);
}

void TestVersionFolders::chooseVersionFolder_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("a10 17.1.1") << "a10" << "17.1.1" << "17.1.1";
    QTest::newRow("a10 17.1.0") << "a10" << "17.1.0" << "17.1";
    QTest::newRow("a10 21.1.0") << "a10" << "21.1.0" << "20.4";
    QTest::newRow("a10 23.4.0") << "a10" << "23.4.0" << "22.2";
    // Older than every a10 folder, so nothing fits and the result is empty, the same as for a
    // missing family folder.
    QTest::newRow("a10 17.0.0") << "a10" << "17.0.0" << "";
    QTest::newRow("c10 17.1.1") << "c10" << "17.1.1" << "17.1";
    QTest::newRow("c10 20.1") << "c10" << "20.1" << "20.1";
    QTest::newRow("aa10 18.1.0") << "aa10" << "18.1.0" << "18.1";
    QTest::newRow("aa10 20.1.1") << "aa10" << "20.1.1" << "20.1";
    QTest::newRow("no such folder") << "x10" << "20.1.0" << "";
}

void TestVersionFolders::chooseVersionFolder()
{
    QFETCH(QString, family);
    QFETCH(QString, installed);
    QFETCH(QString, chosen);
    QCOMPARE(IPGenVhdlAlt::ChooseVersionFolder(m_dir.filePath("src/" + family), installed), chosen);
}

void TestVersionFolders::folderNamesThatAreNoVersion()
{
    QTemporaryDir dir;
    for (const char *name : {"17.1", "17.1.0", "misc", "20.1"})
        QVERIFY(QDir(dir.path()).mkdir(QString::fromLatin1(name)));
    // "misc" counts 0 and fits a Quartus older than every version folder.
    QCOMPARE(IPGenVhdlAlt::ChooseVersionFolder(dir.path(), "16.0.0"), QStringLiteral("misc"));
    // 17.1 and 17.1.0 share a number: the later name in name order wins.
    QCOMPARE(IPGenVhdlAlt::ChooseVersionFolder(dir.path(), "18.0"), QStringLiteral("17.1.0"));
}

// The .moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestVersionFolders)
#include "tst_VersionFolders.moc"
