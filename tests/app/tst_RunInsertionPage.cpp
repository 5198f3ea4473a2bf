// The run-insertion page as a user meets it in the real main window: the Run Insertion step shows
// it, its fields reach the project record, the settings file and the saved project.

#include "app/CoreInsertion.h"
#include "app/MainWindow.h"
#include "foundation/app/AppArguments.h"
#include "foundation/app/AppPersistentSettings.h"
#include "project/CfgDB.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBRunInsertion.h"
#include "support/BoxRecorder.h"
#include "support/ModalDialogs.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "ui/coreinsertion/run/InsertionProgress.h"
#include "ui/coreinsertion/run/RunInsertion.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Drives one MainWindow from project creation to saving, then reads the saved file back through a
// separate CfgDB. The steps build on each other: the dialog creates the project, the CoreInsertion
// host shows its page, and edits there are checked first in the live CfgDBRunInsertion record and
// finally in the reloaded one. Expectations that depend on the project's flow are computed from
// it, so the test holds for flow 1 and for others.
class TestRunInsertionPage : public QObject
{
    Q_OBJECT

private slots:
    void settingsReachTheSavedProject();
};

void TestRunInsertionPage::settingsReachTheSavedProject()
{
    QTemporaryDir folder;
    BoxRecorder boxes;
    AppPersistentSettings().clear();
    // The window gets a pointer to this object; declared first, it is destroyed after the window.
    AppArguments noArguments{QStringList{"VeldrixDashboard"}};
    MainWindow window;
    window.SetCommandLine(&noArguments);
    QVERIFY(QTest::qWaitFor([&] { return window.isVisible(); }, Waits::ReplyMs));
    window.resize(1280, 1000);
    // The handler must be in place before the action is triggered, because the project file is
    // compared as soon as trigger() returns.
    ModalDialogs::WhenModal([&](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("projecName_lineEdit")->setText("run");
        dialog->findChild<QLineEdit *>("createIn_lineEdit")->setText(folder.path());
        dialog->findChild<QPushButton *>("create_pushButton")->click();
    });
    window.findChild<QAction *>("action_New_Project")->trigger();
    const QString file = folder.filePath("run.vpj");
    QCOMPARE(window.ProjectFile(), file);

    auto *host = window.findChild<CoreInsertion *>();
    QVERIFY(host);
    QTest::mouseClick(host->RunInsertionButton(), Qt::LeftButton);
    RunInsertion *page = host->RunInsertionPage();
    QVERIFY(page->isVisible());
    QCOMPARE(page->findChild<QLabel *>("vivadoInstallationFolder_label")->text(), QString("Quartus installation folder"));
    const int flow = window.Project()->Flow();
    QCOMPARE(page->InsertButton()->text(), flow == 1 ? QString("Generate VELDRIX IP    ") : QString("Insert VELDRIX IP    "));
    QCOMPARE(page->findChild<QLineEdit *>("outputFolder_lineEdit")->isVisible(), flow == 1);
    QCOMPARE(page->Progress()->RowCount(), flow == 1 ? 6 : 8);

    // Typing a folder that does not exist stores nothing; an existing one is stored and saved.
    auto *tool = page->findChild<QLineEdit *>("vivadoInstallationFolder_lineEdit");
    tool->clear();
    QTest::keyClicks(tool, folder.path() + "/nope");
    CfgDBRunInsertion *run = window.Project()->CoreInsertion()->RunInsertion();
    // Keys arrive one at a time, so the text passes through the existing folder before "/nope" is
    // added. That prefix may be stored, hence only the full missing path is ruled out.
    QVERIFY(run->EdaToolPath() != folder.path() + "/nope");
    tool->clear();
    QTest::keyClicks(tool, folder.path());
    QCOMPARE(run->EdaToolPath(), folder.path());
    QCOMPARE(AppPersistentSettings().value("Quartus/Path").toString(), folder.path());
    // Looks in the file itself, since a value read through the settings object could still come
    // from memory.
    QVERIFY(TestFiles::Read(AppPersistentSettings().fileName()).contains("[Quartus]"));

    auto *name = page->findChild<QLineEdit *>("veldrixIpInstanceName_lineEdit");
    name->clear();
    QTest::keyClicks(name, "u_debug");
    page->SetOutputFolder("export/core");
    auto *cache = page->findChild<QCheckBox *>("useIpCache_checkBox");
    const bool cacheBefore = cache->isChecked();
    // Clicks near the left edge, on the box; the default click position is the widget's centre,
    // which can lie beyond a short label.
    QTest::mouseClick(cache, Qt::LeftButton, Qt::NoModifier, QPoint(4, cache->height() / 2));
    QCOMPARE(run->UseCache(), !cacheBefore);

    window.findChild<QAction *>("action_Save_Project")->trigger();
    // A fresh record filled from disk, so the window's live values cannot satisfy these checks.
    CfgDB saved;
    QCOMPARE(saved.ReadProjectFile(file, true), 0u);
    const CfgDBRunInsertion *back = saved.CoreInsertion()->RunInsertion();
    QCOMPARE(back->IpInstanceName(), QString("u_debug"));
    QCOMPARE(back->OutputFolder(), QString("export/core"));
    QCOMPARE(back->UseCache(), !cacheBefore);
    QCOMPARE(back->EdaToolPath(), folder.path());
}

QTEST_MAIN(TestRunInsertionPage)
#include "tst_RunInsertionPage.moc"
