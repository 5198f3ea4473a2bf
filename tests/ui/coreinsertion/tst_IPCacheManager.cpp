// The IP cache manager on a fixture cache under the test's XDG_DATA_HOME: classifying paths, the
// information pane for a Quartus entry, an .edf entry and a RAM folder, and deleting items.

#include "foundation/app/AppRuntimeSettings.h"
#include "foundation/messages/VelMsgBox.h"
#include "insertion/base/IPCacheBounds.h"
#include "insertion/base/IPCacheFileInfo.h"
#include "support/TestFiles.h"
#include "support/ModalDialogs.h"
#include "ui/coreinsertion/run/IPCacheManagerDialog.h"
#include "ui/coreinsertion/run/RunInsertion.h"

#include <QDir>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeView>
#include <QtTest>

namespace {

struct Boxes
{
    QStringList texts;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    VelMsgBox::Presenter before;
    Boxes()
    {
        before = VelMsgBox::SetPresenter([this](VelMsgBox::Kind, QWidget *, const QString &, const QString &text,
                                                QMessageBox::StandardButtons, QMessageBox::StandardButton) {
            texts << text;
            return answer;
        });
    }
    ~Boxes() { VelMsgBox::SetPresenter(before); }
};

void Touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVERIFY(TestFiles::Write(path, "x"));
}

// The tree of the tests below, relative to the cache root.
const QStringList kFiles{
    "23.1/10AX048/ip_1.10.3/q-entry/vdr_top.qdb",
    "23.1/10AX048/ip_1.10.3/q-entry/vdr_top.xml",
    "23.1/10AX048/ip_1.10.3/x-entry/vdr_top.edf",
    "23.1/10AX048/ip_1.10.3/x-entry/vdr_top.xml",
    "23.1/10AX048/ip_1.10.3/x-entry/vdr_mem.edf",
    "23.1/10AX048/rams/local/ram_a.edn",
    "23.1/10AX048/rams/local/ram_b.edn",
    "23.1/10AX048/rams/local/ram_c.edn",
    "23.1/10AX048/rams/local/.ram_a.info",
    "23.1/10AX048/rams/local/notes.txt",
    "23.1/10AX048/other/file",
};

} // namespace

class tst_IPCacheManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void emptyCacheOpensEmpty();
    void parsePath_data();
    void parsePath();
    void paneForEntriesAndRams();
    void deeplyNestedInformationShowsNoStamps();
    void informationOnlyFromInsideTheCache_data();
    void informationOnlyFromInsideTheCache();
    void deleteSelected();
    void deleteCacheKeepsTheRoot();
    void deleteCacheEmptiesALinkedToolVersion();
    void deleteSelectedNeverLeavesTheCache_data();
    void deleteSelectedNeverLeavesTheCache();
    void deleteCacheNeverEmptiesAFolderThatHoldsTheRoot_data();
    void deleteCacheNeverEmptiesAFolderThatHoldsTheRoot();
    void pathsAreJudgedAsTheyResolve_data();
    void pathsAreJudgedAsTheyResolve();
    void pageButtonOpensIt();

private:
    QString m_root;
};

void tst_IPCacheManager::init()
{
    m_root = IPCacheManagerDialog::CacheRoot();
    // The suite's own home (tests/support/OwnTestHome.cpp): never the user's cache.
    QVERIFY2(m_root.startsWith(qEnvironmentVariable("VEL_TEST_TMP") + '/'), qPrintable(m_root));
    QDir(m_root).removeRecursively();
    QDir(m_root + "-old").removeRecursively();
}

void tst_IPCacheManager::emptyCacheOpensEmpty()
{
    IPCacheManagerDialog dialog;
    QVERIFY(QDir(m_root).exists());
    QCOMPARE(dialog.findChild<QTextBrowser *>("textBrowser")->toPlainText(), QString());
    QCOMPARE(dialog.windowTitle(), QString("IP Cache Manager"));
}

void tst_IPCacheManager::parsePath_data()
{
    QTest::addColumn<QString>("relative"); // below the root; "!" + path: an absolute path
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("fields"); // tool version|part|third
    QTest::newRow("outside") << "!/tmp/23.1" << -1 << "||";
    QTest::newRow("beside the root") << "!" + IPCacheManagerDialog::CacheRoot() + "x/23.1" << -1 << "||";
    QTest::newRow("tool version") << "23.1" << 0 << "23.1||";
    QTest::newRow("part") << "23.1/P" << 1 << "23.1|P|";
    QTest::newRow("ip folder") << "23.1/P/ip_1.10.3" << 2 << "23.1|P|ip_1.10.3";
    QTest::newRow("entry") << "23.1/P/ip_1.10.3/E" << 3 << "23.1|P|ip_1.10.3";
    QTest::newRow("in an entry") << "23.1/P/ip_1.10.3/E/vdr_top.qdb" << 4 << "23.1|P|ip_1.10.3";
    QTest::newRow("deep in an entry") << "23.1/P/ipx/E/a/b" << 4 << "23.1|P|ipx";
    QTest::newRow("rams") << "23.1/P/rams" << 5 << "23.1|P|rams";
    QTest::newRow("local") << "23.1/P/rams/local" << 6 << "23.1|P|rams";
    QTest::newRow("in local") << "23.1/P/rams/local/r.edn" << 7 << "23.1|P|rams";
    QTest::newRow("ptr") << "23.1/P/rams/ptr" << 8 << "23.1|P|rams";
    QTest::newRow("in ptr") << "23.1/P/rams/ptr/r.edn" << 9 << "23.1|P|rams";
    QTest::newRow("sfp") << "23.1/P/rams/sfp" << 10 << "23.1|P|rams";
    QTest::newRow("in sfp") << "23.1/P/rams/sfp/x/y" << 11 << "23.1|P|rams";
    QTest::newRow("other kind") << "23.1/P/rams/Local" << -1 << "23.1|P|rams";
    QTest::newRow("other third") << "23.1/P/IP_1" << -1 << "23.1|P|IP_1";
}

void tst_IPCacheManager::parsePath()
{
    QFETCH(QString, relative);
    QFETCH(int, level);
    QFETCH(QString, fields);
    IPCacheManagerDialog dialog;
    const QString path = relative.startsWith('!') ? relative.mid(1) : m_root + "/" + relative;
    const IPCachePath &parsed = dialog.ParsePath(path);
    QCOMPARE(parsed.level, level);
    QCOMPARE(QStringList({parsed.toolVersion, parsed.part, parsed.third}).join('|'), fields);
}

void tst_IPCacheManager::paneForEntriesAndRams()
{
    for (const QString &file : kFiles)
        Touch(m_root + "/" + file);
    AppRuntimeSettings::instance()->setValue("Project/FilePath", "/work/p.vpj");
    IPCacheFileInfo::StampCreation(m_root + "/23.1/10AX048/ip_1.10.3/q-entry");
    IPCacheFileInfo::StampCreation(m_root + "/23.1/10AX048/ip_1.10.3/x-entry/vdr_top.edf");
    IPCacheFileInfo::StampAccess(m_root + "/23.1/10AX048/ip_1.10.3/x-entry/vdr_top.edf");

    IPCacheManagerDialog dialog;
    auto *tree = dialog.findChild<QTreeView *>("dir_treeView");
    auto *pane = dialog.findChild<QTextBrowser *>("textBrowser");
    const auto show = [&](const QString &relative) -> QString {
        const QModelIndex index = dialog.Model()->index(m_root + "/" + relative);
        if (!index.isValid())
            return "<no such item: " + relative + ">";
        tree->setCurrentIndex(index);
        return pane->toPlainText();
    };
    const QString today = QDate::currentDate().toString("ddd MMMM d yy");
    // The cache of this edition holds the cores Quartus built for the edition's parts.
    const QString head = "<p><strong>Quartus Version</strong></p><p style=\"margin-left: 30px;\">The target Quartus "
                         "version 23.1</p><p><strong>Zevod Part</strong></p><p style=\"margin-left: 30px;\">The target "
                         "Zevod part is 10AX048</p><p><strong>IP Folder</strong></p><p style=\"margin-left: 30px;\">This "
                         "folder contains generated VELDRIX IPs.</p><p><strong>VELDRIX IP Information</strong></p>"
                         "<p style=\"margin-left: 30px;\">Creation</p><p style=\"margin-left: 60px;\">Project : /work/p.vpj</p>"
                         "<p style=\"margin-left: 60px;\">Date : %1</p>";

    // A Quartus entry: the information file beside the entry folder.
    show("23.1/10AX048/ip_1.10.3/q-entry");
    QVERIFY(dialog.PaneHtml().startsWith(head.arg(today)));
    QVERIFY(dialog.PaneHtml().endsWith("<p style=\"margin-left: 30px;\">Access</p><p style=\"margin-left: 60px;\">Project : "
                                       "-</p><p style=\"margin-left: 60px;\">Date : -</p><p style=\"margin-left: "
                                       "60px;\">Time : -</p>"));
    // An entry with an .edf netlist: that netlist's stamps, both present.
    show("23.1/10AX048/ip_1.10.3/x-entry");
    QVERIFY(dialog.PaneHtml().startsWith(head.arg(today)));
    QVERIFY(!dialog.PaneHtml().contains("Project : -"));
    QCOMPARE(dialog.ParsePath(m_root + "/23.1/10AX048/ip_1.10.3/x-entry/vdr_top.edf").level, 4);

    QVERIFY(show("23.1/10AX048/rams/local").contains("RAM count : 3"));
    QVERIFY(show("23.1/10AX048/rams/local").contains("Local RAM Information"));
    QCOMPARE(show("23.1/10AX048/other"), QString("Invalid Cache Path"));
    QVERIFY(show("23.1").startsWith("Quartus Version\nThe target Quartus version 23.1"));
    QVERIFY(!show("23.1").contains("Zevod Part"));

    show("23.1/10AX048/ip_1.10.3/x-entry");
    tree->expandAll();
    dialog.resize(900, 450);
    dialog.show();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QString folder = QStringLiteral(VEL_BINARY_DIR "/grabs");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(dialog.grab().save(folder + "/ip_cache_manager.png"));
}

// An information file nested far deeper than any the cache writes is refused unread: the pane
// shows the entry without stamps.
void tst_IPCacheManager::deeplyNestedInformationShowsNoStamps()
{
    Touch(m_root + "/23.1/10AX048/ip_1.10.3/q-entry/vdr_top.qdb");
    const int levels = 30000;
    QVERIFY(TestFiles::Write(m_root + "/23.1/10AX048/ip_1.10.3/.q-entry.info",
                             "<FileInfo>" + QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels) +
                                 "</FileInfo>"));
    IPCacheManagerDialog dialog;
    const QModelIndex index = dialog.Model()->index(m_root + "/23.1/10AX048/ip_1.10.3/q-entry");
    QVERIFY(index.isValid());
    dialog.findChild<QTreeView *>("dir_treeView")->setCurrentIndex(index);
    const QString pane = dialog.findChild<QTextBrowser *>("textBrowser")->toPlainText();
    QVERIFY2(pane.endsWith("Creation\nProject : -\nDate : -\nTime : -\nAccess\nProject : -\nDate : -\nTime : -"),
             qPrintable(pane));
}

void tst_IPCacheManager::informationOnlyFromInsideTheCache_data()
{
    QTest::addColumn<bool>("linkedVersion"); // the tool-version folder moved to another disk and linked back
    QTest::addColumn<QString>("info");       // where the entry's information file is moved to and linked from:
                                             // "" nowhere; outside; beside (a folder beside the cache, or the
                                             // linked tool version, whose name begins with its name); cache
    QTest::addColumn<bool>("shown");
    QTest::newRow("tool version on another disk") << true << "" << true;
    QTest::newRow("information linked within the cache") << false << "cache" << true;
    QTest::newRow("information linked outside") << false << "outside" << false;
    QTest::newRow("information linked beside the cache") << false << "beside" << false;
    QTest::newRow("tool version on another disk, information linked beside it") << true << "beside" << false;
}

// The pane shows the stamps of an information file that lies in the cache as it resolves (a tool
// version the user keeps on another disk included), and none of one that a link leads to outside.
void tst_IPCacheManager::informationOnlyFromInsideTheCache()
{
    QFETCH(bool, linkedVersion);
    QFETCH(QString, info);
    QFETCH(bool, shown);
    Touch(m_root + "/23.1/10AX048/ip_1.10.3/q-entry/vdr_top.qdb");
    AppRuntimeSettings::instance()->setValue("Project/FilePath", "/work/p.vpj");
    IPCacheFileInfo::StampCreation(m_root + "/23.1/10AX048/ip_1.10.3/q-entry");
    QTemporaryDir disk;
    QVERIFY(disk.isValid());
    const QString version = disk.filePath("23.1");
    if (linkedVersion) {
        QVERIFY(QFile::rename(m_root + "/23.1", version));
        QVERIFY(QFile::link(version, m_root + "/23.1"));
    }
    const QString infoFile = m_root + "/23.1/10AX048/ip_1.10.3/.q-entry.info";
    QVERIFY(QFile::exists(infoFile));
    QTemporaryDir outside;
    const QMap<QString, QString> folders{{"outside", outside.path()},
                                         {"beside", (linkedVersion ? version : m_root) + "-old"},
                                         {"cache", m_root + "/kept"}};
    if (!info.isEmpty()) {
        const QString moved = folders.value(info) + "/q-entry.info";
        QVERIFY(QDir().mkpath(folders.value(info)));
        QVERIFY(QFile::rename(infoFile, moved));
        QVERIFY(QFile::link(moved, infoFile));
    }

    IPCacheManagerDialog dialog;
    const QModelIndex index = dialog.Model()->index(m_root + "/23.1/10AX048/ip_1.10.3/q-entry");
    QVERIFY(index.isValid());
    dialog.findChild<QTreeView *>("dir_treeView")->setCurrentIndex(index);
    const QString pane = dialog.findChild<QTextBrowser *>("textBrowser")->toPlainText();
    QVERIFY2(pane.contains("Creation\nProject : /work/p.vpj") == shown, qPrintable(pane));
}

void tst_IPCacheManager::deleteSelected()
{
    for (const QString &file : kFiles)
        Touch(m_root + "/" + file);
    // A link in the cache to a folder outside it: deleting it leaves the folder it points to.
    const QString outside = QDir(m_root).absoluteFilePath("../../outside");
    Touch(outside + "/keep");
    QVERIFY(QFile::link(outside, m_root + "/23.1/10AX048/ip_1.10.3/linked"));

    Boxes boxes;
    IPCacheManagerDialog dialog;
    auto *tree = dialog.findChild<QTreeView *>("dir_treeView");
    const auto select = [&](const QStringList &relatives) {
        tree->selectionModel()->clearSelection();
        for (const QString &r : relatives)
            tree->selectionModel()->select(dialog.Model()->index(m_root + "/" + r),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return tree->selectionModel()->selectedRows().size() == relatives.size();
    };
    auto *button = dialog.findChild<QPushButton *>("deleteSelected_pushButton");

    // Nothing selected: still asked; Yes deletes nothing.
    tree->selectionModel()->clearSelection();
    button->click();
    QVERIFY(QDir(m_root + "/23.1").exists());
    QCOMPARE(boxes.texts.last(), QString("Are you sure you want to delete following items:\n\n\n"));

    // Two netlists of one entry: the entry goes once. (Files other than netlists are shown
    // disabled and cannot be selected.)
    QVERIFY(select({"23.1/10AX048/ip_1.10.3/x-entry/vdr_top.edf", "23.1/10AX048/ip_1.10.3/x-entry/vdr_mem.edf"}));
    boxes.answer = QMessageBox::No;
    button->click();
    QVERIFY(QDir(m_root + "/23.1/10AX048/ip_1.10.3/x-entry").exists());
    QCOMPARE(boxes.texts.last(), QString("Are you sure you want to delete following items:\n\n"
                                         "23.1/10AX048/ip_1.10.3/x-entry/vdr_top.edf\n"
                                         "23.1/10AX048/ip_1.10.3/x-entry/vdr_mem.edf\n\n"));
    boxes.answer = QMessageBox::Yes;
    button->click();
    QVERIFY(!QDir(m_root + "/23.1/10AX048/ip_1.10.3/x-entry").exists());
    QVERIFY(QFile::exists(m_root + "/23.1/10AX048/ip_1.10.3/q-entry/vdr_top.qdb"));

    // A RAM netlist: it and its information file, nothing else.
    QVERIFY(select({"23.1/10AX048/rams/local/ram_a.edn"}));
    button->click();
    QVERIFY(!QFile::exists(m_root + "/23.1/10AX048/rams/local/ram_a.edn"));
    QVERIFY(!QFile::exists(m_root + "/23.1/10AX048/rams/local/.ram_a.info"));
    QVERIFY(QFile::exists(m_root + "/23.1/10AX048/rams/local/ram_b.edn"));
    QVERIFY(QFile::exists(m_root + "/23.1/10AX048/rams/local/notes.txt"));

    QVERIFY(select({"23.1/10AX048/ip_1.10.3/linked"}));
    button->click();
    QVERIFY(!QFileInfo(m_root + "/23.1/10AX048/ip_1.10.3/linked").isSymLink());
    QCOMPARE(TestFiles::Read(outside + "/keep"), QByteArray("x"));
}

void tst_IPCacheManager::deleteCacheKeepsTheRoot()
{
    for (const QString &file : kFiles)
        Touch(m_root + "/" + file);
    Touch(m_root + "/readme.txt");
    Boxes boxes;
    IPCacheManagerDialog dialog;
    boxes.answer = QMessageBox::No;
    dialog.findChild<QPushButton *>("deleteCache_pushButton")->click();
    QVERIFY(QDir(m_root + "/23.1").exists());
    QCOMPARE(boxes.texts.last(), QString("Are you sure you want to completely delete the IP cache?"));
    // Boxes off answer Yes at once.
    VelMsgBox::SetShowDialogs(false);
    dialog.findChild<QPushButton *>("deleteCache_pushButton")->click();
    VelMsgBox::SetShowDialogs(true);
    QVERIFY(!QDir(m_root + "/23.1").exists());
    QVERIFY(QFile::exists(m_root + "/readme.txt"));
    QVERIFY(QDir(m_root).exists());
}

// A tool version the user keeps on another disk is part of the cache: deleting the cache deletes
// what it holds there, but not the folder and the link to it (the next cores go there again), nor
// anything a link inside it leads to.
void tst_IPCacheManager::deleteCacheEmptiesALinkedToolVersion()
{
    for (const QString &file : kFiles)
        Touch(m_root + "/" + file);
    QTemporaryDir disk;
    QVERIFY(disk.isValid());
    const QString version = disk.filePath("24.1");
    Touch(version + "/P/ip_1.10.3/e/vdr_top.edf");
    Touch(version + "/P/rams/local/.ram.info");
    Touch(disk.filePath("kept/keep"));
    QVERIFY(QFile::link(disk.filePath("kept"), version + "/P/ip_1.10.3/e/linked"));
    QVERIFY(QFile::link(version, m_root + "/24.1"));

    IPCacheManagerDialog dialog;
    VelMsgBox::SetShowDialogs(false);
    dialog.findChild<QPushButton *>("deleteCache_pushButton")->click();
    VelMsgBox::SetShowDialogs(true);
    QVERIFY(!QDir(m_root + "/23.1").exists());
    QVERIFY(QFileInfo(m_root + "/24.1").isSymLink());
    QVERIFY(QDir(version).exists());
    QCOMPARE(QDir(version).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(TestFiles::Read(disk.filePath("kept/keep")), QByteArray("x"));
}

void tst_IPCacheManager::deleteSelectedNeverLeavesTheCache_data()
{
    QTest::addColumn<QString>("selected"); // below the root
    QTest::addColumn<QString>("removed");  // what goes, below the root; empty: nothing
    QTest::addColumn<QString>("kept");     // what the user is told was left, below the root; empty: no box
    QTest::newRow("a netlist below a part folder linked elsewhere")
        << "23.1/LP/ip_1.10.3/e/vdr_top.edf" << "" << "23.1/LP/ip_1.10.3/e";
    QTest::newRow("an entry below an IP folder linked elsewhere") << "23.1/10AX048/ip_9.9.9/e" << ""
                                                                  << "23.1/10AX048/ip_9.9.9/e";
    QTest::newRow("a RAM netlist below a part folder linked elsewhere") << "23.1/LP/rams/local/r.edn" << ""
                                                                        << "23.1/LP/rams/local/r.edn";
    QTest::newRow("the linked part folder itself") << "23.1/LP" << "23.1/LP" << "";
    QTest::newRow("the linked IP folder itself") << "23.1/10AX048/ip_9.9.9" << "23.1/10AX048/ip_9.9.9" << "";
    QTest::newRow("an entry of a tool version kept on another disk") << "24.1/P/ip_1.10.3/e/vdr_top.edf"
                                                                     << "24.1/P/ip_1.10.3/e" << "";
}

// A part or IP folder the user linked to a folder outside the cache is not the cache: deleting an
// item below it removes nothing there and says so; the link itself goes as a link. A tool version
// kept on another disk is the cache, and its items go.
void tst_IPCacheManager::deleteSelectedNeverLeavesTheCache()
{
    QFETCH(QString, selected);
    QFETCH(QString, removed);
    QFETCH(QString, kept);
    for (const QString &file : kFiles)
        Touch(m_root + "/" + file);
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    for (const char *file : {"P/ip_1.10.3/e/vdr_top.edf", "P/ip_1.10.3/e/vdr_top.xml", "P/rams/local/r.edn",
                             "P/rams/local/.r.info", "ip/e/vdr_top.edf", "24.1/P/ip_1.10.3/e/vdr_top.edf"})
        Touch(elsewhere.filePath(file));
    QVERIFY(QFile::link(elsewhere.filePath("P"), m_root + "/23.1/LP"));
    QVERIFY(QFile::link(elsewhere.filePath("ip"), m_root + "/23.1/10AX048/ip_9.9.9"));
    QVERIFY(QFile::link(elsewhere.filePath("24.1"), m_root + "/24.1"));
    QMap<QString, QByteArray> expected = TestFiles::Tree(elsewhere.path());
    if (removed.startsWith("24.1/")) {
        for (const QString &file : expected.keys()) {
            if (file.startsWith(removed + '/') || file == removed)
                expected.remove(file);
        }
    }

    Boxes boxes;
    IPCacheManagerDialog dialog;
    auto *view = dialog.findChild<QTreeView *>("dir_treeView");
    const QModelIndex index = dialog.Model()->index(m_root + "/" + selected);
    QVERIFY2(index.isValid(), qPrintable(selected));
    view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    dialog.findChild<QPushButton *>("deleteSelected_pushButton")->click();

    // Nothing outside the cache went, but what lies in the tool version kept on another disk.
    QCOMPARE(TestFiles::Tree(elsewhere.path()), expected);
    const QFileInfo after(m_root + "/" + (removed.isEmpty() ? selected : removed));
    QCOMPARE(after.exists() || after.isSymLink(), removed.isEmpty());
    QVERIFY(QFileInfo(m_root + "/24.1").isSymLink());
    QVERIFY(QFileInfo::exists(m_root + "/23.1/10AX048/ip_1.10.3/q-entry/vdr_top.qdb"));
    if (kept.isEmpty()) {
        QCOMPARE(boxes.texts.size(), 1);
    } else {
        QCOMPARE(boxes.texts.size(), 2);
        QCOMPARE(boxes.texts.last(), QStringLiteral("These items lie outside the IP cache, where a link in it leads; they "
                                                    "were not deleted:\n\n%1\n\nDelete the link to take them out of the "
                                                    "cache.")
                                         .arg(m_root + "/" + kept));
    }
}

void tst_IPCacheManager::deleteCacheNeverEmptiesAFolderThatHoldsTheRoot_data()
{
    QTest::addColumn<QString>("target"); // of a link in the root, relative to the root
    QTest::newRow("the root's parent") << "..";
    QTest::newRow("the folder above that") << "../..";
    QTest::newRow("the root itself") << ".";
}

// A link in the root to a folder that holds the root (made by hand, or by a tool that took the
// data folder for a version) is no tool version kept elsewhere: deleting the cache removes the
// link as a link and leaves what lies beside the root.
void tst_IPCacheManager::deleteCacheNeverEmptiesAFolderThatHoldsTheRoot()
{
    QFETCH(QString, target);
    for (const QString &file : kFiles)
        Touch(m_root + "/" + file);
    const QString beside = QDir::cleanPath(m_root + "/../beside/keep");
    const QString above = QDir::cleanPath(m_root + "/../../above/keep");
    for (const QString &file : {beside, above}) {
        // Only ever in the suite's own home.
        QVERIFY2(file.startsWith(qEnvironmentVariable("VEL_TEST_TMP") + '/'), qPrintable(file));
        Touch(file);
    }
    QVERIFY(QFile::link(QDir::cleanPath(m_root + "/" + target), m_root + "/up"));
    IPCacheManagerDialog dialog;
    VelMsgBox::SetShowDialogs(false);
    dialog.findChild<QPushButton *>("deleteCache_pushButton")->click();
    VelMsgBox::SetShowDialogs(true);
    QCOMPARE(TestFiles::Read(beside), QByteArray("x"));
    QCOMPARE(TestFiles::Read(above), QByteArray("x"));
    QVERIFY(QDir(m_root).exists());
    QVERIFY(!QFileInfo(m_root + "/up").isSymLink());
    QVERIFY(!QDir(m_root + "/23.1").exists());
    QDir(QDir::cleanPath(m_root + "/../beside")).removeRecursively();
    QDir(QDir::cleanPath(m_root + "/../../above")).removeRecursively();
}

void tst_IPCacheManager::pathsAreJudgedAsTheyResolve_data()
{
    QTest::addColumn<QString>("path");  // below the root; "out" leads outside, "in" to an entry of the cache,
                                        // "gone" nowhere
    QTest::addColumn<bool>("outside");   // IPCacheBounds::LeadsOutside
    QTest::addColumn<bool>("removable"); // IPCacheBounds::RemovalStaysInside
    QTest::newRow("\"..\" after a link out of the cache, a name not there yet") << "23.1/out/../x" << true << false;
    QTest::newRow("\"..\" after a link out of the cache, a folder that is there") << "23.1/out/.." << true << false;
    QTest::newRow("\"..\" after a link within the cache, a name not there yet")
        << "23.1/in/../../../../x" << false << true;
    QTest::newRow("a name not there yet below a link out") << "23.1/out/x/y" << true << false;
    QTest::newRow("a name not there yet in the cache") << "23.1/x/y" << false << true;
    QTest::newRow("the link out itself") << "23.1/out" << true << true;
    QTest::newRow("a dangling link on the way") << "23.1/gone/x" << true << false;
    QTest::newRow("the dangling link itself") << "23.1/gone" << true << true;
    QTest::newRow("\"..\" as the last name") << "23.1/P/.." << false << false;
    QTest::newRow("the root") << "" << false << false;
}

// The cache's bounds take a path as the file system resolves it: a ".." after a link steps up
// from where the link leads, whether or not the rest is there yet.
void tst_IPCacheManager::pathsAreJudgedAsTheyResolve()
{
    QFETCH(QString, path);
    QFETCH(bool, outside);
    QFETCH(bool, removable);
    Touch(m_root + "/23.1/P/ip_1.10.3/e/vdr_top.edf");
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    QVERIFY(QDir().mkpath(elsewhere.filePath("a/P")));
    QVERIFY(QFile::link(elsewhere.filePath("a/P"), m_root + "/23.1/out"));
    QVERIFY(QFile::link(m_root + "/23.1/P/ip_1.10.3/e", m_root + "/23.1/in"));
    QVERIFY(QFile::link(elsewhere.filePath("nothing"), m_root + "/23.1/gone"));
    const QString full = path.isEmpty() ? m_root : m_root + "/" + path;
    const IPCacheBounds bounds = IPCacheBounds::WithAllVersions(m_root);
    QCOMPARE(bounds.LeadsOutside(full), outside);
    QCOMPARE(bounds.RemovalStaysInside(full), removable);
}

void tst_IPCacheManager::pageButtonOpensIt()
{
    RunInsertion page;
    QString title;
    ModalDialogs::WhenModal([&](QWidget *dialog) {
        title = dialog->windowTitle();
        QCOMPARE(dialog->parentWidget(), &page);
        dialog->findChild<QPushButton *>("close_pushButton")->click();
    });
    page.findChild<QPushButton *>("manageCache_pushButton")->click();
    QCOMPARE(title, QString("IP Cache Manager"));
}

QTEST_MAIN(tst_IPCacheManager)
#include "tst_IPCacheManager.moc"
