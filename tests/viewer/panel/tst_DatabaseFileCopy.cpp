#include "viewer/panel/database/DatabaseFileCopy.h"

#include "sigdb/read/SdfFileLocal.h"
#include "viewer/config/file/CfgFileLocal.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <csignal>
#include <functional>

namespace {

// A database of 2.5 MiB (two whole chunks and a half one) and its configuration file.
struct Capture
{
    Capture()
    {
        QDir(dir.path()).mkdir(QStringLiteral("src"));
        QDir(dir.path()).mkdir(QStringLiteral("backup"));
        sdfPath = dir.filePath(QStringLiteral("src/cap.sdf"));
        cfgPath = dir.filePath(QStringLiteral("src/cap.cfg"));
        sdfBytes.resize(int(DatabaseFileCopy::ChunkBytes * 5 / 2));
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
    QFile::remove(noCfg.cfgPath);
    QCOMPARE(DatabaseFileCopy::Copy(&noCfg.sdf, &noCfg.cfg, noCfg.dir.filePath(QStringLiteral("backup"))), 0);
    QCOMPARE(TestFiles::Read(noCfg.Backup(QStringLiteral("cap.sdf"))), noCfg.sdfBytes);
    QVERIFY(!QFile::exists(noCfg.Backup(QStringLiteral("cap.cfg"))));
}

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
             QFile::remove(c.sdfPath);
             return c.dir.filePath(QStringLiteral("backup"));
         },
         DatabaseFileCopy::CannotOpen},
        {"destination cannot be written",
         [](Capture &c) {
             QDir(c.dir.path()).mkpath(QStringLiteral("backup/cap.sdf"));
             return c.dir.filePath(QStringLiteral("backup"));
         },
         DatabaseFileCopy::CannotOpen},
    };
    for (const Case &k : cases) {
        Capture c;
        const QString folder = k.setUp(c);
        QVERIFY2(DatabaseFileCopy::Copy(&c.sdf, &c.cfg, folder) == k.result, k.name);
        if (QFile::exists(c.sdfPath))
            QVERIFY2(TestFiles::Read(c.sdfPath) == c.sdfBytes, k.name);
        QVERIFY2(TestFiles::Read(c.cfgPath) == c.cfgBytes, k.name);
        // Stopped at the first failure: the configuration was not copied either.
        QVERIFY2(!QFile::exists(c.Backup(QStringLiteral("cap.cfg"))), k.name);
    }

    // No database open: nothing to do.
    QCOMPARE(DatabaseFileCopy::Copy(nullptr, nullptr, QStringLiteral("/nowhere")), 0);
}

void TestDatabaseFileCopy::aFailureLeavesTheOlderBackup()
{
    Capture c;
    const QString folder = c.dir.filePath(QStringLiteral("backup"));
    QCOMPARE(DatabaseFileCopy::Copy(&c.sdf, &c.cfg, folder), 0);
    const QByteArray first = TestFiles::Read(c.Backup(QStringLiteral("cap.sdf")));
    c.sdfBytes[0] = char(c.sdfBytes[0] ^ 0xFF);
    TestFiles::Write(c.sdfPath, c.sdfBytes);

    // The disk fills in the second chunk: the copy fails, the older backup stays as it was.
    struct rlimit old {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = rlim_t(DatabaseFileCopy::ChunkBytes * 3 / 2);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const qint32 result = DatabaseFileCopy::Copy(&c.sdf, &c.cfg, folder);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(result, qint32(DatabaseFileCopy::WriteFailed));
    QCOMPARE(TestFiles::Read(c.Backup(QStringLiteral("cap.sdf"))), first);
    QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{"cap.cfg", "cap.sdf"}));
}

QTEST_MAIN(TestDatabaseFileCopy)
#include "tst_DatabaseFileCopy.moc"
