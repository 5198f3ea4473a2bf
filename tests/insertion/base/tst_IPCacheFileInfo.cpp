// The information file beside a cached item: its path rule, the date and time texts, reading a
// damaged or hostile file, stamping that keeps the other stamp, and never through a link.

#include "foundation/app/AppRuntimeSettings.h"
#include "insertion/base/IPCacheFileInfo.h"

#include "support/SystemCallFaults.h"
#include "support/TestFiles.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

namespace {

// A QVERIFY that fails here returns from this helper only: the test is marked as failed, but its
// caller runs on. The file is closed when the function ends, so the text is on disk before the
// caller reads it.
void WriteText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// Each _data slot fills the table for the slot it is named after, which then runs once per row.
// Tests that touch the disk work in a QTemporaryDir of their own, while the project path the
// stamps record comes from settings the whole process shares.
class tst_IPCacheFileInfo : public QObject
{
    Q_OBJECT

private slots:
    void infoFilePath_data();
    void infoFilePath();
    void textsBothWays();
    void readTakesCompleteElementsOnly();
    void unreadableFileLeavesTheRecord();
    void refusedFileSaysWhy_data();
    void refusedFileSaysWhy();
    void stampNeverWritesThroughALink();
    void aFailedWriteKeepsTheEarlierFile_data();
    void aFailedWriteKeepsTheEarlierFile();
    void stampAccessKeepsCreation();
    void badStampsAreWrittenBackAsInvalid();
};

// The rule: a dot goes before the item's name, a known extension is dropped and .info is appended
// in the same folder. Items that differ only in a known extension thus share one information file.
// The match is case-sensitive, so vdr_top.EDF keeps its ending.
void tst_IPCacheFileInfo::infoFilePath_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("info");
    QTest::newRow("no extension") << "/c/e/vdr_top" << "/c/e/.vdr_top.info";
    QTest::newRow("qdb") << "/c/e/vdr_top.qdb" << "/c/e/.vdr_top.info";
    QTest::newRow("xml") << "/c/e/vdr_top.xml" << "/c/e/.vdr_top.info";
    QTest::newRow("edn") << "C:/x/abc.edn" << "C:/x/.abc.info";
    QTest::newRow("edf") << "/c/e/vdr_top.edf" << "/c/e/.vdr_top.info";
    QTest::newRow("qxp") << "/c/e/vdr_top.qxp" << "/c/e/.vdr_top.info";
    QTest::newRow("other extension kept") << "/c/e/vdr_top.EDF" << "/c/e/.vdr_top.EDF.info";
    QTest::newRow("no folder") << "abc.edn" << ".abc.info";
}

void tst_IPCacheFileInfo::infoFilePath()
{
    QFETCH(QString, item);
    QFETCH(QString, info);
    QCOMPARE(IPCacheFileInfo::InfoFilePath(item), info);
}

// The texts are day:month:year and hour.minute.second without leading zeros. "9:1" fails because a
// part is lacking; "31:2:2023" has its three parts but names a day that does not exist.
void tst_IPCacheFileInfo::textsBothWays()
{
    QCOMPARE(IPCacheFileInfo::DateText(QDate(2023, 1, 9)), QString("9:1:2023"));
    QCOMPARE(IPCacheFileInfo::TimeText(QTime(15, 4, 5)), QString("15.4.5"));
    QCOMPARE(IPCacheFileInfo::ParseDate("9:1:2023"), QDate(2023, 1, 9));
    QCOMPARE(IPCacheFileInfo::ParseTime("15.4.5"), QTime(15, 4, 5));
    QVERIFY(IPCacheFileInfo::ParseDate("9:1").isNull());
    QVERIFY(!IPCacheFileInfo::ParseDate("31:2:2023").isValid());
    QVERIFY(!IPCacheFileInfo::ParseTime("15.4").isValid());
    // Invalid values are written as the invalid date and time give them.
    QCOMPARE(IPCacheFileInfo::DateText(QDate()), QString("0:0:0"));
    // A null QTime gives -1 for its hour, minute and second, whereas a null QDate gives 0 for its
    // parts, hence the two different texts.
    QCOMPARE(IPCacheFileInfo::TimeText(QTime()), QString("-1.-1.-1"));
}

// An element counts as soon as Project, Date and Time are all present, even when their texts do
// not parse. The Access without a Time is passed over, and the file as a whole still reads with 0.
void tst_IPCacheFileInfo::readTakesCompleteElementsOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(".vdr_top.info");
    WriteText(path, "<FileInfo>\n"
                    " <Creation Project=\"/p/a.vpj\" Date=\"9:1:2023\" Time=\"15.4.5\"/>\n"
                    " <Access Project=\"/p/a.vpj\" Date=\"10:1:2023\"/>\n"
                    " <Creation Project=\"/p/b.vpj\" Date=\"x\" Time=\"1.2.3\"/>\n"
                    "</FileInfo>\n");
    IPCacheFileInfo info;
    QCOMPARE(info.Read(path), 0);
    QVERIFY(!info.Access().valid); // lacks Time
    QVERIFY(info.Creation().valid); // the later Creation replaces the first
    QCOMPARE(info.Creation().project, QString("/p/b.vpj"));
    // The stamp's valid flag tells that the element was complete, not that its date is one: "x"
    // leaves valid true and the date invalid.
    QVERIFY(!info.Creation().date.isValid());
    QCOMPARE(info.Creation().time, QTime(1, 2, 3));
}

// A failed Read returns -1 and leaves the stamps set earlier as they were, for damaged XML and for
// an absent file alike. Load, which takes the item's path rather than the information file's, then
// gives a record without stamps.
void tst_IPCacheFileInfo::unreadableFileLeavesTheRecord()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(".x.info");
    WriteText(path, "<FileInfo><Creation");
    IPCacheFileInfo info;
    IPCacheFileInfo::Stamp stamp;
    stamp.project = "kept";
    stamp.valid = true;
    info.SetCreation(stamp);
    QCOMPARE(info.Read(path), -1);
    QCOMPARE(info.Read(dir.filePath("missing.info")), -1);
    QVERIFY(info.Creation().valid);
    QCOMPARE(info.Creation().project, QString("kept"));
    QVERIFY(!IPCacheFileInfo::Load(dir.filePath("missing.edn")).Creation().valid);
}

void tst_IPCacheFileInfo::refusedFileSaysWhy_data()
{
    QTest::addColumn<QByteArray>("text"); // empty: no file
    QTest::addColumn<QString>("error");   // what the reason holds; empty: none given
    const int levels = 30000;
    // The elements are balanced, so nothing but the depth can refuse this text.
    QTest::newRow("nested 30000 levels") << QByteArray("<FileInfo>" + QByteArray("<a>").repeated(levels) +
                                                       QByteArray("</a>").repeated(levels) + "</FileInfo>")
                                         << "nested deeper than 256 levels";
    // The blanks alone fill the bound and the root's two tags add 21 bytes, so a well-formed file
    // is refused for its size only.
    QTest::newRow("larger than the bound")
        << QByteArray("<FileInfo>" + QByteArray(int(IPCacheFileInfo::MaxFileBytes), ' ') + "</FileInfo>")
        << "larger than";
    QTest::newRow("cut short") << QByteArray("<FileInfo><Creation") << "unexpected end of file";
    // An absent file also returns -1 but leaves the reason empty, which lets a caller tell it from
    // a file that is there and damaged.
    QTest::newRow("missing") << QByteArray() << "";
}

// A file too deep for the parser's stack is refused before it is parsed; the caller learns why
// a file that is there cannot be read.
void tst_IPCacheFileInfo::refusedFileSaysWhy()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(".x.info");
    if (!text.isEmpty())
        WriteText(path, text);
    IPCacheFileInfo info;
    QString reason;
    QCOMPARE(info.Read(path, &reason), -1);
    QVERIFY(!info.Creation().valid && !info.Access().valid);
    if (error.isEmpty())
        QCOMPARE(reason, QString());
    else
        QVERIFY2(reason.contains(error), qPrintable(reason));
}

// A stamp goes into the information file beside its item; where a link stands in its place, it
// is not written at all, and the file the link names stays as it was.
void tst_IPCacheFileInfo::stampNeverWritesThroughALink()
{
    QTemporaryDir dir;
    const QByteArray elsewhere = "<FileInfo>\n <Creation Project=\"/p/other.vpj\" Date=\"9:1:2023\" Time=\"15.4.5\"/>\n</FileInfo>\n";
    const QString target = dir.filePath("elsewhere.info");
    // The target is itself a readable information file, so a stamp that followed the link would
    // show as a changed text.
    WriteText(target, elsewhere);
    const QString item = dir.filePath("vdr_top.qxp");
    QVERIFY(QFile::link(target, IPCacheFileInfo::InfoFilePath(item)));

    // Both stamps return 0 although nothing is written: a stamp that cannot be stored does not
    // fail the caller. Write, called directly at the end, does report -1.
    QCOMPARE(IPCacheFileInfo::StampAccess(item), 0);
    QCOMPARE(IPCacheFileInfo::StampCreation(item, "sources"), 0);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), elsewhere);
    // The link must survive too: putting a new file in its place would leave the target intact but
    // still count as writing here.
    QVERIFY(QFileInfo(IPCacheFileInfo::InfoFilePath(item)).isSymLink());
    IPCacheFileInfo written;
    QCOMPARE(written.Write(IPCacheFileInfo::InfoFilePath(item)), -1);
}

void tst_IPCacheFileInfo::aFailedWriteKeepsTheEarlierFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    // The file is one small write, cut short by the disk as in a buffer's last flush.
    QTest::newRow("full disk") << "write" << "No space left on device";
    // The reasons are the system's own texts for the error numbers injected, ENOSPC above and EIO
    // here.
    QTest::newRow("the sync fails") << "fsync" << "Input/output error";
}

// A write that fails must return -1 with the system's reason and leave the earlier file byte for
// byte, whether the data or the sync fails.
void tst_IPCacheFileInfo::aFailedWriteKeepsTheEarlierFile()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(".vdr_top.info");
    const QByteArray earlier = "<FileInfo>\n <Creation Project=\"/p/a.vpj\" Date=\"9:1:2023\" Time=\"15.4.5\"/>\n</FileInfo>\n";
    WriteText(path, earlier);
    IPCacheFileInfo info;
    info.SetCreation({QStringLiteral("/p/b.vpj"), QDate(2024, 2, 3), QTime(4, 5, 6), true});
    info.SetAccess({QStringLiteral("/p/b.vpj"), QDate(2024, 2, 4), QTime(4, 5, 6), true});
    // These 64 characters alone exceed the limit of 40 set below, so the record cannot be written
    // in full.
    info.SetSources(QString(64, QLatin1Char('f')));
    QString why;
    int result = 0;
    {
        // The faults last as long as this object. The checks come after the block because they,
        // and the second Write, need the file system to work normally again.
        SystemCallFaults::Scope faults;
        if (fault == "write")
            SystemCallFaults::LimitWrites(dir.path(), 40, ENOSPC);
        else
            SystemCallFaults::FailSync(dir.path(), EIO);
        result = info.Write(path, &why);
    }
    QCOMPARE(result, -1);
    QCOMPARE(why, reason);
    QCOMPARE(TestFiles::Read(path), earlier);
    // The name starts with a dot, so the listing has to ask for hidden files. A single entry also
    // proves that the failed write left no temporary file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{".vdr_top.info"});

    // With room again the record is written, as the reader reads it back.
    QCOMPARE(info.Write(path, &why), 0);
    IPCacheFileInfo back;
    QCOMPARE(back.Read(path), 0);
    QCOMPARE(back.Creation().project, QStringLiteral("/p/b.vpj"));
    QCOMPARE(back.Sources(), info.Sources());
}

// Each stamp reads the file, replaces its own element and writes both back, taking the project
// from the Project/FilePath setting at that moment.
void tst_IPCacheFileInfo::stampAccessKeepsCreation()
{
    QTemporaryDir dir;
    const QString item = dir.filePath("vdr_top.qdb");
    AppRuntimeSettings::instance()->setValue("Project/FilePath", "/p/first.vpj");

    // Reusing an entry without an information file creates one with the Access stamp only.
    QCOMPARE(IPCacheFileInfo::StampAccess(item), 0);
    IPCacheFileInfo info = IPCacheFileInfo::Load(item);
    QVERIFY(!info.Creation().valid);
    QVERIFY(info.Access().valid);

    QCOMPARE(IPCacheFileInfo::StampCreation(item), 0);
    // Switching the project between the two calls tells the stamps apart: Creation must still name
    // first.vpj while Access names second.vpj.
    AppRuntimeSettings::instance()->setValue("Project/FilePath", "/p/second.vpj");
    QCOMPARE(IPCacheFileInfo::StampAccess(item), 0);
    info = IPCacheFileInfo::Load(item);
    QCOMPARE(info.Creation().project, QString("/p/first.vpj"));
    QCOMPARE(info.Access().project, QString("/p/second.vpj"));
    QCOMPARE(info.Access().date, QDate::currentDate());

    QFile file(dir.filePath(".vdr_top.info"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The order is fixed: Creation comes first, although in this test the Access stamp was the
    // first to be stored.
    QVERIFY(text.startsWith("<FileInfo>\n <Creation "));
    QVERIFY(text.indexOf("<Creation") < text.indexOf("<Access"));

    // A stamp that cannot be written is ignored.
    QCOMPARE(IPCacheFileInfo::StampAccess(dir.filePath("no/such/folder/x.edn")), 0);
}

// Stamping one element rewrites the other from its parsed values, so a text that did not parse is
// not kept. "31:2:2023" comes back as "0:0:0" and "x.y" as "-1.-1.-1", while the project stays.
void tst_IPCacheFileInfo::badStampsAreWrittenBackAsInvalid()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(".vdr_top.info");
    WriteText(path, "<FileInfo>\n <Creation Project=\"/p/a.vpj\" Date=\"31:2:2023\" Time=\"x.y\"/>\n</FileInfo>\n");
    // The item's .qxp ending is dropped, so this stamps the very file written above.
    QCOMPARE(IPCacheFileInfo::StampAccess(dir.filePath("vdr_top.qxp")), 0);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The raw attributes are compared through the DOM, since Read would turn these texts into
    // invalid values again and hide what was written.
    QDomDocument document;
    QVERIFY(document.setContent(&file));
    const QDomElement creation = document.documentElement().firstChildElement("Creation");
    QCOMPARE(creation.attribute("Project"), QString("/p/a.vpj"));
    QCOMPARE(creation.attribute("Date"), QString("0:0:0"));
    QCOMPARE(creation.attribute("Time"), QString("-1.-1.-1"));
    QVERIFY(!document.documentElement().firstChildElement("Access").isNull());
}

// The tests need no window, so a QCoreApplication without a GUI is enough.
QTEST_GUILESS_MAIN(tst_IPCacheFileInfo)
#include "tst_IPCacheFileInfo.moc"
