/*
 * Checks the two embedded VHDL template archives at three levels: their directory of entries, the
 * tree that unpacking them produces, and the content of chosen files. The entry test counts
 * folders and files in the zip and then lets a generator step extract the same archive into a
 * temporary folder, where the totals must agree. The other test compares files of equal name
 * across both archives, so an edit made in only one of them changes the expected numbers.
 */
#include "BareGenVhdl.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

#include <private/qzipreader_p.h>

namespace {

// The embedded archive; the step's constructor registers the resources.
QString Archive(const QString &name)
{
    // The object is gone when the path is returned, yet the resources remain registered, so
    // callers can open the archive afterwards.
    const BareGenVhdl registers(QStringLiteral("/nonexistent/DbgCfg.ini"));
    return QStringLiteral(":/vhdl/vhdl/") + name;
}

} // namespace

class TestHdlArchives : public QObject
{
    Q_OBJECT

private slots:
    void entries_data();
    void entries();
    void sharedFilesAndRomImage();
};

void TestHdlArchives::entries_data()
{
    QTest::addColumn<QString>("archive");
    QTest::addColumn<int>("folders");
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("rootFiles");
    QTest::addColumn<QStringList>("someFolders");
    QTest::newRow("Quartus") << "vhdl_zevod.zip" << 47 << 509 << 68
                             << QStringList{"a10/17.1.1", "a10/22.2", "c10/17.1", "s10/17.1", "aa10/21.1"};
    QTest::newRow("Vivado") << "vhdl_xilinx.zip" << 0 << 80 << 80 << QStringList();
}

// The archive holds exactly the entries it should, and unpacking writes exactly those.
void TestHdlArchives::entries()
{
    QFETCH(QString, archive);
    QFETCH(int, folders);
    QFETCH(int, files);
    QFETCH(int, rootFiles);
    QFETCH(QStringList, someFolders);
    QZipReader zip(Archive(archive));
    QCOMPARE(zip.status(), QZipReader::NoError);
    int dirs = 0, plain = 0, atRoot = 0;
    for (const QZipReader::FileInfo &info : zip.fileInfoList()) {
        dirs += info.isDir ? 1 : 0;
        plain += info.isFile ? 1 : 0;
        // A path without a slash lies at the top level; folders are left out of this count.
        atRoot += info.isFile && !info.filePath.contains(QLatin1Char('/')) ? 1 : 0;
    }
    QCOMPARE(dirs, folders);
    QCOMPARE(plain, files);
    QCOMPARE(atRoot, rootFiles);

    QTemporaryDir dir;
    BareGenVhdl step(dir.filePath("DbgCfg.ini"));
    step.SetOutputFolder(dir.path());
    QCOMPARE(step.ExtractTemplates(Archive(archive)), quint32(0));
    const QMap<QString, QByteArray> tree = TestFiles::Tree(dir.filePath("src"));
    // The tree lists folders as well as files, so Quartus must give 47 + 509 = 556 entries.
    QCOMPARE(tree.size(), folders + files);
    for (const QString &folder : someFolders)
        QCOMPARE(tree.value(folder), QByteArray("<not a file>"));
    if (archive == QLatin1String("vhdl_zevod.zip")) {
        QCOMPARE(QDir(dir.filePath("src/aa10/18.1")).entryList(QDir::Files).size(), 11);
        QCOMPARE(QDir(dir.filePath("src/s10/17.1")).entryList(QDir::Files).size(), 15);
        QCOMPARE(QDir(dir.filePath("src/s10/18.0")).entryList(QDir::Files).size(), 10);
    }
}

void TestHdlArchives::sharedFilesAndRomImage()
{
    QZipReader quartus(Archive("vhdl_zevod.zip"));
    QZipReader vivado(Archive("vhdl_xilinx.zip"));
    int same = 0, differ = 0;
    QStringList differing;
    for (const QZipReader::FileInfo &info : vivado.fileInfoList()) {
        const QByteArray q = quartus.fileData(info.filePath);
        // A name that the Quartus archive lacks gives empty data and is not counted either way.
        if (q.isEmpty())
            continue;
        if (q == vivado.fileData(info.filePath)) {
            ++same;
        } else {
            ++differ;
            differing << info.filePath;
        }
    }
    QCOMPARE(same, 42);
    // Sorted so that the order of entries in the zip does not matter.
    differing.sort();
    QCOMPARE(differing, (QStringList{"gt_pkg_x.vhd", "pipe_std.vhd", "resync_pipe.vhd", "vdr_top_x.vhd", "vdr_wrapper_x.vhd"}));
    // The placeholder ROM image: 128 entries with the values 0 to 127.
    const QList<QByteArray> lines = vivado.fileData("ipir.coe").split('\n');
    QCOMPARE(lines.at(4), QByteArray("00000000,"));
    QCOMPARE(lines.at(4 + 127), QByteArray("01111111;"));
}

QTEST_GUILESS_MAIN(TestHdlArchives)
#include "tst_HdlArchives.moc"
