// A folder to write into is judged, and made, as the system resolves its path: a ".." after a link
// is the parent of the link's target, a name or a path the system does not take is refused with
// its reason, and what is judged fit is what can be made. A making that fails on the way leaves no
// folder of its own behind.

#include "foundation/files/WritableFolder.h"

#include "support/LockedFolder.h"
#include "support/SystemCallFaults.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <climits>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A path of exactly `bytes` bytes below folder, of names no longer than a file system takes.
QString PathOfLength(const QString &folder, int bytes)
{
    QString path = folder;
    char letter = 'a';
    while (path.size() < bytes) {
        const int left = bytes - path.size() - 1; // after the slash
        // Never leave a single byte for a name of its own after a slash.
        const int name = left > 201 ? 200 : left;
        path += QLatin1Char('/') + QString(name, QLatin1Char(letter));
        letter = letter == 'z' ? 'a' : char(letter + 1);
    }
    return path;
}

} // namespace

class TestWritableFolder : public QObject
{
    Q_OBJECT

private slots:
    void aFolderIsJudgedAsTheSystemResolvesIt_data();
    void aFolderIsJudgedAsTheSystemResolvesIt();
    void aFolderThatCannotBeMadeLeavesNothingMade_data();
    void aFolderThatCannotBeMadeLeavesNothingMade();
};

// The fixture, in the test's folder %1:
//   w/sub/link -> %1/t/in (a folder), w/sub/file (a file beside the link), t/g (a file where the
//   link's ".." leads), w/fifo (a named pipe), w/dangling -> %1/nothing, w/self -> self (a link to
//   itself), locked/ (no file can be written in it).
// Relative folders are taken from w/sub. "%PATH_MAX-1" and "%PATH_MAX" stand for a path of that many
// bytes below %1/w.
void TestWritableFolder::aFolderIsJudgedAsTheSystemResolvesIt_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("problem"); // how the reason starts; empty: the folder is fit
    QTest::addColumn<QString>("made");    // a fit folder: where it is once made, below %1

    const QString longName(300, QLatin1Char('n'));
    const QString longestName(NAME_MAX, QLatin1Char('n'));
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
    // Made on the way, then found to lead to a file: what was made goes again.
    QTest::newRow("two folders to be made, two .., then a file")
        << "%1/w/a/b/../../sub/file/x" << "%1/w/a/b/../../sub/file is a file, not a folder" << "";
    QTest::newRow("two folders to be made, two .., then a folder to be made")
        << "%1/w/a/b/../../sub/new" << "" << "w/sub/new";
    QTest::newRow("relative, after a link") << "link/../file/rel" << "" << "t/file/rel";
    QTest::newRow("relative, a file where .. leads") << "link/../g"
                                                       << "%1/w/sub/link/../g is a file, not a folder" << "";
    QTest::newRow("a name longer than the file system takes")
        << "%1/w/" + longName + "/x"
        << "the name \"nnnnnnnnnnnnnnnnnnnnnnnn...nnnnnnnnnnnn\" (300 bytes) is longer than the file system takes "
           "(255 at most: File name too long)"
        << "";
    QTest::newRow("a name as long as the file system takes") << "%1/w/" + longestName << "" << "w/" + longestName;
    QTest::newRow("a name a byte longer than the file system takes")
        << "%1/w/" + longestName + "n"
        << "the name \"nnnnnnnnnnnnnnnnnnnnnnnn...nnnnnnnnnnnn\" (256 bytes) is longer than the file system takes "
           "(255 at most: File name too long)"
        << "";
    QTest::newRow("a path longer than the system takes")
        << longPath << "the path is longer than the system takes (File name too long)" << "";
    QTest::newRow("a path as long as the system takes") << "%PATH_MAX-1" << "" << "%PATH_MAX-1";
    QTest::newRow("a path a byte longer than the system takes")
        << "%PATH_MAX" << "the path is longer than the system takes (File name too long)" << "";
    QTest::newRow("a link to nothing") << "%1/w/dangling/x" << "%1/w/dangling is a link to nothing" << "";
    QTest::newRow("a link to itself")
        << "%1/w/self/x" << "%1/w/self cannot be reached (" + QString::fromLocal8Bit(std::strerror(ELOOP)) + ")" << "";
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
    QVERIFY(::symlink("self", QFile::encodeName(root + "/w/self").constData()) == 0);
    LockedFolder locked(root + "/locked");
    if (folder.contains("locked") && !locked.Locked())
        QSKIP("no folder can be locked here");
    const QString current = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root + "/w/sub"));
    for (const int bytes : {PATH_MAX - 1, PATH_MAX}) {
        const QString length = QStringLiteral("%PATH_MAX") + (bytes < PATH_MAX ? QStringLiteral("-1") : QString());
        const QString path = PathOfLength(root + "/w", bytes);
        QCOMPARE(QFile::encodeName(path).size(), bytes);
        if (folder == length)
            folder = path;
        if (made == length)
            made = path.mid(root.size() + 1);
    }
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

// The system refuses to make a folder on the way (a quota reached, say, which no check before
// the making can see): the making says which folder and the system's reason, and the folders it
// made before that are gone again, the deepest first. Judging the folder cannot know it.
void TestWritableFolder::aFolderThatCannotBeMadeLeavesNothingMade_data()
{
    QTest::addColumn<QString>("refusedBelow"); // mkdir fails below this folder of %1
    QTest::addColumn<QString>("problem");
    QTest::newRow("the first folder to be made") << "w" << "%1/w/a cannot be made (%2)";
    QTest::newRow("the third folder to be made, after two made") << "w/a/b" << "%1/w/a/b/c cannot be made (%2)";
}

void TestWritableFolder::aFolderThatCannotBeMadeLeavesNothingMade()
{
    QFETCH(QString, refusedBelow);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString root = dir.path();
    QVERIFY(QDir().mkpath(root + "/w"));
    const QMap<QString, QByteArray> before = TestFiles::Tree(root);
    const QString folder = root + "/w/a/b/c";
    problem = problem.arg(root, QString::fromLocal8Bit(std::strerror(EDQUOT)));

    SystemCallFaults::Scope faults;
    SystemCallFaults::FailMakeFolder(root + '/' + refusedBelow, EDQUOT);
    QCOMPARE(WritableFolder::Problem(folder), QString());
    QString why;
    QVERIFY(!WritableFolder::Make(folder, &why));
    QCOMPARE(why, problem);
    QCOMPARE(TestFiles::Tree(root), before);

    // Once the system takes it, the same folder is made.
    SystemCallFaults::Clear();
    QVERIFY2(WritableFolder::Make(folder, &why), qPrintable(why));
    QVERIFY(QFileInfo(folder).isDir());
}

QTEST_MAIN(TestWritableFolder)
#include "tst_WritableFolder.moc"
