/*
 * Checks that a capture database and its configuration are copied into a backup folder byte for
 * byte, and that a refused or failed copy leaves the sources and any older backup as they were.
 * Capture makes a temporary folder with both source files, and the tests call Copy on it and then
 * read the results back from disk. Copy takes the database first and the configuration second and
 * stops at the first failure, so which files are new afterwards tells how far it came. Write
 * errors are produced with a real file size limit or with injected system call failures.
 */
#include "viewer/panel/database/DatabaseFileCopy.h"

#include "sigdb/read/SdfFileLocal.h"
#include "viewer/config/file/CfgFileLocal.h"

#include "support/SystemCallFaults.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <functional>

namespace {

// A database of 2.5 MiB (two whole chunks and a half one) and its configuration file.
struct Capture
{
    // Creates both folders before writing into src. The SDF and CFG objects are just given their
    // paths here.
    Capture()
    {
        QDir(dir.path()).mkdir(QStringLiteral("src"));
        QDir(dir.path()).mkdir(QStringLiteral("backup"));
        sdfPath = dir.filePath(QStringLiteral("src/cap.sdf"));
        cfgPath = dir.filePath(QStringLiteral("src/cap.cfg"));
        sdfBytes.resize(int(DatabaseFileCopy::ChunkBytes * 5 / 2));
        // The fixed seed gives the same bytes on each run. Random content makes a lost, repeated
        // or swapped chunk show up in the comparison, which a constant fill would hide.
        QRandomGenerator random(7);
        for (char &c : sdfBytes)
            c = char(random.generate());
        cfgBytes = QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE SdbCfg>\n<SdbCfg/>\n");
        TestFiles::Write(sdfPath, sdfBytes);
        TestFiles::Write(cfgPath, cfgBytes);
        sdf.setFileName(sdfPath);
        cfg.setFileName(cfgPath);
    }

    QString Backup(const QString &name) const { return dir.filePath(QStringLiteral("backup/") + name); }

    // Declared first and so destroyed last: the folder is removed after the two file objects that
    // point into it.
    QTemporaryDir dir;
    QString sdfPath, cfgPath;
    QByteArray sdfBytes, cfgBytes;
    SdfFileLocal sdf;
    CfgFileLocal cfg;
};

} // namespace

class TestDatabaseFileCopy : public QObject
{
    Q_OBJECT

private slots:
    void copiesBothFilesByteForByte();
    void refusals();
    void aFailureLeavesTheOlderBackup_data();
    void aFailureLeavesTheOlderBackup();
};

void TestDatabaseFileCopy::copiesBothFilesByteForByte()
{
    Capture c;
    // An older backup of the same name is replaced.
    TestFiles::Write(c.Backup(QStringLiteral("cap.sdf")), "old");
    QCOMPARE(DatabaseFileCopy::Copy(&c.sdf, &c.cfg, c.dir.filePath(QStringLiteral("backup"))), 0);
    QCOMPARE(TestFiles::Read(c.Backup(QStringLiteral("cap.sdf"))), c.sdfBytes);
    QCOMPARE(TestFiles::Read(c.Backup(QStringLiteral("cap.cfg"))), c.cfgBytes);

    // A configuration that was never written is no failure; the database is still copied.
    Capture noCfg;
    // The object still carries the path, but there is no file behind it.
    QFile::remove(noCfg.cfgPath);
    QCOMPARE(DatabaseFileCopy::Copy(&noCfg.sdf, &noCfg.cfg, noCfg.dir.filePath(QStringLiteral("backup"))), 0);
    QCOMPARE(TestFiles::Read(noCfg.Backup(QStringLiteral("cap.sdf"))), noCfg.sdfBytes);
    // A missing configuration must not leave an empty file in the backup either.
    QVERIFY(!QFile::exists(noCfg.Backup(QStringLiteral("cap.cfg"))));
}

// Each case changes a fresh Capture, names a target folder and states the code Copy must return.
// The later checks confirm that a refusal changed nothing.
void TestDatabaseFileCopy::refusals()
{
    struct Case
    {
        const char *name;
        std::function<QString(Capture &)> setUp; // returns the folder to copy into
        qint32 result;
    };
    const Case cases[] = {
        {"missing folder", [](Capture &c) { return c.dir.filePath(QStringLiteral("nowhere")); },
         DatabaseFileCopy::NoFolder},
        {"a file as the folder", [](Capture &c) { return c.sdfPath; }, DatabaseFileCopy::NoFolder},
        // The database's own folder: copying would truncate the capture before reading it.
        {"the database's own folder", [](Capture &c) { return c.dir.filePath(QStringLiteral("src")); },
         DatabaseFileCopy::SameFile},
        {"the own folder by another path",
         [](Capture &c) { return c.dir.filePath(QStringLiteral("backup/../src/.")); }, DatabaseFileCopy::SameFile},
        {"unreadable database",
         [](Capture &c) {
             // The path stays set in c.sdf, so Copy meets the missing file when it tries to open
             // the source.
             QFile::remove(c.sdfPath);
             return c.dir.filePath(QStringLiteral("backup"));
         },
         DatabaseFileCopy::CannotOpen},
        {"destination cannot be written",
         [](Capture &c) {
             // A folder with the name of the target file stands in the way, so no file of that
             // name can be put there.
             QDir(c.dir.path()).mkpath(QStringLiteral("backup/cap.sdf"));
             return c.dir.filePath(QStringLiteral("backup"));
         },
         DatabaseFileCopy::CannotOpen},
    };
    for (const Case &k : cases) {
        Capture c;
        const QString folder = k.setUp(c);
        QVERIFY2(DatabaseFileCopy::Copy(&c.sdf, &c.cfg, folder) == k.result, k.name);
        // The unreadable case has removed this file itself, so there is nothing to compare.
        if (QFile::exists(c.sdfPath))
            QVERIFY2(TestFiles::Read(c.sdfPath) == c.sdfBytes, k.name);
        QVERIFY2(TestFiles::Read(c.cfgPath) == c.cfgBytes, k.name);
        // Stopped at the first failure: the configuration was not copied either.
        QVERIFY2(!QFile::exists(c.Backup(QStringLiteral("cap.cfg"))), k.name);
    }

    // No database open: nothing to do.
    QCOMPARE(DatabaseFileCopy::Copy(nullptr, nullptr, QStringLiteral("/nowhere")), 0);
}

void TestDatabaseFileCopy::aFailureLeavesTheOlderBackup_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<qint64>("room"); // bytes the disk still takes
    QTest::addColumn<QString>("failed"); // the file whose copy fails
    QTest::addColumn<QString>("reason");

    // A room of 3/2 chunks lets the first chunk through and cuts the second one halfway, so the
    // failure comes after data has been written.
    const qint64 chunk = DatabaseFileCopy::ChunkBytes;
    QTest::newRow("file size limit in the second chunk") << "size limit" << chunk * 3 / 2 << "cap.sdf" << "File too large";
    QTest::newRow("full disk in the second chunk") << "full" << chunk * 3 / 2 << "cap.sdf" << "No space left on device";
    // The database fits; the small configuration is one write that the disk cuts short.
    QTest::newRow("full disk in the configuration") << "full" << chunk * 5 / 2 + 20 << "cap.cfg" << "No space left on device";
    // room has no meaning in this row. The older backup has to survive here as well, so the new
    // copy must not replace it before its data is synced.
    QTest::newRow("the sync fails") << "fsync" << qint64(0) << "cap.sdf" << "Input/output error";
}

// Makes a good backup, changes both sources, then copies again with a fault in place. The older
// backup can be told from the new data because both files differ.
void TestDatabaseFileCopy::aFailureLeavesTheOlderBackup()
{
    QFETCH(QString, fault);
    QFETCH(qint64, room);
    QFETCH(QString, failed);
    QFETCH(QString, reason);
    Capture c;
    const QString folder = c.dir.filePath(QStringLiteral("backup"));
    QCOMPARE(DatabaseFileCopy::Copy(&c.sdf, &c.cfg, folder), 0);
    const QByteArray first = TestFiles::Read(c.Backup(QStringLiteral("cap.sdf")));
    const QByteArray firstCfg = TestFiles::Read(c.Backup(QStringLiteral("cap.cfg")));
    // Flipping the bits of one byte is sure to give a different value.
    c.sdfBytes[0] = char(c.sdfBytes[0] ^ 0xFF);
    TestFiles::Write(c.sdfPath, c.sdfBytes);
    // The edited file has 66 bytes, so the 20 bytes of room left after the database cut its write
    // short. c.cfgBytes keeps the older text.
    TestFiles::Write(c.cfgPath, c.cfgBytes + "<!-- edited -->\n");

    qint32 result = 0;
    QString why;
    if (fault == "size limit") {
        struct rlimit old {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        struct rlimit small = old;
        // Only the soft limit is lowered. An ordinary process may raise that again up to the hard
        // limit, but could not undo a lowered hard limit.
        small.rlim_cur = rlim_t(room);
        // By default SIGXFSZ ends the process. With the signal ignored, the write fails with EFBIG
        // and Copy can report it.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        result = DatabaseFileCopy::Copy(&c.sdf, &c.cfg, folder, &why);
        // Restored before the comparisons below, since a failing QCOMPARE leaves the function at
        // once and would keep the limit for the rest of the run.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    } else {
        // Lives until the end of this block, so the faults cover the copy and not the reads that
        // follow.
        SystemCallFaults::Scope faults;
        if (fault == "full")
            SystemCallFaults::LimitWrites(folder, room, ENOSPC);
        else
            SystemCallFaults::FailSync(folder, EIO);
        result = DatabaseFileCopy::Copy(&c.sdf, &c.cfg, folder, &why);
    }

    QCOMPARE(result, qint32(DatabaseFileCopy::WriteFailed));
    // The message names the target file, not the source, followed by the system's text for the
    // error.
    QCOMPARE(why, QStringLiteral("%1: %2").arg(c.Backup(failed), reason));
    // The database copied before a failed configuration is the new one; every other file is the
    // older backup byte for byte.
    QCOMPARE(TestFiles::Read(c.Backup(QStringLiteral("cap.sdf"))), failed == "cap.cfg" ? c.sdfBytes : first);
    QCOMPARE(TestFiles::Read(c.Backup(QStringLiteral("cap.cfg"))), firstCfg);
    // Hidden files are listed too, so a partly written or temporary file left behind would show up
    // as a third entry.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{"cap.cfg", "cap.sdf"}));
}

// Generates main() for the test class and runs its slots.
QTEST_MAIN(TestDatabaseFileCopy)
#include "tst_DatabaseFileCopy.moc"
