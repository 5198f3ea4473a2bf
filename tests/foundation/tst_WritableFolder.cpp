// A folder to write into is judged, and made, as the system resolves its path: a ".." after a link
// is the parent of the link's target, a name or a path the system does not take is refused with
// its reason, and what is judged fit is what can be made.

#include "foundation/files/WritableFolder.h"

#include "support/LockedFolder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TestWritableFolder : public QObject
{
    Q_OBJECT

private slots:
    void aFolderIsJudgedAsTheSystemResolvesIt_data();
    void aFolderIsJudgedAsTheSystemResolvesIt();
};

// The fixture, in the test's folder %1:
//   w/sub/link -> %1/t/in (a folder), w/sub/file (a file beside the link), t/g (a file where the
//   link's ".." leads), w/fifo (a named pipe), w/dangling -> %1/nothing, locked/ (no file can be
//   written in it).
// Relative folders are taken from w/sub.
void TestWritableFolder::aFolderIsJudgedAsTheSystemResolvesIt_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("problem"); // how the reason starts; empty: the folder is fit
    QTest::addColumn<QString>("made");    // a fit folder: where it is once made, below %1

    const QString longName(300, QLatin1Char('n'));
    QString longPath = QStringLiteral("%1");
    while (longPath.size() < 4200)
        longPath += QStringLiteral("/deeper");

    QTest::newRow("there") << "%1/w" << "" << "w";
    QTest::newRow("not there yet, two deep") << "%1/w/a/b" << "" << "w/a/b";
    QTest::newRow("after a link, .. is the parent of its target")
        << "%1/w/sub/link/../file/new" << "" << "t/file/new";
    QTest::newRow("after a link, a file where .. leads")
        << "%1/w/sub/link/../g/new" << "%1/w/sub/link/../g is a file, not a folder" << "";
    QTest::newRow("a named pipe, then ..") << "%1/w/fifo/../x" << "%1/w/fifo is not a folder" << "";
    QTest::newRow("a folder to be made, then ..") << "%1/w/new/../x" << "" << "w/x";
    QTest::newRow("relative, after a link") << "link/../file/rel" << "" << "t/file/rel";
    QTest::newRow("relative, a file where .. leads") << "link/../g"
                                                       << "%1/w/sub/link/../g is a file, not a folder" << "";
    QTest::newRow("a name longer than the file system takes")
        << "%1/w/" + longName + "/x"
        << "the name \"nnnnnnnnnnnnnnnnnnnnnnnn...nnnnnnnnnnnn\" (300 bytes) is longer than the file system takes "
           "(255 at most: File name too long)"
        << "";
    QTest::newRow("a path longer than the system takes")
        << longPath << "the path is longer than the system takes (File name too long)" << "";
    QTest::newRow("a link to nothing") << "%1/w/dangling/x" << "%1/w/dangling is a link to nothing" << "";
    QTest::newRow("below a folder nobody may write in") << "%1/locked/x" << "no file can be written in %1/locked ("
                                                        << "";
    QTest::newRow("no folder") << "" << "no folder is given" << "";
}

void TestWritableFolder::aFolderIsJudgedAsTheSystemResolvesIt()
{
    QFETCH(QString, folder);
    QFETCH(QString, problem);
    QFETCH(QString, made);
    QTemporaryDir dir;
    const QString root = dir.path();
    QVERIFY(QDir().mkpath(root + "/w/sub") && QDir().mkpath(root + "/t/in"));
    QVERIFY(QFile::link(root + "/t/in", root + "/w/sub/link"));
    QVERIFY(TestFiles::Write(root + "/w/sub/file", "x"));
    QVERIFY(TestFiles::Write(root + "/t/g", "x"));
    QVERIFY(::mkfifo(QFile::encodeName(root + "/w/fifo").constData(), 0600) == 0);
    QVERIFY(QFile::link(root + "/nothing", root + "/w/dangling"));
    LockedFolder locked(root + "/locked");
    if (folder.contains("locked") && !locked.Locked())
        QSKIP("no folder can be locked here");
    const QString current = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root + "/w/sub"));
    folder.replace("%1", root);
    problem.replace("%1", root);
    const QMap<QString, QByteArray> before = TestFiles::Tree(root);

    const QString judged = WritableFolder::Problem(folder);
    QString why = QStringLiteral("not told");
    const bool madeIt = WritableFolder::Make(folder, &why);
    QDir::setCurrent(current);

    if (problem.isEmpty()) {
        QVERIFY2(judged.isEmpty(), qPrintable(judged));
        QVERIFY2(madeIt, qPrintable(why));
        QVERIFY(QFileInfo(root + '/' + made).isDir());
    } else {
        QVERIFY2(judged.startsWith(problem), qPrintable(judged));
        // Making it says the same, and nothing is made.
        QVERIFY(!madeIt);
        QCOMPARE(why, judged);
        QCOMPARE(TestFiles::Tree(root), before);
    }
    // The files the path passes by stay as they were.
    QCOMPARE(TestFiles::Read(root + "/w/sub/file"), QByteArray("x"));
    QCOMPARE(TestFiles::Read(root + "/t/g"), QByteArray("x"));
}

QTEST_MAIN(TestWritableFolder)
#include "tst_WritableFolder.moc"
