// A whole file replaces the file of its name only once every byte is written and synced: a full
// disk, a failed sync or a failed rename leaves the earlier file byte for byte as it was, leaves
// no other file behind and says the system's reason. Names and paths as long as the system takes
// are written and replaced again; links are written through.

#include "foundation/files/WholeFile.h"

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

#include <sys/stat.h>

class TestWholeFile : public QObject
{
    Q_OBJECT

private slots:
    void aFailureKeepsTheEarlierFile_data();
    void aFailureKeepsTheEarlierFile();
    void longestNamesAreWrittenAgain_data();
    void longestNamesAreWrittenAgain();
    void linksAreWrittenThrough();
    void aFileThatCannotBeMadeSaysWhy_data();
    void aFileThatCannotBeMadeSaysWhy();
    void replacedFileKeepsItsPermissions();
    void aDroppedWriterLeavesNothing();
    void aCopyIsWholeOrNothing();
};

namespace {

const QByteArray kOld = QByteArray("the earlier file\n").repeated(100);

QByteArray NewBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

// Writes the new bytes as the program's writers do: in pieces, then the commit.
bool WriteInPieces(WholeFile &file, const QByteArray &bytes, int piece)
{
    if (!file.Open())
        return false;
    for (int at = 0; at < bytes.size(); at += piece)
        file.Write(bytes.constData() + at, qMin(piece, bytes.size() - at));
    return file.Commit();
}

} // namespace

void TestWholeFile::aFailureKeepsTheEarlierFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("room"); // bytes the disk still takes (write faults)
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("piece");
    QTest::addColumn<QString>("reason");

    // A small file is one write: the disk refuses it part way, as in a buffer's last flush.
    QTest::newRow("full disk, one write") << "write" << 0 << 300 << 300 << "No space left on device";
    QTest::newRow("full disk half way through one write") << "write" << 150 << 300 << 300 << "No space left on device";
    QTest::newRow("full disk at the last byte") << "write" << 99999 << 100000 << 4096 << "No space left on device";
    QTest::newRow("a file size limit") << "write-efbig" << 4096 << 100000 << 65536 << "File too large";
    QTest::newRow("the sync fails") << "fsync" << 0 << 300 << 300 << "Input/output error";
    QTest::newRow("the rename fails") << "rename" << 0 << 300 << 300 << "Invalid cross-device link";
}

void TestWholeFile::aFailureKeepsTheEarlierFile()
{
    QFETCH(QString, fault);
    QFETCH(int, room);
    QFETCH(int, size);
    QFETCH(int, piece);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("project.vpj");
    QVERIFY(TestFiles::Write(path, kOld));

    SystemCallFaults::Scope faults;
    if (fault == "write")
        SystemCallFaults::LimitWrites(dir.path(), room, ENOSPC);
    else if (fault == "write-efbig")
        SystemCallFaults::LimitWrites(dir.path(), room, EFBIG);
    else if (fault == "fsync")
        SystemCallFaults::FailSync(dir.path(), EIO);
    else
        SystemCallFaults::FailRename(dir.path(), EXDEV);

    WholeFile file(path);
    QVERIFY(!WriteInPieces(file, NewBytes(size), piece));
    SystemCallFaults::Clear();
    QCOMPARE(file.ErrorString(), reason);
    QVERIFY(file.Failed());
    QCOMPARE(TestFiles::Read(path), kOld);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"project.vpj"});

    // The same through the one-call form, with its reason.
    if (fault == "write")
        SystemCallFaults::LimitWrites(dir.path(), room, ENOSPC);
    else if (fault == "fsync")
        SystemCallFaults::FailSync(dir.path(), EIO);
    else if (fault == "rename")
        SystemCallFaults::FailRename(dir.path(), EXDEV);
    else
        return;
    QString why;
    QVERIFY(!WholeFile::Save(path, NewBytes(size), &why));
    QCOMPARE(why, reason);
    QCOMPARE(TestFiles::Read(path), kOld);

    // Once the disk takes the bytes again, the file is replaced.
    SystemCallFaults::Clear();
    QVERIFY(WholeFile::Save(path, NewBytes(size), &why));
    QCOMPARE(why, QString());
    QCOMPARE(TestFiles::Read(path), NewBytes(size));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"project.vpj"});
}

void TestWholeFile::longestNamesAreWrittenAgain_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("longestPath");

    const QString eacute = QString::fromUtf8("\xc3\xa9"); // two bytes in UTF-8
    QTest::newRow("255 bytes") << QString(251, QLatin1Char('p')) + ".vpj" << false;
    QTest::newRow("249 bytes") << QString(245, QLatin1Char('p')) + ".csv" << false;
    QTest::newRow("255 bytes of two-byte letters") << QString(125, eacute[0]) + "x.vcd" << false;
    QTest::newRow("a short name") << "w.cfg" << false;
    QTest::newRow("a path as long as the system takes") << "wave.csv" << true;
}

void TestWholeFile::longestNamesAreWrittenAgain()
{
    QFETCH(QString, name);
    QFETCH(bool, longestPath);
    QTemporaryDir dir;
    QString folder = dir.path();
    if (longestPath) {
        // Folders of long names down to a path of PATH_MAX - 1 bytes in all.
        const int wanted = PATH_MAX - 1 - 1 - QFile::encodeName(name).size();
        while (QFile::encodeName(folder).size() < wanted) {
            const int left = wanted - QFile::encodeName(folder).size() - 1;
            folder += '/' + QString(qMin(left, 200), QLatin1Char('d'));
            QVERIFY2(::mkdir(QFile::encodeName(folder).constData(), 0700) == 0, qPrintable(folder));
        }
    }
    const QString path = folder + '/' + name;
    QVERIFY(QFile::encodeName(path).size() < PATH_MAX);

    QString why;
    QVERIFY2(WholeFile::Save(path, "first", &why), qPrintable(why));
    QVERIFY2(WholeFile::Save(path, "second", &why), qPrintable(why));
    QCOMPARE(TestFiles::Read(path), QByteArray("second"));

    WholeFile file(path);
    QVERIFY2(file.Open(), qPrintable(file.ErrorString()));
    const QByteArray temp = QFile::encodeName(QFileInfo(file.TempName()).fileName());
    QVERIFY(temp.size() <= NAME_MAX);
    QVERIFY(QFile::encodeName(file.TempName()).size() < PATH_MAX);
    QVERIFY(QString::fromUtf8(temp).toUtf8() == temp); // no character cut in half
    QVERIFY(file.Write("third") && file.Commit());
    QCOMPARE(TestFiles::Read(path), QByteArray("third"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void TestWholeFile::linksAreWrittenThrough()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    QVERIFY(QDir().mkpath(root + "/real/inner") && QDir().mkpath(root + "/base"));
    QVERIFY(TestFiles::Write(root + "/real/target.vpj", "old"));
    QVERIFY(QFile::link("../real/target.vpj", root + "/base/project.vpj")); // relative link
    QVERIFY(QFile::link(root + "/real/inner", root + "/base/link"));

    // The link stays a link; the file it leads to holds the new bytes.
    QVERIFY(WholeFile::Save(root + "/base/project.vpj", "new"));
    QVERIFY(QFileInfo(root + "/base/project.vpj").isSymLink());
    QCOMPARE(TestFiles::Read(root + "/real/target.vpj"), QByteArray("new"));

    // "link/.." is the folder above the link's target, as the system reads it.
    QVERIFY(WholeFile::Save(root + "/base/link/../up.csv", "up"));
    QCOMPARE(TestFiles::Read(root + "/real/up.csv"), QByteArray("up"));
    QVERIFY(!QFile::exists(root + "/base/up.csv"));
}

void TestWholeFile::aFileThatCannotBeMadeSaysWhy_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a folder not there") << "%1/none/file.txt" << "No such file or directory";
    QTest::newRow("a file where the folder should be") << "%1/plain/file.txt" << "Not a directory";
    QTest::newRow("a name longer than the file system takes") << "%1/" + QString(256, 'n') << "File name too long";
    // The super-user is kept out by the folder's immutable flag, whose reason is another.
    QTest::newRow("a folder nobody may write in")
        << "%1/locked/file.txt" << (::geteuid() == 0 ? "Operation not permitted" : "Permission denied");
    QTest::newRow("no name") << "" << "No such file or directory";
}

void TestWholeFile::aFileThatCannotBeMadeSaysWhy()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(TestFiles::Write(dir.filePath("plain"), "x"));
    LockedFolder locked(dir.filePath("locked"));
    if (target.contains("locked") && !locked.Locked())
        QSKIP("the folder cannot be locked here");
    WholeFile file(target.isEmpty() ? QString() : target.arg(dir.path()));
    QVERIFY(!file.Open());
    QCOMPARE(file.ErrorString(), reason);
    QVERIFY(!file.Write("x"));
    QVERIFY(!file.Commit());
    QCOMPARE(file.ErrorString(), reason); // the first failure is the one said
}

void TestWholeFile::replacedFileKeepsItsPermissions()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keys.xml");
    QVERIFY(TestFiles::Write(path, "old"));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    QVERIFY(WholeFile::Save(path, "new"));
    struct stat info;
    QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
    QCOMPARE(int(info.st_mode & 07777), 0640);

    // A new file has the permissions of the file mode mask, not the private ones of a temporary file.
    const mode_t mask = ::umask(022);
    QVERIFY(WholeFile::Save(dir.filePath("new.xml"), "x"));
    ::umask(mask);
    QVERIFY(::stat(QFile::encodeName(dir.filePath("new.xml")).constData(), &info) == 0);
    QCOMPARE(int(info.st_mode & 07777), 0644);
}

void TestWholeFile::aDroppedWriterLeavesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("copy.sdf");
    QVERIFY(TestFiles::Write(path, kOld));
    {
        WholeFile file(path);
        QVERIFY(file.Open());
        QVERIFY(file.Write(NewBytes(1000)));
        QVERIFY(QFile::exists(file.TempName()));
    } // never committed
    QCOMPARE(TestFiles::Read(path), kOld);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"copy.sdf"});

    WholeFile cancelled(path);
    QVERIFY(cancelled.Open() && cancelled.Write("x"));
    cancelled.Cancel();
    QVERIFY(!cancelled.Commit());
    QCOMPARE(TestFiles::Read(path), kOld);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"copy.sdf"});

    // Committed under another name: the first name is not made, the other one holds the bytes.
    WholeFile moved(dir.filePath("whole.csv"));
    QVERIFY(moved.Open() && moved.Write("part") && moved.CommitAs(dir.filePath("whole_partial.csv")));
    QVERIFY(!QFile::exists(dir.filePath("whole.csv")));
    QCOMPARE(TestFiles::Read(dir.filePath("whole_partial.csv")), QByteArray("part"));
}

void TestWholeFile::aCopyIsWholeOrNothing()
{
    QTemporaryDir dir;
    const QString from = dir.filePath("capture.sdf");
    const QByteArray bytes = NewBytes(3 << 20); // more than one piece of the copy
    QVERIFY(TestFiles::Write(from, bytes));
    QVERIFY(QDir().mkpath(dir.filePath("to")));
    const QString to = dir.filePath("to/capture.sdf");
    QVERIFY(TestFiles::Write(to, kOld));

    QString why;
    {
        SystemCallFaults::Scope faults;
        SystemCallFaults::LimitWrites(dir.filePath("to"), 2 << 20, ENOSPC);
        QVERIFY(!WholeFile::Copy(from, to, &why));
    }
    QCOMPARE(why, QString("No space left on device"));
    QCOMPARE(TestFiles::Read(to), kOld);
    QCOMPARE(QDir(dir.filePath("to")).entryList(QDir::Files | QDir::Hidden), QStringList{"capture.sdf"});

    QVERIFY(!WholeFile::Copy(dir.filePath("none.sdf"), to, &why));
    QCOMPARE(why, QString("No such file or directory"));
    QCOMPARE(TestFiles::Read(to), kOld);

    QVERIFY2(WholeFile::Copy(from, to, &why), qPrintable(why));
    QCOMPARE(TestFiles::Read(to), bytes);
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_WholeFile.moc"
