#include "BareGenVhdl.h"
#include "insertion/base/InsertionStepIds.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

#include <private/qzipwriter_p.h>

namespace {

struct Entry
{
    QString name;
    QByteArray data; // a folder entry when the name ends in "/"; a link to the data when it starts with "->"
};

// The zip writer cleans the names it is given; a hostile name is put in afterwards over a stand-in
// of the same length ("zz/" becomes "../", "tmp/" becomes "/tmp").
QByteArray HostileNames(QByteArray zip)
{
    return zip.replace("zz/", "../").replace("tmp/", "/tmp");
}

void MakeZip(const QString &path, const QList<Entry> &entries)
{
    QZipWriter zip(path);
    for (const Entry &e : entries) {
        if (e.name.endsWith(QLatin1Char('/')))
            zip.addDirectory(e.name);
        else if (e.data.startsWith("->"))
            zip.addSymLink(e.name, QString::fromUtf8(e.data.mid(2)));
        else
            zip.addFile(e.name, e.data);
    }
    zip.close();
    TestFiles::Write(path, HostileNames(TestFiles::Read(path)));
}

// The entries of the bench's embedded archive.
QList<Entry> EmbeddedEntries()
{
    return {{"fam/", {}}, {"fam/17.1/", {}}, {"fam/17.1/ip_x.tcl", "set d <DEVICE>\n"}, {"top_x.vhd", "embedded\n"}};
}

struct Bench
{
    QTemporaryDir dir;
    QString ini = dir.filePath("DbgCfg.ini");
    QString embedded = dir.filePath("embedded.zip");
    QString local = dir.filePath("local.zip");
    QString out = dir.filePath("run");
    QStringList logs;
    QStringList statuses;

    Bench()
    {
        MakeZip(embedded, EmbeddedEntries());
        MakeZip(local, {{"top_x.vhd", "local\n"}});
    }

    quint32 Extract(const QString &archive, const QByteArray &iniText = QByteArray())
    {
        if (!iniText.isNull())
            TestFiles::Write(ini, iniText);
        BareGenVhdl step(ini);
        QObject::connect(&step, &IpInsertBase::Log, [this](const QString &text, uint type, bool box) {
            logs << QStringLiteral("%1 %2 %3").arg(type).arg(box).arg(text);
        });
        QObject::connect(&step, &IpInsertBase::SetStatusMessage, [this](uint item, const QString &text) {
            statuses << QStringLiteral("%1 %2").arg(item == uint(ConfigureCoreStepId.load())).arg(text);
        });
        step.SetOutputFolder(out);
        return step.ExtractTemplates(archive);
    }
};

} // namespace

Q_DECLARE_METATYPE(QList<Entry>)

namespace {

const QString kExtractError = QStringLiteral("2 0 Failed to extract source files for VELDRIX IP creation.\n"
                                             "Message id : 0x80030408");

} // namespace

class TestTemplateArchive : public QObject
{
    Q_OBJECT

private slots:
    void unpacksFoldersAndFiles();
    void localArchiveSwitch_data();
    void localArchiveSwitch();
    void errorGeneratorSwitch_data();
    void errorGeneratorSwitch();
    void refusedArchives_data();
    void refusedArchives();
    void unwritableSourceFolder();
    void templateDigest_data();
    void templateDigest();
    void toolVersionAndTextHelpers();
};

void TestTemplateArchive::unpacksFoldersAndFiles()
{
    Bench b;
    QDir().mkpath(b.out + "/src");
    TestFiles::Write(b.out + "/src/top_x.vhd", "older and longer text\n");
    TestFiles::Write(b.out + "/src/kept.vhd", "kept\n");
    QCOMPARE(b.Extract(b.embedded), quint32(0));
    const QMap<QString, QByteArray> expected{{"fam", "<not a file>"},
                                             {"fam/17.1", "<not a file>"},
                                             {"fam/17.1/ip_x.tcl", "set d <DEVICE>\n"},
                                             {"kept.vhd", "kept\n"},
                                             {"top_x.vhd", "embedded\n"}};
    QCOMPARE(TestFiles::Tree(b.out + "/src"), expected);
    QVERIFY(b.logs.isEmpty());
    QVERIFY(b.statuses.isEmpty());
}

void TestTemplateArchive::localArchiveSwitch_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QByteArray>("top");      // what top_x.vhd holds afterwards
    QTest::addColumn<int>("messages");        // "Used local zip file" lines
    QTest::newRow("no file") << QByteArray() << QByteArray("embedded\n") << 0;
    QTest::newRow("key = path") << QByteArray("ZipFileName = @\n") << QByteArray("local\n") << 1;
    QTest::newRow("CR LF, blanks around the key")
        << QByteArray("x\r\nZipFileName\t = @\r\n") << QByteArray("local\n") << 1;
    QTest::newRow("one word after the key") << QByteArray("ZipFileName @\n") << QByteArray("embedded\n") << 0;
    QTest::newRow("doubled space") << QByteArray("ZipFileName  = @\n") << QByteArray("embedded\n") << 0;
    QTest::newRow("path with a space") << QByteArray("ZipFileName = @ x\n") << QByteArray("embedded\n") << 0;
    QTest::newRow("lower-case key") << QByteArray("zipfilename = @\n") << QByteArray("embedded\n") << 0;
    QTest::newRow("commented") << QByteArray("# ZipFileName = @\n") << QByteArray("embedded\n") << 0;
    QTest::newRow("later line wins")
        << QByteArray("ZipFileName = missing.zip\nZipFileName = @\n") << QByteArray("local\n") << 2;
}

void TestTemplateArchive::localArchiveSwitch()
{
    QFETCH(QByteArray, ini);
    QFETCH(QByteArray, top);
    QFETCH(int, messages);
    Bench b;
    ini.replace('@', b.local.toUtf8());
    QCOMPARE(b.Extract(b.embedded, ini.isEmpty() ? QByteArray() : ini), quint32(0));
    QCOMPARE(TestFiles::Read(b.out + "/src/top_x.vhd"), top);
    QCOMPARE(b.statuses.size(), messages);
    if (messages > 0)
        QCOMPARE(b.statuses.last(), QStringLiteral("1 Used local zip file : ") + b.local);
}

void TestTemplateArchive::errorGeneratorSwitch_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("on");
    QTest::newRow("no line") << QByteArray("ZipFileName = x\n") << false;
    QTest::newRow("key = true") << QByteArray("InsertVioErrGen = true\n") << true;
    QTest::newRow("upper-case value") << QByteArray("InsertVioErrGen = TRUE\n") << false;
    QTest::newRow("one word after the key") << QByteArray("InsertVioErrGen true\n") << false;
    QTest::newRow("after a comment mark the third word is =") << QByteArray("# InsertVioErrGen = true\n") << false;
    QTest::newRow("last line decides") << QByteArray("InsertVioErrGen = true\nInsertVioErrGen = false\n") << false;
}

void TestTemplateArchive::errorGeneratorSwitch()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, on);
    QTemporaryDir dir;
    TestFiles::Write(dir.filePath("DbgCfg.ini"), ini);
    const BareGenVhdl step(dir.filePath("DbgCfg.ini"));
    QCOMPARE(step.ErrorGenerator(), on);
}

void TestTemplateArchive::refusedArchives_data()
{
    QTest::addColumn<QList<Entry>>("entries"); // empty: no archive is made
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("damage");
    QTest::newRow("../x") << QList<Entry>{{"ok.vhd", "ok\n"}, {"zz/x", "outside\n"}} << QByteArray() << QString();
    QTest::newRow("a/../../x") << QList<Entry>{{"a/../../x", "outside\n"}, {"ok.vhd", "ok\n"}} << QByteArray() << QString();
    QTest::newRow("absolute") << QList<Entry>{{"ok.vhd", "ok\n"}, {"tmp/xx", "outside\n"}} << QByteArray() << QString();
    QTest::newRow("link") << QList<Entry>{{"ok.vhd", "ok\n"}, {"x", "->/etc/passwd"}} << QByteArray() << QString();
    QTest::newRow("damaged data") << QList<Entry>{{"ok.vhd", "ok\n"}, {"more.vhd", "more\n"}} << QByteArray() << "crc";
    QTest::newRow("empty archive") << QList<Entry>{} << QByteArray() << QString();
    QTest::newRow("missing local archive") << QList<Entry>{{"ok.vhd", "ok\n"}} << QByteArray("ZipFileName = /nonexistent/a.zip\n") << QString();
    QTest::newRow("blank local path") << QList<Entry>{{"ok.vhd", "ok\n"}} << QByteArray("ZipFileName = \t\n") << QString();
    const QList<Entry> two{{"ok.vhd", "ok\n"}, {"more.vhd", "more\n"}};
    QTest::newRow("directory cut short") << two << QByteArray() << "cut";
    QTest::newRow("entry count too high") << two << QByteArray() << "count";
}

void TestTemplateArchive::refusedArchives()
{
    QFETCH(QList<Entry>, entries);
    QFETCH(QByteArray, ini);
    QFETCH(QString, damage);
    Bench b;
    const QString archive = b.dir.filePath("bad.zip");
    MakeZip(archive, entries);
    QByteArray bytes = TestFiles::Read(archive);
    const int end = bytes.lastIndexOf(QByteArray::fromHex("504b0506"));
    if (damage == QLatin1String("cut"))
        bytes.remove(end - 10, 10); // the last directory entry loses its tail
    else if (damage == QLatin1String("count"))
        bytes[end + 10] = char(bytes.at(end + 10) + 1);
    else if (damage == QLatin1String("crc")) {
        const int crc = bytes.lastIndexOf("more.vhd") - 46 + 16; // the directory's CRC of the last entry
        bytes[crc] = char(bytes.at(crc) ^ 1);
    }
    TestFiles::Write(archive, bytes);
    QCOMPARE(b.Extract(archive, ini), IPGenVhdl::ExtractFailed);
    QCOMPARE(b.logs, QStringList{kExtractError});
    QVERIFY(!QFile::exists(b.out + "/src/ok.vhd"));
    QVERIFY(!QFile::exists(b.out + "/x") && !QFile::exists(b.dir.filePath("x")) && !QFile::exists("/tmpxx"));
}

void TestTemplateArchive::unwritableSourceFolder()
{
    Bench b;
    TestFiles::Write(b.out, "a file where the run folder should be\n");
    QCOMPARE(b.Extract(b.embedded), IPGenVhdl::ExtractFailed);
    QCOMPARE(b.logs, QStringList{kExtractError});
}

void TestTemplateArchive::templateDigest_data()
{
    QTest::addColumn<QList<Entry>>("entries"); // of the archive compared with the bench's embedded one
    QTest::addColumn<bool>("restamped");       // its entries carry another packing time
    QTest::addColumn<bool>("same");
    const QList<Entry> embedded = EmbeddedEntries();
    QTest::newRow("packed again later") << embedded << true << true;
    QList<Entry> changed = embedded;
    changed[3].data = "embeddeD\n";
    QTest::newRow("one byte of a template") << changed << false << false;
    QList<Entry> renamed = embedded;
    renamed[3].name = "top_y.vhd";
    QTest::newRow("a template renamed") << renamed << false << false;
    QList<Entry> first = embedded;
    first[0].name = "fan/";
    QTest::newRow("the first entry changed") << first << false << false;
}

// The digest of the core sources an archive holds follows its entries' names and contents, not
// the time they were packed at; the local archive that DbgCfg.ini names stands in for the given
// one, silently; an archive that cannot be read has none.
void TestTemplateArchive::templateDigest()
{
    QFETCH(QList<Entry>, entries);
    QFETCH(bool, restamped);
    QFETCH(bool, same);
    Bench b;
    const QString other = b.dir.filePath("other.zip");
    MakeZip(other, entries);
    if (restamped) {
        // The DOS time and date of every local header and directory entry move by a day and a second.
        QByteArray bytes = TestFiles::Read(other);
        for (const auto &header : {qMakePair(QByteArray::fromHex("504b0304"), 10), qMakePair(QByteArray::fromHex("504b0102"), 12)}) {
            for (int at = bytes.indexOf(header.first); at >= 0; at = bytes.indexOf(header.first, at + 4)) {
                bytes[at + header.second] = char(bytes.at(at + header.second) ^ 1);
                bytes[at + header.second + 2] = char(bytes.at(at + header.second + 2) ^ 1);
            }
        }
        QVERIFY(bytes != TestFiles::Read(other));
        TestFiles::Write(other, bytes);
    }
    BareGenVhdl step(b.ini);
    const QString digest = step.TemplateDigest(b.embedded);
    QCOMPARE(digest.size(), 64);
    QCOMPARE(step.TemplateDigest(other) == digest, same);
    QCOMPARE(step.TemplateDigest(b.dir.filePath("missing.zip")), QString());

    TestFiles::Write(b.ini, "ZipFileName = " + other.toUtf8() + "\n");
    BareGenVhdl switched(b.ini);
    QStringList statuses;
    QObject::connect(&switched, &IpInsertBase::SetStatusMessage, [&statuses](uint, const QString &text) { statuses << text; });
    QCOMPARE(switched.TemplateDigest(b.embedded), BareGenVhdl(b.dir.filePath("none.ini")).TemplateDigest(other));
    QVERIFY(statuses.isEmpty());
}

void TestTemplateArchive::toolVersionAndTextHelpers()
{
    BareGenVhdl step(QStringLiteral("/nonexistent/DbgCfg.ini"));
    QVERIFY(!step.ErrorGenerator());
    step.SetToolVersion(QStringLiteral("Pro"), QStringLiteral("20.1_Pro"));
    QCOMPARE(step.ToolVersion(), QStringLiteral("20.1_Pro"));
    QCOMPARE(step.TemplateVersion(), QStringLiteral("20.1"));
    step.SetToolVersion(QStringLiteral("Pro"), QStringLiteral("17.1ir_2_Pro"));
    QCOMPARE(step.TemplateVersion(), QStringLiteral("17.1_2"));
    step.SetOutputFolder(QStringLiteral("/o"));
    QCOMPARE(step.SourceFolder(), QStringLiteral("/o/src"));

    QByteArray text("a <T> b <T><T> <t>");
    IPGenVhdl::ReplacePlaceholder(text, "<T>", "xy");
    QCOMPARE(text, QByteArray("a xy b xyxy <t>"));
    QCOMPARE(IPGenVhdl::PadPortName("clk", 6, 2), QStringLiteral("  clk   "));
    QCOMPARE(IPGenVhdl::PadPortName("long_name", 4, 0), QStringLiteral("long_name"));
    QString line("x\n\n");
    IPGenVhdl::RemoveTrailingNewline(line);
    QCOMPARE(line, QStringLiteral("x\n"));
}

QTEST_GUILESS_MAIN(TestTemplateArchive)
#include "tst_TemplateArchive.moc"
