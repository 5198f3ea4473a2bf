// Extracting a firmware package: all of it or nothing. A write that fails partway leaves neither
// the folder nor the entries written before it, nor the folder the entries were gathered in.

#include "maintenance/PackageArchive.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <private/qzipwriter_p.h>

namespace {

using Entries = QList<QPair<QString, QByteArray>>;

// A name ending in a slash becomes a folder entry and its bytes are ignored. The path is returned
// so that the call can stand as the archive argument of Extract.
QString WriteZip(const QString &path, const Entries &entries)
{
    QZipWriter zip(path);
    zip.setCompressionPolicy(QZipWriter::AlwaysCompress);
    for (const auto &e : entries) {
        if (e.first.endsWith('/'))
            zip.addDirectory(e.first);
        else
            zip.addFile(e.first, e.second);
    }
    zip.close();
    return path;
}

} // namespace

class PackageArchiveTest : public QObject
{
    Q_OBJECT

private slots:
    void extract_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<bool>("targetThere"); // an empty folder waits for the files
        QTest::addColumn<QString>("error");     // empty: extracted

        // The folder has an entry of its own because extract() builds its expected tree from the
        // entries alone; a folder implied only by a file's path would be missing from it.
        const Entries good{{"index.xml", "<FirmwarePackage/>"}, {"images/", {}}, {"images/a.bin", "AAAA"}};
        QTest::newRow("new folder") << good << false << "";
        QTest::newRow("empty folder") << good << true << "";
        // 300 characters exceed the 255 that common file systems allow for one name. index.xml
        // comes first in each failing row, so there is an earlier entry to undo.
        QTest::newRow("name too long for the file system")
            << Entries{{"index.xml", "<x/>"}, {QString(300, 'n'), "x"}} << false << "cannot write " + QString(300, 'n') + ": File name too long";
        QTest::newRow("a file, then a folder of its name")
            << Entries{{"index.xml", "<x/>"}, {"a", "file"}, {"a/b", "under"}} << true << "cannot create the folder of a/b";
        QTest::newRow("a folder, then a file of its name")
            << Entries{{"index.xml", "<x/>"}, {"a/b", "under"}, {"a", "file"}} << false << "cannot write a: Is a directory";
    }
    void extract()
    {
        // The alias also keeps the comma between QPair's arguments out of the macro, which would
        // split the type there.
        QFETCH(Entries, entries);
        QFETCH(bool, targetThere);
        QFETCH(QString, error);
        QTemporaryDir parent;
        // The archive lives outside parent, so it shows up neither in the tree snapshots nor in
        // the listing beside the target.
        QTemporaryDir archives;
        const QString target = parent.filePath("firmware");
        if (targetThere)
            QVERIFY(QDir().mkdir(target));
        // Taken after the optional mkdir: when the target was there beforehand, a failure must
        // leave it standing, and empty.
        const QMap<QString, QByteArray> before = TestFiles::Tree(parent.path());

        PackageArchive archive;
        const bool ok = archive.Extract(WriteZip(archives.filePath("p.fu"), entries), target);
        // The text is compared before the result, so a mismatch shows the reason.
        QCOMPARE(archive.Error(), error);
        QCOMPARE(ok, error.isEmpty());
        if (!ok) {
            QCOMPARE(TestFiles::Tree(parent.path()), before);
            return;
        }
        QMap<QString, QByteArray> expected;
        // For example, images/ becomes the key images with the marker as its value, while
        // images/a.bin keeps its path and maps to AAAA.
        for (const auto &e : entries)
            expected.insert(e.first.endsWith('/') ? e.first.chopped(1) : e.first,
                            e.first.endsWith('/') ? QByteArray("<not a file>") : e.second);
        QCOMPARE(TestFiles::Tree(target), expected);
        // Nothing but the folder beside it.
        QCOMPARE(QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"firmware"});
    }

    // A folder that holds files already is not mixed with the package's.
    void folderWithFilesRefused()
    {
        QTemporaryDir parent;
        QTemporaryDir archives;
        const QString target = parent.filePath("firmware");
        QVERIFY(QDir().mkdir(target));
        QFile old(target + "/old.bin");
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        // Closing flushes the three bytes to the file before the snapshot is taken.
        old.close();
        const QMap<QString, QByteArray> before = TestFiles::Tree(parent.path());
        PackageArchive archive;
        QVERIFY(!archive.Extract(WriteZip(archives.filePath("p.fu"), {{"index.xml", "<x/>"}}), target));
        QCOMPARE(archive.Error(), target + " is not empty");
        QCOMPARE(TestFiles::Tree(parent.path()), before);
    }
};

QTEST_GUILESS_MAIN(PackageArchiveTest)
#include "tst_PackageArchive.moc"
