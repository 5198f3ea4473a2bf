// The work folders of the runs: each goes with its owner, and all of them at once when the program
// is told to end (after which none is made).

#include "foundation/files/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <memory>

namespace {

// A folder and a file inside the work folder, as a run leaves them.
bool Fill(const WorkFolder &folder)
{
    QDir dir(folder.Path());
    if (!dir.mkpath(QStringLiteral("quartus/db")))
        return false;
    QFile file(dir.filePath(QStringLiteral("quartus/db/top.map.done")));
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

QStringList TemporaryEntries()
{
    return QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

} // namespace

class TestWorkFolder : public QObject
{
    Q_OBJECT

private slots:
    void theOwnerRemovesItsFolder();
    // Last: after it, no work folder is made in this process.
    void removeAllRemovesEveryFolderAndMakesNoMore();
};

void TestWorkFolder::theOwnerRemovesItsFolder()
{
    auto folder = std::make_unique<WorkFolder>();
    QVERIFY(folder->IsValid());
    const QString path = folder->Path();
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    QVERIFY(Fill(*folder));
    QCOMPARE(WorkFolder::Paths(), QStringList{path});
    folder.reset();
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(WorkFolder::Paths().isEmpty());
}

void TestWorkFolder::removeAllRemovesEveryFolderAndMakesNoMore()
{
    const QStringList before = TemporaryEntries();
    auto first = std::make_unique<WorkFolder>();
    auto second = std::make_unique<WorkFolder>();
    QVERIFY(Fill(*first) && Fill(*second));
    QStringList paths{first->Path(), second->Path()};
    paths.sort();
    QCOMPARE(WorkFolder::Paths(), paths);

    QCOMPARE(WorkFolder::RemoveAll(), paths);
    for (const QString &path : paths)
        QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
    QVERIFY(WorkFolder::Paths().isEmpty());
    QVERIFY(!first->IsValid());

    // The program is ending: a run asking for a work folder now gets none, and nothing is left.
    WorkFolder late;
    QVERIFY(!late.IsValid());
    QVERIFY(WorkFolder::Paths().isEmpty());
    // The owners go afterwards without harm.
    first.reset();
    second.reset();
    QCOMPARE(TemporaryEntries(), before);
}

QTEST_GUILESS_MAIN(TestWorkFolder)
#include "tst_WorkFolder.moc"
