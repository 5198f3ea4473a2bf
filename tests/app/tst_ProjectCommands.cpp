/*
 * Drives a real main window through creating, opening, saving and closing project files, by menu,
 * tool bar, script command and command line, and checks what reaches the disk, the title, the log
 * and the settings. Before a test, init() makes an empty folder, a box recorder and cleared
 * settings; a test that needs stored answers writes them before it makes its window. Handlers for
 * modal dialogs are armed before the action that opens the dialog. The failure tests take a
 * picture of the files and the window first and compare it after the refused command; several then
 * remove the obstacle and save again.
 */
#include "app/LogWindow.h"
#include "app/MainWindow.h"
#include "app/RecentCfgFileDialog.h"
#include "app/script/chMain.h"
#include "foundation/widgets/ClickableLabel.h"
#include "foundation/app/AppArguments.h"
#include "foundation/app/AppPersistentSettings.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "foundation/messages/VelMsgBox.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBRunInsertion.h"
#include "project/NewProjectDialog.h"
#include "script/QtclConsole.h"
#include "script/TclConsoleWidget.h"
#include "support/ModalDialogs.h"
#include "support/ScriptRows.h"
#include "support/BoxRecorder.h"
#include "support/SystemCallFaults.h"
#include "support/TestFiles.h"
#include "support/Waits.h"

#include <QAction>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QFileDialog>
#include <QSignalSpy>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#include <unistd.h>

namespace {

// Reads the run-time settings, where the window keeps the open project's name and paths. An absent
// key reads as an empty string, so a comparison with QString() cannot tell an emptied key from a
// missing one.
QString Store(const char *key)
{
    return AppRuntimeSettings::instance()->value(QLatin1String(key)).toString();
}

// Splits the log as the view shows it, not the log file. A message with a line break becomes two
// entries, and contains() on the result matches whole lines, so a test looks for a two-line error
// by one line at a time.
QStringList LogLines(MainWindow &window)
{
    return window.Log()->TextView()->toPlainText().split('\n');
}

// What the window holds and shows of the open project, one line each: to compare after a command
// that must leave it as it was.
QStringList ProjectAsShown(MainWindow &window)
{
    const CfgDBRunInsertion *run = window.Project()->CoreInsertion()->RunInsertion();
    // The labels tell which item differs when a comparison fails, and the hash keeps the file's
    // content to one short line. Of the log only the file name is listed, since a refused command
    // may add error lines to its text. A project must be open, as its file is read here.
    return {"file " + window.ProjectFile(),
            "title " + window.windowTitle(),
            "log " + window.Log()->LogFileName(),
            "stored " + QStringList{Store("Project/Name"), Store("Project/Path"), Store("Project/FilePath")}.join('|'),
            "folder " + QDir::currentPath(),
            QStringLiteral("unsaved changes %1").arg(window.ProjectFileChanged()),
            QStringLiteral("DRC check %1").arg(run->AllowDrcCheck()),
            "content " + QCryptographicHash::hash(TestFiles::Read(window.ProjectFile()), QCryptographicHash::Sha1).toHex()};
}

QString SettingsFile()
{
    // The run has to set XDG_CONFIG_HOME. Without it the path would start at the root, and the
    // python reader below, which passes over a file that is missing, would report an empty list.
    return qEnvironmentVariable("XDG_CONFIG_HOME") + "/Orvane/VELDRIX Dashboard.conf";
}

// The recent list as python3's configparser reads the settings file.
QStringList RecentListFromIni()
{
    // Another program reads the file, so the check sees what lies on the disk and not a value
    // still held in memory. Interpolation is off to keep percent signs as they are, and
    // optionxform=str keeps the capital letter of keys such as File_a, which configparser would
    // turn to lower case.
    QProcess python;
    python.start("python3",
                 {"-c",
                  "import configparser,sys\n"
                  "c=configparser.ConfigParser(interpolation=None)\n"
                  "c.optionxform=str\n"
                  "c.read(sys.argv[1])\n"
                  "s=c['RecentCfgFiles'] if c.has_section('RecentCfgFiles') else {}\n"
                  "print('\\n'.join(k+'='+s[k] for k in s))\n",
                  SettingsFile()});
    // A reader that hangs must not look like an empty recent list: the marker text makes the
    // caller's comparison fail with a message that tells why.
    if (!python.waitForFinished(30000))
        return {"<python did not finish>"};
    // With no entries python still prints one line break. Trimming and skipping empty parts turn
    // that into an empty list, which projectFromTheCommandLine() compares with.
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed().split('\n',
                                                                             Qt::SkipEmptyParts);
}

// Writes below the folder fail from now on as a row's fault says: "disk full" (nothing more fits)
// or "sync fails" (the data written cannot be synced to the disk).
void Fail(const QString &folder, const QString &fault)
{
    // The error codes decide the words the tests expect later: ENOSPC reads "No space left on
    // device" and EIO "Input/output error". Whatever is not "disk full" takes the sync branch, so
    // a new fault name needs its own branch here.
    if (fault == "disk full")
        SystemCallFaults::LimitWrites(folder, 0, ENOSPC);
    else
        SystemCallFaults::FailSync(folder, EIO);
}

// A project file of this edition.
void WriteProject(const QString &path, int flow = 1)
{
    // A failed write marks the test as failed but leaves just this helper; the caller goes on.
    // Flow 1 is the RTL flow and 0 the netlist flow, so a test can give two projects different
    // flows and see which one is open.
    QVERIFY(TestFiles::Write(
        path, QStringLiteral("<Cfg VendorName=\"Zevod\" Flow=\"%1\"/>").arg(flow).toUtf8()));
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and again around each data row, so
// rows share no window, folder or stored settings. A slot whose name ends in _data fills the table
// for the slot of the same name without the ending.
class TestProjectCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void newSaveCloseOpenRecent();
    void newOntoAnOpenProjectAsksAndKeepsIt();
    void recentListKeepsSixteen();
    void deletedRecentFileLeavesTheDialogOnly();
    void noRecentFiles();
    void saveAppendsTheExtension_data();
    void saveAppendsTheExtension();
    void aSaveWithoutAFileNobodySees();
    void createProjectFlow_data();
    void createProjectFlow();
    void createProjectReportsAFailedSave();
    void failedOpenKeepsTheOpenProject_data();
    void failedOpenKeepsTheOpenProject();
    void confirmClose_data();
    void confirmClose();
    void failedSaveRefusesTheClose();
    void scriptNewOrOpenAsksAboutUnsavedChanges_data();
    void scriptNewOrOpenAsksAboutUnsavedChanges();
    void aFailedSaveAsChangesNothing_data();
    void aFailedSaveAsChangesNothing();
    void newProjectLeavesTheOpenOneUntilItIsMade_data();
    void newProjectLeavesTheOpenOneUntilItIsMade();
    void aFamilyNoPageOffersIsSaidAndKept();
    void aSaveThatFailsKeepsTheFile_data();
    void aSaveThatFailsKeepsTheFile();
    void theLongestNamesAreSavedAgainWithTheirLog_data();
    void theLongestNamesAreSavedAgainWithTheirLog();
    void aNewProjectThatCannotBeWrittenOpensNothing_data();
    void aNewProjectThatCannotBeWrittenOpensNothing();
    void exitInTheWindowAsksAboutUnsavedChanges_data();
    void exitInTheWindowAsksAboutUnsavedChanges();
    void projectFromTheCommandLine();
    void shortcutInstaller();

private:
    MainWindow *NewWindow();

    // The window is handed the address of this object, so it has to outlive the window. As it is
    // declared before m_window, it is also destroyed after it.
    AppArguments m_noArguments{QStringList{"VeldrixDashboard"}};
    // A new folder for each test or row, deleted with its content when the pointer is reset.
    QScopedPointer<QTemporaryDir> m_folder;
    // Stands in for the real message boxes and keeps what they would have said. A test can compare
    // the recorded title and text, or check that the list is empty to show that no box came up.
    QScopedPointer<BoxRecorder> m_boxes;
    QScopedPointer<MainWindow> m_window;
};

void TestProjectCommands::init()
{
    m_folder.reset(new QTemporaryDir);
    m_boxes.reset(new BoxRecorder);
    {
        // Without this, a recent list or a stored OnClose answer from an earlier test would change
        // what the window does in the next one. The block ends the settings object before the test
        // makes its window.
        AppPersistentSettings settings;
        settings.clear();
    }
    // The switch is shared by the whole process. A test that turned boxes off and then failed left
    // before its own last line, so the switch is set again here and in cleanup().
    VelMsgBox::SetShowDialogs(true);
}

void TestProjectCommands::cleanup()
{
    // The window goes first, while its folder, its log file and the box recorder are still there.
    // In another order it could be closing with its log already deleted or with nothing to catch a
    // message box.
    m_window.reset();
    m_boxes.reset();
    m_folder.reset();
    VelMsgBox::SetShowDialogs(true);
}

// The window shows itself some time after it has received its command line, so the event loop runs
// here until it is visible. On a timeout the result is null, which callers check at once. m_window
// keeps ownership: the pointer is not to be deleted, and it ends with the test.
MainWindow *TestProjectCommands::NewWindow()
{
    m_window.reset(new MainWindow);
    m_window->SetCommandLine(&m_noArguments);
    if (!QTest::qWaitFor([&] { return m_window->isVisible(); }, Waits::ReplyMs))
        return nullptr;
    return m_window.data();
}

void TestProjectCommands::newSaveCloseOpenRecent()
{
    MainWindow *window = NewWindow();
    QVERIFY(window);
    const QString folder = m_folder->path();

    // New Project through the welcome page's entry and the real dialog.
    ModalDialogs::WhenModal([&](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("projecName_lineEdit")->setText("p");
        dialog->findChild<QLineEdit *>("createIn_lineEdit")->setText(folder);
        dialog->findChild<QPushButton *>("create_pushButton")->click();
    });
    // The handler above has to be armed first: the dialog runs inside trigger(), which comes back
    // after the dialog has closed. The checks below therefore see the finished project without
    // waiting.
    window->findChild<QAction *>("action_New_Project")->trigger();
    const QString file = folder + "/p.vpj";
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(window->ProjectFile(), file);
    QVERIFY(window->windowTitle().endsWith(" - " + file));
    // Only the start of the log is compared, as more lines may follow. The text holds the version
    // and the build, so a change of either has to be made here too.
    QVERIFY(TestFiles::Read(folder + "/p.html")
                .startsWith("<font color=\"green\">Info : VELDRIX Dashboard for Zevod v1.10.3 "
                            "(Build 230109)</font><br>"));
    QCOMPARE(Store("Project/Name"), QStringLiteral("p"));
    QCOMPARE(Store("Project/FilePath"), file);
    // Opening a project also moves the working directory of the whole process. That is why
    // ProjectAsShown() lists it among the things a refused command must leave alone.
    QCOMPARE(QDir::currentPath(), folder);
    QVERIFY(window->findChild<QAction *>("action_Save_Project")->isEnabled());
    QCOMPARE(window->Indicators()->FlowLabel()->text(), QStringLiteral("RTL flow"));
    QCOMPARE(window->findChild<QStackedWidget *>("stackedWidget")->currentIndex(),
             int(MainWindow::CoreInsertionPage));

    // Save rewrites the file; the log goes on in the same file.
    QVERIFY(QFile::remove(file));
    // The file was deleted just before, so its presence afterwards can only come from this save
    // and not from the creation.
    window->findChild<QAction *>("action_Save_Project")->trigger();
    QVERIFY(QFileInfo::exists(file));

    // Close: back to the welcome page, the name key emptied, the folder kept.
    window->findChild<QAction *>("action_Close_Project")->trigger();
    QCOMPARE(window->ProjectFile(), QString());
    QCOMPARE(window->windowTitle(), QStringLiteral("VELDRIX Dashboard for Zevod"));
    QCOMPARE(Store("Project/Name"), QString());
    QCOMPARE(Store("Project/Path"), folder);
    QCOMPARE(window->Indicators()->FlowLabel()->text(), QStringLiteral("No flow defined"));
    QVERIFY(!window->findChild<QAction *>("action_Save_Project")->isEnabled());
    QCOMPARE(window->findChild<QStackedWidget *>("stackedWidget")->currentIndex(), 0);

    // Open Recent: the saved file is at the top of the list.
    ModalDialogs::WhenModal([&](QWidget *dialog) {
        auto *list = dialog->findChild<QListWidget *>("recentFiles_listWidget");
        QCOMPARE(list->count(), 1);
        // The top entry is already the current one, so the select button can be pressed without
        // choosing anything first.
        QCOMPARE(list->currentItem()->text(), file);
        dialog->findChild<QPushButton *>("select_pushButton")->click();
    });
    window->findChild<QAction *>("action_Open_Recent_Project")->trigger();
    QCOMPARE(window->ProjectFile(), file);
    // Still one line: opening the file again from the list did not enter it a second time.
    QCOMPARE(RecentListFromIni(), QStringList{"File_a=" + file});
    QVERIFY(m_boxes->boxes.isEmpty());
}

// File > New onto the file of the open project asks, with the real question box, whether to
// replace the project and its log; No is the default, so Return keeps both as they were.
void TestProjectCommands::newOntoAnOpenProjectAsksAndKeepsIt()
{
    MainWindow *window = NewWindow();
    QVERIFY(window);
    const QString file = m_folder->filePath("keep.vpj");
    const QString log = m_folder->filePath("keep.html");
    WriteProject(file);
    QCOMPARE(window->OpenProjectFile(file, false, false), 0u);
    window->Log()->Log("a line of the project's log", 0, false);
    // The project stays open through the dialog, its log going on: the open's own line comes first.
    QTRY_VERIFY_WITH_TIMEOUT(TestFiles::Read(log).contains("loaded successfully"), Waits::ReplyMs);
    // Both copies are taken after the line of the opening has reached the file. Taken earlier, the
    // log would differ at the end because of that late line, although nothing had been replaced.
    const QByteArray projectBefore = TestFiles::Read(file);
    const QByteArray logBefore = TestFiles::Read(log);
    QVERIFY(logBefore.contains("a line of the project's log"));

    // Nothing is checked while the boxes are open: a failed check there would leave them open.
    const VelMsgBox::Presenter recorder = VelMsgBox::SetPresenter({});
    // With the empty presenter the real question box opens instead of being recorded. These
    // variables carry what the handlers saw to the checks after the dialogs. A count left at -1
    // means that it was not taken, and neither of the checks at the end accepts it.
    QString text;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    int noFrame = -1;
    int yesFrame = -1;
    bool dialogStayed = false;
    ModalDialogs::WhenModal([&](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("projecName_lineEdit")->setText("keep");
        dialog->findChild<QLineEdit *>("createIn_lineEdit")->setText(m_folder->path());
        // Armed from inside the first handler and before Create is clicked, because the question
        // opens within that click.
        ModalDialogs::WhenModal([&](QWidget *box) {
            if (auto *question = qobject_cast<QMessageBox *>(box)) {
                text = question->text();
                defaultButton = question->standardButton(question->defaultButton());
                const QImage shot = question->grab().toImage();
                shot.save(QStringLiteral(VEL_BINARY_DIR "/NewProjectReplaceQuestion.png"));
                // The default button is drawn with the highlighted frame.
                const auto framePixels = [&](QMessageBox::StandardButton which) {
                    QAbstractButton *button = question->button(which);
                    // The button's rectangle is moved into the coordinates of the whole box, since
                    // the picture shows the box. QRect's bottom() and right() are the last row and
                    // column inside, hence the <= in the loops. Widget and picture coordinates
                    // agree at a device pixel ratio of 1.
                    const QRect r(button->mapTo(question, QPoint(0, 0)), button->size());
                    int n = 0;
                    for (int y = r.top(); y <= r.bottom(); ++y)
                        for (int x = r.left(); x <= r.right(); ++x) {
                            const QColor c = shot.pixelColor(x, y);
                            // Counts clearly bluish pixels. With red 40 and blue 200 a pixel
                            // counts, as 200 is more than 100; a grey one with 200 for both does
                            // not, as 200 is not more than 260. Text and button faces in grey
                            // tones thus add nothing.
                            n += c.blue() > c.red() + 60 ? 1 : 0;
                        }
                    return n;
                };
                noFrame = framePixels(QMessageBox::No);
                yesFrame = framePixels(QMessageBox::Yes);
            }
            // Outside the test for a QMessageBox, so that another kind of box also gets the key
            // and does not keep the test waiting without an answer.
            QTest::keyClick(box, Qt::Key_Return);
        }, dialog);
        dialog->findChild<QPushButton *>("create_pushButton")->click();
        // Read after click() has come back, so the question is already answered. After No the
        // dialog must still be open with the user's entries; it is then cancelled here, as
        // trigger() would otherwise not return.
        dialogStayed = dialog->isVisible();
        if (dialogStayed)
            dialog->findChild<QPushButton *>("cancel_pushButton")->click();
    });
    window->findChild<QAction *>("action_New_Project")->trigger();
    // The recorder is put back before the first check, because a failed check leaves the function
    // at once.
    VelMsgBox::SetPresenter(recorder);

    QVERIFY(dialogStayed);
    QCOMPARE(TestFiles::Read(file), projectBefore);
    QCOMPARE(TestFiles::Read(log), logBefore);
    QCOMPARE(text, QStringLiteral("File \"%1\" already exists.\nThe existing project and its log \"%2\" "
                                  "will be replaced: their content is lost.\nPress 'Yes' to replace "
                                  "them, 'No' to cancel.")
                       .arg(file, log));
    QCOMPARE(defaultButton, QMessageBox::No);
    // The two counts work together: the default button must show a fair number of highlighted
    // pixels and the other none at all. Had the style painted both buttons blue, the second check
    // would fail.
    QVERIFY(noFrame > 20);
    QCOMPARE(yesFrame, 0);
}

void TestProjectCommands::recentListKeepsSixteen()
{
    MainWindow *window = NewWindow();
    QVERIFY(window);
    QStringList opened;
    for (int i = 0; i < 17; ++i) {
        const QString file = m_folder->filePath(QStringLiteral("r%1.vpj").arg(i));
        WriteProject(file);
        // Tests that open a file themselves and then read the recent list pass true as the second
        // argument.
        QCOMPARE(window->OpenProjectFile(file, true, false), 0u);
        opened.prepend(file);
    }
    // Opening one again moves it to the front without a second entry.
    QCOMPARE(window->OpenProjectFile(opened.at(5), true, false), 0u);
    // After the loop the list runs from r16 down to r0, so place 5 holds r11. Moved to the front
    // it gives r11, r16, r15, r14, r13, r12, r10 and so on, the same order the window must have
    // stored.
    opened.move(5, 0);
    QStringList expected;
    // Sixteen of the seventeen files are expected, under the keys File_a to File_p. File_a is r11
    // and File_p is r1; r0, the oldest, has dropped out.
    for (int i = 0; i < 16; ++i)
        expected << QStringLiteral("File_%1=").arg(QChar('a' + i)) + opened.at(i);
    QCOMPARE(RecentListFromIni(), expected);
}

void TestProjectCommands::deletedRecentFileLeavesTheDialogOnly()
{
    MainWindow *window = NewWindow();
    QVERIFY(window);
    const QString kept = m_folder->filePath("kept.vpj");
    const QString gone = m_folder->filePath("gone.vpj");
    WriteProject(kept);
    WriteProject(gone);
    QCOMPARE(window->OpenProjectFile(kept, true, false), 0u);
    QCOMPARE(window->OpenProjectFile(gone, true, false), 0u);
    // The project is closed before its file is deleted, so the test is about the recent list alone
    // and not about an open project that lost its file.
    window->CloseProject();
    QVERIFY(QFile::remove(gone));

    QStringList shown;
    ModalDialogs::WhenModal([&](QWidget *dialog) {
        auto *list = dialog->findChild<QListWidget *>("recentFiles_listWidget");
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        dialog->findChild<QPushButton *>("cancel_pushButton")->click();
    });
    window->findChild<QAction *>("action_Open_Recent_Project")->trigger();
    // The handler just collects the entries and cancels; the comparison waits until the dialog is
    // gone, so a mismatch cannot leave it open.
    QCOMPARE(shown, QStringList{kept});
    QCOMPARE(window->ProjectFile(), QString());
    // The stored list still has both entries, the deleted file first as it was opened last. The
    // missing file is left out when the dialog is filled, not removed from the settings.
    QCOMPARE(RecentListFromIni(), QStringList({"File_a=" + gone, "File_b=" + kept}));
}

void TestProjectCommands::noRecentFiles()
{
    MainWindow *window = NewWindow();
    QVERIFY(window);
    window->findChild<QAction *>("action_Open_Recent_Project")->trigger();
    // The settings were cleared in init(), so there is nothing to list and a message takes the
    // dialog's place. The recorded box is waited for, as it need not be there yet when trigger()
    // returns.
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->boxes.size(), 1, Waits::ReplyMs);
    QCOMPARE(m_boxes->boxes.at(0).title, QStringLiteral("VELDRIX Dashboard"));
    QCOMPARE(m_boxes->boxes.at(0).text, QStringLiteral("No recent files found"));
    QCOMPARE(LogLines(*window).last(), QStringLiteral("Info : No recent files found"));
}

void TestProjectCommands::saveAppendsTheExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    // The ending is matched with regard to case: "p.VPJ" does not count as having it and becomes
    // "p.VPJ.vpj", while "p.vpj" stays as it is.
    QTest::newRow("p") << "p" << "p.vpj";
    QTest::newRow("p.VPJ") << "p.VPJ" << "p.VPJ.vpj";
    QTest::newRow("p.vpj") << "p.vpj" << "p.vpj";
}

void TestProjectCommands::saveAppendsTheExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    MainWindow *window = NewWindow();
    QVERIFY(window);
    bool saved = false;
    QCOMPARE(window->SaveProjectFileAs(m_folder->filePath(name), &saved), 0);
    QVERIFY(saved);
    // The filter drops the log, which ends in .html. Hidden files are listed too, so a leftover
    // with .vpj in its name would make the comparison fail.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden).filter(".vpj"), QStringList{written});
    // In the row "p" the window reports p.vpj, while the settings key checked next still ends in
    // p. Code that needs the file on the disk has to ask the window.
    QCOMPARE(window->ProjectFile(), m_folder->filePath(written));
    // The keys keep the name as chosen.
    QCOMPARE(Store("Project/FilePath"), m_folder->filePath(name));

    // A cancelled dialog saves nothing and reports no file name.
    ModalDialogs::WhenModal([](QWidget *dialog) { qobject_cast<QDialog *>(dialog)->reject(); });
    // Set to true beforehand, so the check proves that the call clears it. A cancelled dialog
    // returns 0 like a success, and a caller can tell the two apart by this flag alone.
    saved = true;
    QCOMPARE(window->SaveProjectFileAs(&saved), 0);
    QVERIFY(!saved);
}

void TestProjectCommands::aSaveWithoutAFileNobodySees()
{
    // A save that needs a file name (a run's automatic save of a project without a file) asks with
    // the file dialog; where nobody sees, none opens and nothing is written.
    MainWindow *window = NewWindow();
    QVERIFY(window);
    QSignalSpy unanswered(VelMsgBox::instance(), &VelMsgBox::Unanswered);
    ModalDialogs::Watchdog watchdog;
    VelMsgBox::SetUnattended(true);
    bool saved = true;
    const int result = window->SaveProjectFile(&saved);
    // Switched back before the first check: the setting is shared by the process, and a failed
    // check would otherwise hand it on to the following tests.
    VelMsgBox::SetUnattended(false);
    QCOMPARE(watchdog.Opened(), QStringList());
    // The outcome equals that of a cancelled file dialog: result 0, and the flag, which started as
    // true, is now false.
    QCOMPARE(result, 0);
    QVERIFY(!saved);
    QCOMPARE(window->ProjectFile(), QString());
    // The question that could not be put is announced once by the signal. Its second argument is
    // the title and its third the text, which also names the answer that was taken.
    QCOMPARE(unanswered.count(), 1);
    QCOMPARE(unanswered[0][1].toString(), QStringLiteral("Save Project File"));
    QCOMPARE(unanswered[0][2].toString(), QStringLiteral("Under which file should the project be saved?\n"
                                                         "Nobody can answer this dialog: Cancel; the project is not "
                                                         "saved."));
}

void TestProjectCommands::createProjectFlow_data()
{
    QTest::addColumn<QString>("flow");
    QTest::addColumn<int>("expected");
    // In these rows only "netlist" in lower case gives flow 0. Other spellings and an empty text
    // are not refused but give flow 1, so a mistyped flow shows in the project and not as an
    // error.
    QTest::newRow("netlist") << "netlist" << 0;
    QTest::newRow("Netlist") << "Netlist" << 1;
    QTest::newRow("RTL") << "RTL" << 1;
    QTest::newRow("empty") << "" << 1;
}

void TestProjectCommands::createProjectFlow()
{
    QFETCH(QString, flow);
    QFETCH(int, expected);
    MainWindow *window = NewWindow();
    QVERIFY(window);
    QCOMPARE(window->CreateProject(flow, m_folder->path(), "c"), 0);
    QCOMPARE(window->Project()->Flow(), expected);
    const QString file = m_folder->filePath("c.vpj");
    QCOMPARE(window->ProjectFile(), file);
    // The flow is checked in the project in memory and again in the file, since a project could be
    // set up correctly and still be written with another value.
    QVERIFY(TestFiles::Read(file).contains(QStringLiteral("Flow=\"%1\"").arg(expected).toUtf8()));
    QCOMPARE(Store("Project/Name"), QStringLiteral("c"));
    QVERIFY(window->windowTitle().endsWith(" - " + file));
}

void TestProjectCommands::createProjectReportsAFailedSave()
{
    MainWindow *window = NewWindow();
    QVERIFY(window);
    // A folder stands where the file would go.
    QVERIFY(QDir(m_folder->path()).mkpath("blocked.vpj"));
    // A folder at the file's path makes the write fail for root as well, which missing write
    // permission would not.
    const int status = window->CreateProject("RTL", m_folder->path(), "blocked");
    QVERIFY(status != 0);
    QVERIFY(LogLines(*window).contains("Error : Failed to open project file in write mode. Filename refers to a "
                                       "directory."));
    // The message has two lines, and the log gives each its own "Error : " prefix, so both are
    // looked for separately.
    QVERIFY(LogLines(*window).contains("Error : Message id : 0x80010001"));
}

void TestProjectCommands::failedOpenKeepsTheOpenProject_data()
{
    QTest::addColumn<QByteArray>("content");
    // The rows cover text that cannot be parsed, a well-formed project of another vendor and one
    // that names no vendor. The last two carry flow 1, so they can be told from the open project.
    QTest::newRow("not XML") << QByteArray("this is not a project");
    QTest::newRow("Xilinx project") << QByteArray("<Cfg VendorName=\"Xilinx\" Flow=\"1\"/>");
    QTest::newRow("no vendor") << QByteArray("<Cfg Flow=\"1\"/>");
}

void TestProjectCommands::failedOpenKeepsTheOpenProject()
{
    QFETCH(QByteArray, content);
    MainWindow *window = NewWindow();
    QVERIFY(window);
    const QString first = m_folder->filePath("first.vpj");
    // Flow 0 differs from the flow in the refused files. If one of those were taken over in part,
    // the check of the flow below would notice it.
    WriteProject(first, 0);
    QCOMPARE(window->OpenProjectFile(first, true, false), 0u);
    // An edit that is held in memory only. It shows later that the open project itself was kept
    // and not read again from its file.
    window->Project()->CoreInsertion()->RunInsertion()->SetAllowDrcCheck(true);
    const QString title = window->windowTitle();
    const QByteArray logBefore = TestFiles::Read(m_folder->filePath("first.html"));

    // The second project lies in another folder, so that a changed working directory, stored path
    // or log file would be seen.
    QTemporaryDir otherFolder;
    const QString second = otherFolder.filePath("second.vpj");
    QVERIFY(TestFiles::Write(second, content));
    QVERIFY(window->OpenProjectFile(second, true, false) != 0);

    QCOMPARE(window->ProjectFile(), first);
    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(Store("Project/Name"), QStringLiteral("first"));
    QCOMPARE(Store("Project/Path"), m_folder->path());
    QCOMPARE(Store("Project/FilePath"), first);
    QCOMPARE(QDir::currentPath(), m_folder->path());
    QCOMPARE(window->Project()->Flow(), 0);
    QVERIFY(window->Project()->CoreInsertion()->RunInsertion()->AllowDrcCheck());
    QVERIFY(window->Log()->LogToFile());
    QCOMPARE(window->Log()->LogFileName(), m_folder->filePath("first.html"));
    QVERIFY(!QFileInfo::exists(otherFolder.filePath("second.html")));
    // The first project's log goes on: the reader's report is appended to it.
    QTRY_VERIFY_WITH_TIMEOUT(!m_boxes->boxes.isEmpty() || TestFiles::Read(m_folder->filePath("first.html")).size() > logBefore.size(), Waits::ReplyMs);
    // The log must have grown at its end. Had it been started anew for the failed open, the old
    // text would no longer be at the beginning.
    QVERIFY(TestFiles::Read(m_folder->filePath("first.html")).startsWith(logBefore));
    QCOMPARE(RecentListFromIni(), QStringList{"File_a=" + first});
}

void TestProjectCommands::confirmClose_data()
{
    QTest::addColumn<QVariant>("confirm");     // stored OnClose/Confirm, invalid: absent
    QTest::addColumn<QVariant>("saveProject"); // stored OnClose/SaveProject
    QTest::addColumn<bool>("dialogsOn");
    QTest::addColumn<QString>("answer");        // "ok", "cancel" or "" (no dialog expected)
    QTest::addColumn<bool>("tickSave");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");

    QTest::newRow("ask, OK without saving") << QVariant() << QVariant() << true << "ok" << false
                                            << true << false;
    QTest::newRow("ask, OK with saving") << QVariant() << QVariant() << true << "ok" << true
                                         << true << true;
    // Cancel outweighs the stored wish to save: the project stays open and its file is not
    // written.
    QTest::newRow("ask, Cancel") << QVariant(true) << QVariant(true) << true << "cancel" << false
                                 << false << false;
    QTest::newRow("stored: save") << QVariant(false) << QVariant(true) << true << "" << false
                                  << true << true;
    // With the question turned off and saving stored as false, the close goes on and the edits are
    // dropped without a word.
    QTest::newRow("stored: don't save") << QVariant(false) << QVariant(false) << true << ""
                                        << false << true << false;
    // With boxes off nobody can be asked, so the stored wish to confirm is passed over and
    // OnClose/SaveProject decides.
    QTest::newRow("boxes off, save stored") << QVariant(true) << QVariant(true) << false << ""
                                            << false << true << true;
    // Never stored: the edits are saved.
    QTest::newRow("boxes off, nothing stored") << QVariant() << QVariant() << false << ""
                                               << false << true << true;
}

void TestProjectCommands::confirmClose()
{
    QFETCH(QVariant, confirm);
    QFETCH(QVariant, saveProject);
    QFETCH(bool, dialogsOn);
    QFETCH(QString, answer);
    QFETCH(bool, tickSave);
    QFETCH(bool, closes);
    QFETCH(bool, saved);

    {
        // Stored before the window is made. An invalid value is left out altogether, which is not
        // the same as false: the last row expects a save when nothing is stored.
        AppPersistentSettings settings;
        if (confirm.isValid())
            settings.setValue("OnClose/Confirm", confirm);
        if (saveProject.isValid())
            settings.setValue("OnClose/SaveProject", saveProject);
    }
    MainWindow *window = NewWindow();
    QVERIFY(window);
    const QString file = m_folder->filePath("c.vpj");
    WriteProject(file);
    QCOMPARE(window->OpenProjectFile(file, false, false), 0u);
    // Unchanged: closing asks nothing.
    QVERIFY(window->ConfirmClose());
    // Turned round rather than set to a fixed value, so the project differs from its file whatever
    // was loaded. Setting the value it already has would leave nothing to ask about.
    window->Project()->CoreInsertion()->RunInsertion()->SetAllowDrcCheck(
        !window->Project()->CoreInsertion()->RunInsertion()->AllowDrcCheck());
    QVERIFY(window->ProjectFileChanged());
    const QByteArray before = TestFiles::Read(file);

    VelMsgBox::SetShowDialogs(dialogsOn);
    bool dialogShown = false;
    if (!answer.isEmpty()) {
        ModalDialogs::WhenModal([&](QWidget *dialog) {
            dialogShown = dialog->objectName() == "SaveChangesDialog";
            dialog->findChild<QCheckBox *>("saveProjectFile_checkBox")->setChecked(tickSave);
            dialog->findChild<QPushButton *>(answer == "ok" ? "ok_pushButton" : "cancel_pushButton")
                ->click();
        });
    }
    QCOMPARE(window->ConfirmClose(), closes);
    QCOMPARE(dialogShown, !answer.isEmpty());
    // Whether a save took place is judged by the file's bytes. In the row "ask, OK without saving"
    // the close is allowed while the file is unchanged.
    QCOMPARE(TestFiles::Read(file) != before, saved);
    if (answer == "ok") {
        AppPersistentSettings settings;
        // OK stores the tick as the next proposal but leaves the confirmation on, so the question
        // comes again at the next close.
        QCOMPARE(settings.value("OnClose/Confirm").toBool(), true);
        QCOMPARE(settings.value("OnClose/SaveProject").toBool(), tickSave);
    }
    VelMsgBox::SetShowDialogs(true);
}

void TestProjectCommands::failedSaveRefusesTheClose()
{
    {
        AppPersistentSettings settings;
        // These two answers make the close save without asking, so no handler for a dialog is
        // needed in this test.
        settings.setValue("OnClose/Confirm", false);
        settings.setValue("OnClose/SaveProject", true);
    }
    MainWindow *window = NewWindow();
    QVERIFY(window);
    const QString file = m_folder->filePath("s.vpj");
    WriteProject(file);
    QCOMPARE(window->OpenProjectFile(file, false, false), 0u);
    window->Project()->CoreInsertion()->RunInsertion()->SetAllowDrcCheck(
        !window->Project()->CoreInsertion()->RunInsertion()->AllowDrcCheck());
    // The file cannot be written again: a folder now stands at its path.
    QVERIFY(QFile::remove(file));
    QVERIFY(QDir().mkpath(file));

    // The window refuses the close because its save fails: close() returns false and the window
    // stays visible with the project in it.
    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
    QVERIFY(LogLines(*window).contains("Error : The project was not saved; it stays open."));
    // New and Close Project are refused the same way.
    window->findChild<QAction *>("action_Close_Project")->trigger();
    QCOMPARE(window->ProjectFile(), file);
    // The refusal has to come before the New Project dialog opens. No handler is armed here, so an
    // opened dialog would hold up the test.
    window->findChild<QAction *>("action_New_Project")->trigger();
    QCOMPARE(window->ProjectFile(), file);
    QVERIFY(window->ProjectFileChanged());

    // Once the file can be written again, the close goes on.
    QVERIFY(QDir().rmdir(file));
    QVERIFY(window->close());
    // The close has saved on its way out: where the folder stood there is now a plain file.
    QVERIFY(QFileInfo(file).isFile());
}

// Opens a project file of the test's folder in the window and changes it without saving.
static QByteArray OpenChanged(MainWindow *window, const QString &file)
{
    WriteProject(file);
    // An empty result means that the project did not open. Callers check for it with isEmpty() or
    // see it by ProjectFileChanged().
    if (window->OpenProjectFile(file, false, false) != 0)
        return QByteArray();
    CfgDBRunInsertion *run = window->Project()->CoreInsertion()->RunInsertion();
    run->SetAllowDrcCheck(!run->AllowDrcCheck());
    // The change is in memory only, so these are still the bytes from before it. A caller compares
    // them with the file later to see whether a save took place.
    return TestFiles::Read(file);
}

void TestProjectCommands::scriptNewOrOpenAsksAboutUnsavedChanges_data()
{
    QTest::addColumn<QString>("command"); // "new" (the project fresh.vpj) or "open" (other.vpj)
    QTest::addColumn<bool>("dialogsOn");
    QTest::addColumn<QString>("answer"); // "ok", "cancel" or "" (no question)
    QTest::addColumn<bool>("tickSave");
    QTest::addColumn<QString>("reply");  // %O: the open project's file, %F: the test's folder
    QTest::addColumn<bool>("saved");

    // With dialogs off a script gets this text instead of a question, for a new project as well as
    // for opening one. It has to run one of the two named commands before it tries again.
    const QString unsaved = "Error: the open project '%O' has unsaved changes.\n"
                            "Save it (save_project) or close it (close_project) first.";
    QTest::newRow("new, dialogs off") << "new" << false << "" << false << unsaved << false;
    QTest::newRow("new, asked, Cancel") << "new" << true << "cancel" << false
                                        << "Error: the open project '%O' stays open; no project was created."
                                        << false;
    QTest::newRow("new, asked, OK and save") << "new" << true << "ok" << true
                                             << "Created rtl project 'fresh' in folder %F" << true;
    QTest::newRow("new, asked, OK without saving") << "new" << true << "ok" << false
                                                   << "Created rtl project 'fresh' in folder %F" << false;
    // Opening another project never drops the open one's changes either.
    QTest::newRow("open, dialogs off") << "open" << false << "" << false << unsaved << false;
    QTest::newRow("open, asked, Cancel") << "open" << true << "cancel" << false
                                         << "Error: the open project '%O' stays open; no project was opened."
                                         << false;
    QTest::newRow("open, asked, OK and save") << "open" << true << "ok" << true
                                              << "Successfully loaded project file '%F/other.vpj'" << true;
    QTest::newRow("open, asked, OK without saving") << "open" << true << "ok" << false
                                                    << "Successfully loaded project file '%F/other.vpj'" << false;
    // The open project itself, read again, is no way round the question.
    QTest::newRow("open itself, dialogs off") << "open itself" << false << "" << false << unsaved << false;
}

void TestProjectCommands::scriptNewOrOpenAsksAboutUnsavedChanges()
{
    QFETCH(QString, command);
    QFETCH(bool, dialogsOn);
    QFETCH(QString, answer);
    QFETCH(bool, tickSave);
    QFETCH(QString, reply);
    QFETCH(bool, saved);
    MainWindow *window = NewWindow();
    QVERIFY(window);
    const QString folder = m_folder->path();
    const QString open = m_folder->filePath("open.vpj");
    const QString other = m_folder->filePath("other.vpj");
    WriteProject(other);
    const QByteArray before = OpenChanged(window, open);
    QVERIFY(window->ProjectFileChanged());

    VelMsgBox::SetShowDialogs(dialogsOn);
    bool asked = false;
    if (!answer.isEmpty())
        ModalDialogs::WhenModal([&](QWidget *dialog) {
            asked = dialog->objectName() == "SaveChangesDialog";
            dialog->findChild<QCheckBox *>("saveProjectFile_checkBox")->setChecked(tickSave);
            dialog->findChild<QPushButton *>(answer == "ok" ? "ok_pushButton" : "cancel_pushButton")->click();
        });
    // True when the command is to go through, in the rows that open a file too, despite the name.
    const bool created = answer == "ok";
    const bool opening = command.startsWith("open");
    const QString target = command == "open itself" ? open : other;
    // The result has two parts, the status and the reply. In the row "new, asked, Cancel" the
    // expected status is -1, and %O in the reply becomes the path of open.vpj. The arguments of
    // project.new are the flow, the name and the folder.
    QCOMPARE(ScriptRows::Run(chMain::Instance(nullptr, nullptr, nullptr, nullptr), "execute",
                             opening ? "project.open" : "project.new", opening ? target : "rtl fresh " + folder),
             (QStringList{created ? "0" : "-1", QString(reply).replace("%O", open).replace("%F", folder)}));
    QCOMPARE(asked, !answer.isEmpty());
    QCOMPARE(TestFiles::Read(open) != before, saved);
    QCOMPARE(QFileInfo::exists(m_folder->filePath("fresh.vpj")), created && !opening);
    // Refused: the open project and its edits are still there.
    QCOMPARE(window->ProjectFile(), created ? (opening ? other : m_folder->filePath("fresh.vpj")) : open);
    // After a successful command the new or opened project has no changes. After a refusal the
    // edit made by OpenChanged() must still be waiting to be saved.
    QCOMPARE(window->ProjectFileChanged(), !created);
    if (opening)
        return;

    // A file that is there is never replaced, whatever the question would say.
    const QByteArray kept = TestFiles::Read(open);
    // The name "open" leads to open.vpj, which exists. In the refused rows the open project still
    // has unsaved changes, yet the reply is about the file: its existence is checked before the
    // question is put.
    QCOMPARE(ScriptRows::Run(chMain::Instance(nullptr, nullptr, nullptr, nullptr), "execute", "project.new",
                             "rtl open " + folder),
             (QStringList{"-1", QStringLiteral("Error: project file '%1' already exists.").arg(open)}));
    QCOMPARE(TestFiles::Read(open), kept);
}

void TestProjectCommands::aFailedSaveAsChangesNothing_data()
{
    QTest::addColumn<QString>("how");   // "script" (save_project <path>) or "window" (File > Save As)
    QTest::addColumn<QString>("where"); // "missing folder", "below a file" or "read-only folder"
    QTest::newRow("save_project into a missing folder") << "script" << "missing folder";
    QTest::newRow("save_project below a file") << "script" << "below a file";
    QTest::newRow("Save As into a missing folder") << "window" << "missing folder";
    QTest::newRow("Save As into a read-only folder") << "window" << "read-only folder";
}

// The project cannot be written under the new name: it stays on its own file, folder, log and
// title with its changes unsaved, the system's reason is said, and a plain save then writes its
// own file.
void TestProjectCommands::aFailedSaveAsChangesNothing()
{
    QFETCH(QString, how);
    QFETCH(QString, where);
    MainWindow *window = NewWindow();
    QVERIFY(window);
    const QString own = m_folder->filePath("own.vpj");
    QVERIFY(!OpenChanged(window, own).isEmpty());
    QVERIFY(window->ProjectFileChanged());
    // The changed value, which is not on the disk yet. The last check of the test expects to find
    // it in the file.
    const bool drc = window->Project()->CoreInsertion()->RunInsertion()->AllowDrcCheck();
    const QStringList shown = ProjectAsShown(*window);

    QTemporaryDir elsewhere;
    QString target;
    QString reason;
    // Tells the guard below what to undo. The guard runs on each way out, a skipped or failed test
    // included, and before the temporary folder is deleted, as that was declared earlier. A folder
    // still mounted or without write permission could not be cleared away.
    bool mounted = false;
    const auto unmount = qScopeGuard([&] {
        if (mounted)
            QProcess::execute("umount", {elsewhere.path()});
        else if (where == "read-only folder")
            QFile::setPermissions(elsewhere.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner);
    });
    if (where == "missing folder") {
        target = elsewhere.filePath("missing/moved.vpj");
        reason = "No such file or directory.";
    } else if (where == "below a file") {
        QVERIFY(TestFiles::Write(elsewhere.filePath("plain"), "x"));
        target = elsewhere.filePath("plain/moved.vpj");
        reason = "Not a directory.";
    } else {
        target = elsewhere.filePath("moved.vpj");
        if (geteuid() == 0) {
            // Root writes into any folder: the folder is mounted read-only instead.
            mounted = QProcess::execute("mount", {"--bind", elsewhere.path(), elsewhere.path()}) == 0;
            // The folder is first bound onto itself and made read-only in a second step. If just
            // the second step fails, mounted is already true, so the guard still takes the mount
            // away before the test is skipped.
            if (!mounted || QProcess::execute("mount", {"-o", "remount,bind,ro", elsewhere.path()}) != 0)
                QSKIP("cannot make a read-only folder here");
            reason = "Read-only file system.";
        } else {
            QVERIFY(QFile::setPermissions(elsewhere.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            // An ordinary user is stopped by the permission bits and root by the mount, so the
            // system gives a different reason for the same refusal.
            reason = "Permission denied.";
        }
    }
    const QString failure = "Failed to open project file in write mode. " + reason + "\nMessage id : 0x80010001";

    if (how == "script") {
        QCOMPARE(ScriptRows::Run(chMain::Instance(nullptr, nullptr, nullptr, nullptr), "execute", "project.save_as",
                                 target),
                 (QStringList{QString::number(int(CfgDB::WriteOpenFailed)),
                              QStringLiteral("Failed to save project file '%1': %2").arg(target, failure)}));
    } else {
        bool chosen = false;
        ModalDialogs::WhenModal([&](QWidget *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
            chosen = files && name;
            // If the expected widgets are not found, the dialog is closed so that the test goes on
            // and fails at the check of chosen instead of waiting.
            if (!chosen) {
                dialog->close();
                return;
            }
            name->setText(target);
            // accept() is protected in QFileDialog, so it is called by its name through the meta
            // object. It takes the name just typed, as the dialog's own button would.
            QMetaObject::invokeMethod(files, "accept");
        });
        window->findChild<QAction *>("action_Save_Project_As")->trigger();
        QVERIFY(chosen);
    }
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(ProjectAsShown(*window), shown);
    // The failure text has two lines and the log is split by lines, so just the first is looked
    // for.
    QVERIFY2(LogLines(*window).contains("Error : " + failure.section('\n', 0, 0)), qPrintable(LogLines(*window).join('\n')));

    // A plain save writes the project's own file.
    window->findChild<QAction *>("action_Save_Project")->trigger();
    QVERIFY(!window->ProjectFileChanged());
    // A fresh object reads the file from the disk, so the check does not rest on what the window
    // still has in memory.
    CfgDB saved;
    QCOMPARE(saved.ReadProjectFile(own, true), 0u);
    QCOMPARE(saved.CoreInsertion()->RunInsertion()->AllowDrcCheck(), drc);
}

void TestProjectCommands::newProjectLeavesTheOpenOneUntilItIsMade_data()
{
    QTest::addColumn<QString>("entry"); // where New Project is chosen
    QTest::addColumn<bool>("create");   // Create (over a folder named as the file), else Cancel
    QTest::newRow("File menu, Cancel") << "menu" << false;
    QTest::newRow("tool bar, Cancel") << "tool bar" << false;
    QTest::newRow("welcome page, Cancel") << "welcome page" << false;
    QTest::newRow("File menu, the new file cannot be written") << "menu" << true;
}

// The open project has unsaved changes, which the user lets go (OK without saving); New Project's
// dialog is then cancelled, or its file cannot be written: the open project stays as it was, its
// changes still there to save.
void TestProjectCommands::newProjectLeavesTheOpenOneUntilItIsMade()
{
    QFETCH(QString, entry);
    QFETCH(bool, create);
    MainWindow *window = NewWindow();
    QVERIFY(window);
    QVERIFY(!OpenChanged(window, m_folder->filePath("own.vpj")).isEmpty());
    const QStringList shown = ProjectAsShown(*window);
    QTemporaryDir elsewhere;
    // A folder with the new file's name makes the creation fail in the last row. The rows that
    // cancel do not reach it.
    QVERIFY(QDir(elsewhere.path()).mkpath("fresh.vpj"));

    QStringList dialogs;
    // Two dialogs come one after the other. The handler for the second is armed after OK has been
    // clicked but still inside the first handler, so it is in place before New Project opens its
    // dialog.
    ModalDialogs::WhenModal([&](QWidget *question) {
        dialogs << question->objectName();
        question->findChild<QCheckBox *>("saveProjectFile_checkBox")->setChecked(false);
        question->findChild<QPushButton *>("ok_pushButton")->click();
        ModalDialogs::WhenModal([&](QWidget *dialog) {
            dialogs << dialog->objectName();
            if (!create) {
                dialog->findChild<QPushButton *>("cancel_pushButton")->click();
                return;
            }
            dialog->findChild<QLineEdit *>("projecName_lineEdit")->setText("fresh");
            dialog->findChild<QLineEdit *>("createIn_lineEdit")->setText(elsewhere.path());
            dialog->findChild<QPushButton *>("create_pushButton")->click();
        });
    });
    if (entry == "menu") {
        window->findChild<QAction *>("action_New_Project")->trigger();
    } else if (entry == "tool bar") {
        QAction *action = window->findChild<QAction *>("action_New_Project");
        QWidget *button = window->findChild<QToolBar *>("mainToolBar")->widgetForAction(action);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        emit window->findChild<ClickableLabel *>("createNewProject_label")->Clicked();
    }
    // The order matters: the question about the open project comes first, and the New Project
    // dialog follows only after OK.
    QCOMPARE(dialogs, (QStringList{"SaveChangesDialog", "NewProjectDialog"}));
    // Letting the changes go in the question must not drop them yet. The list still says that
    // there are unsaved changes, and the file's content is the same.
    QCOMPARE(ProjectAsShown(*window), shown);
    QVERIFY(window->findChild<QAction *>("action_Save_Project")->isEnabled());
    if (create)
        QVERIFY2(LogLines(*window).contains("Error : Failed to open project file in write mode. Filename refers to a "
                                            "directory."),
                 qPrintable(LogLines(*window).join('\n')));
}

// A project of a family the device database holds but this edition does not generate the core for
// opens with a warning, and a save keeps its family, part and line rate (which no rate of the page
// takes the place of).
void TestProjectCommands::aFamilyNoPageOffersIsSaidAndKept()
{
    MainWindow *window = NewWindow();
    QVERIFY(window);
    const QString file = m_folder->filePath("k7.vpj");
    QByteArray text = TestFiles::Read(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"));
    // The part's own transceiver bank and type, which the page shows as they are.
    const QList<QPair<QByteArray, QByteArray>> edits = {
        {"<Fpga Family=\"Arria 10\" Part=\"10AX048H2F34E2SG\"/>", "<Fpga Family=\"kintex7\" Part=\"xc7k70tfbg484-1\"/>"},
        {"Upstream Bank=\"GXBL1C\"", "Upstream Bank=\"115\""},
        {"MGTType=\"GX\"", "MGTType=\"MG\""},
        {"TransceiverLink Bank=\"GXBL1C\"", "TransceiverLink Bank=\"115\""},
        {"RefClock AltPllType=\"0\" Bank=\"GXBL1C\"", "RefClock AltPllType=\"0\" Bank=\"115\""}};
    for (const auto &edit : edits) {
        // If the sample project changes and a text is no longer found, the test fails here instead
        // of going on with a file that was edited in part. Each edit replaces the first match
        // only.
        QVERIFY(text.contains(edit.first));
        text.replace(text.indexOf(edit.first), edit.first.size(), edit.second);
    }
    QVERIFY(TestFiles::Write(file, text));
    QCOMPARE(window->OpenProjectFile(file, true, false), 0u);
    const QString warning = "Warning : The family \"kintex7\" of the project is not one this edition generates the "
                            "VELDRIX IP for (Arria 10, Cyclone 10 and Stratix 10 only). Please choose a family on the "
                            "link configuration page.";
    QTRY_VERIFY_WITH_TIMEOUT(LogLines(*window).contains(warning), Waits::ReplyMs);
    // The warning alone must not count as a change, or closing the project would ask about edits
    // that the user did not make.
    QVERIFY(!window->ProjectFileChanged());
    window->findChild<QAction *>("action_Save_Project")->trigger();
    const QByteArray saved = TestFiles::Read(file);
    QVERIFY2(saved.contains("<Fpga Family=\"kintex7\" Part=\"xc7k70tfbg484-1\"/>"), saved.constData());
    // The line rate is not among the edits above: it comes with the sample project and has to
    // survive the load and the save.
    QVERIFY2(saved.contains("LineRate=\"6600000000\""), saved.constData());
    QVERIFY(!window->ProjectFileChanged());
}

void TestProjectCommands::aSaveThatFailsKeepsTheFile_data()
{
    // "Save", "Save As" (as moved.vpj), "save_project", "save_project other.vpj" (a file that is there)
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("fault"); // "disk full" or "sync fails"
    QTest::addColumn<QString>("reason");
    // The system's own words for the two error codes that Fail() sets, with a full stop added.
    const QString full = "No space left on device.";
    const QString sync = "Input/output error.";
    QTest::newRow("File > Save, disk full") << "Save" << "disk full" << full;
    QTest::newRow("File > Save, the sync fails") << "Save" << "sync fails" << sync;
    QTest::newRow("File > Save As, disk full") << "Save As" << "disk full" << full;
    QTest::newRow("save_project, disk full") << "save_project" << "disk full" << full;
    QTest::newRow("save_project, the sync fails") << "save_project" << "sync fails" << sync;
    QTest::newRow("save_project over a file, disk full") << "save_project other.vpj" << "disk full" << full;
}

// The sample project (small enough to be written in one go when its file is closed), changed, is
// saved onto a disk that takes nothing more, or whose sync fails: the save is refused with the
// system's reason, the files are as they were, byte for byte, and the change is still unsaved;
// once the disk takes it, a save writes it.
void TestProjectCommands::aSaveThatFailsKeepsTheFile()
{
    QFETCH(QString, how);
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    MainWindow *window = NewWindow();
    QVERIFY(window);
    const QString own = m_folder->filePath("demo.vpj");
    const QString other = m_folder->filePath("other.vpj");
    QVERIFY(QFile::copy(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"), own));
    WriteProject(other);
    QCOMPARE(window->OpenProjectFile(own, false, false), 0u);
    CfgDBRunInsertion *run = window->Project()->CoreInsertion()->RunInsertion();
    run->SetAllowDrcCheck(!run->AllowDrcCheck());
    const QByteArray ownBefore = TestFiles::Read(own);
    const QByteArray otherBefore = TestFiles::Read(other);
    // Hidden files are listed as well, so the comparison after the failed save also finds a
    // temporary file that was left behind.
    const QStringList files = QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden);

    SystemCallFaults::Scope faults;
    // Set after the project files are in place and copies of their bytes are taken, since the
    // test's own writes to the folder would fail as well.
    Fail(m_folder->path(), fault);
    // The file the save is aimed at: moved.vpj for Save As, other.vpj where the command names it,
    // otherwise the project's own file. The script's error text must name this file and not the
    // one that is open.
    const QString target = how == "Save As" ? m_folder->filePath("moved.vpj") : how.endsWith("other.vpj") ? other : own;
    if (how == "Save") {
        window->findChild<QAction *>("action_Save_Project")->trigger();
    } else if (how == "Save As") {
        bool chosen = false;
        const ModalDialogs::Watch answer([&](QWidget *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
            chosen = files && name;
            if (!chosen)
                return;
            name->setText(target);
            QMetaObject::invokeMethod(files, "accept");
        });
        window->findChild<QAction *>("action_Save_Project_As")->trigger();
        QVERIFY(chosen);
    } else {
        const bool saveAs = how != "save_project";
        QCOMPARE(ScriptRows::Run(chMain::Instance(nullptr, nullptr, nullptr, nullptr), "execute",
                                 saveAs ? "project.save_as" : "project.save", saveAs ? target : QString()),
                 (QStringList{QString::number(int(CfgDB::SaveFailed)),
                              QStringLiteral("Failed to save project file '%1': %2\nMessage id : 0x80010004")
                                  .arg(target, reason)}));
    }
    QCOMPARE(TestFiles::Read(own), ownBefore);
    QCOMPARE(TestFiles::Read(other), otherBefore);
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), files);
    QVERIFY(window->ProjectFileChanged());
    // A failed save under another name must not move the project to that name.
    QCOMPARE(window->ProjectFile(), own);
    QVERIFY2(LogLines(*window).contains("Error : Failed to save project file. " + reason),
             qPrintable(LogLines(*window).join('\n')));

    SystemCallFaults::Clear();
    window->findChild<QAction *>("action_Save_Project")->trigger();
    QVERIFY(!window->ProjectFileChanged());
    CfgDB saved;
    QCOMPARE(saved.ReadProjectFile(own, true), 0u);
    // The same run object is used before and after the failure: the project in memory was kept and
    // did not have to be opened again to be saved.
    QCOMPARE(saved.CoreInsertion()->RunInsertion()->AllowDrcCheck(), run->AllowDrcCheck());
}

void TestProjectCommands::theLongestNamesAreSavedAgainWithTheirLog_data()
{
    QTest::addColumn<int>("bytes"); // of the project file's name
    QTest::addColumn<int>("logBytes");
    // The log takes the project's name with .html for .vpj, so it is one byte longer: 249 bytes
    // are 245 letters and four for the ending, and with five for .html the log has 250.
    QTest::newRow("249 bytes") << 249 << 250;
    QTest::newRow("251 bytes") << 251 << 252;
    QTest::newRow("254 bytes") << 254 << 255;
    // The log's name would be a byte longer than the file system takes: it is cut to fit.
    QTest::newRow("255 bytes") << 255 << 255;
}

// A project whose file name is as long as the file system takes is saved from the window and
// from a script, again and again, and has its log beside it.
void TestProjectCommands::theLongestNamesAreSavedAgainWithTheirLog()
{
    QFETCH(int, bytes);
    QFETCH(int, logBytes);
    MainWindow *window = NewWindow();
    QVERIFY(window);
    // One-byte letters, so the number of characters is also the number of bytes.
    const QString stem = QString(bytes - 4, 'p');
    const QString file = m_folder->filePath(stem + ".vpj");
    WriteProject(file);
    QCOMPARE(window->OpenProjectFile(file, false, false), 0u);
    CfgDBRunInsertion *run = window->Project()->CoreInsertion()->RunInsertion();
    for (const QString how : {"Save", "save_project", "Save"}) {
        // Turned round in each of the three rounds, so each save has a change to write and the
        // value read back differs from that of the round before.
        run->SetAllowDrcCheck(!run->AllowDrcCheck());
        if (how == "Save")
            window->findChild<QAction *>("action_Save_Project")->trigger();
        else
            QCOMPARE(ScriptRows::Run(chMain::Instance(nullptr, nullptr, nullptr, nullptr), "execute", "project.save",
                                     QString()),
                     (QStringList{"0", QStringLiteral("Successfully saved project file '%1'").arg(file)}));
        QVERIFY2(!window->ProjectFileChanged(), qPrintable(how));
        CfgDB saved;
        QCOMPARE(saved.ReadProjectFile(file, true), 0u);
        QCOMPARE(saved.CoreInsertion()->RunInsertion()->AllowDrcCheck(), run->AllowDrcCheck());
    }
    const QString log = window->Log()->LogFileName();
    QCOMPARE(QFileInfo(log).path(), m_folder->path());
    // For 255 bytes the stem has 251 letters, and with .html the log's name would have 256. It is
    // cut to 250 letters, which gives 255. In the other rows left() takes the whole stem.
    QCOMPARE(QFileInfo(log).fileName(), stem.left(logBytes - 5) + ".html");
    QTRY_VERIFY_WITH_TIMEOUT(TestFiles::Read(log).contains("written successfully"), Waits::ReplyMs);
    // Just the log and the project may be there after three saves. The list is sorted by name, and
    // the log comes first in the cut row too, where its dot stands against one more letter of the
    // project's name.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({QFileInfo(log).fileName(), QFileInfo(file).fileName()}));
}

void TestProjectCommands::aNewProjectThatCannotBeWrittenOpensNothing_data()
{
    QTest::addColumn<QString>("how");   // "new_project" (fresh.vpj) or "New Project" (over old.vpj, which is there)
    QTest::addColumn<QString>("fault"); // "disk full" or "sync fails"
    QTest::addColumn<QString>("reason");
    QTest::newRow("new_project, disk full") << "new_project" << "disk full" << "No space left on device.";
    QTest::newRow("File > New Project over an older project, disk full")
        << "New Project" << "disk full" << "No space left on device.";
    QTest::newRow("File > New Project over an older project, the sync fails")
        << "New Project" << "sync fails" << "Input/output error.";
}

// A new project whose file cannot be written is neither opened nor listed as recent: the open
// project stays, and an older project of the new one's name is not opened in its place.
void TestProjectCommands::aNewProjectThatCannotBeWrittenOpensNothing()
{
    QFETCH(QString, how);
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    MainWindow *window = NewWindow();
    QVERIFY(window);
    const QString own = m_folder->filePath("own.vpj");
    WriteProject(own);
    QCOMPARE(window->OpenProjectFile(own, true, false), 0u);
    QTemporaryDir elsewhere;
    const QString older = elsewhere.filePath("old.vpj");
    WriteProject(older, 0);
    const QByteArray olderBefore = TestFiles::Read(older);
    const QStringList shown = ProjectAsShown(*window);
    const QStringList recent = RecentListFromIni();
    QCOMPARE(recent, QStringList{"File_a=" + own});

    SystemCallFaults::Scope faults;
    // The fault covers the other folder alone, so the open project and its log can still be
    // written.
    Fail(elsewhere.path(), fault);
    if (how == "new_project") {
        // The script's reply names the project and the folder but not the cause. The system's
        // reason is looked for in the log at the end of the test.
        QCOMPARE(ScriptRows::Run(chMain::Instance(nullptr, nullptr, nullptr, nullptr), "execute", "project.new",
                                 "rtl fresh " + elsewhere.path()),
                 (QStringList{QString::number(int(CfgDB::SaveFailed)),
                              QStringLiteral("Failed to create rtl project 'fresh' in folder %1").arg(elsewhere.path())}));
    } else {
        bool filled = false;
        const ModalDialogs::Watch answer([&](QWidget *dialog) {
            auto *name = dialog->findChild<QLineEdit *>("projecName_lineEdit");
            filled = name != nullptr;
            if (!filled)
                return;
            name->setText("old");
            dialog->findChild<QLineEdit *>("createIn_lineEdit")->setText(elsewhere.path());
            // The question whether to replace old.vpj is answered Yes.
            dialog->findChild<QPushButton *>("create_pushButton")->click();
        });
        window->findChild<QAction *>("action_New_Project")->trigger();
        QVERIFY(filled);
        // Exactly one box: the question about replacing. The failure itself is reported in the log
        // and opens no second one.
        QCOMPARE(m_boxes->boxes.size(), 1);
        QVERIFY2(m_boxes->boxes.first().text.startsWith(QStringLiteral("File \"%1\" already exists.").arg(older)),
                 qPrintable(m_boxes->boxes.first().text));
    }
    QCOMPARE(ProjectAsShown(*window), shown);
    QCOMPARE(RecentListFromIni(), recent);
    QCOMPARE(TestFiles::Read(older), olderBefore);
    // The older project is the only file: no fresh.vpj, no log for the project that was not made
    // and no temporary file.
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.vpj"});
    QVERIFY2(LogLines(*window).contains("Error : Failed to save project file. " + reason),
             qPrintable(LogLines(*window).join('\n')));
}

void TestProjectCommands::exitInTheWindowAsksAboutUnsavedChanges_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Cancel") << "cancel" << false;
    QTest::newRow("OK") << "ok" << true;
}

void TestProjectCommands::exitInTheWindowAsksAboutUnsavedChanges()
{
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    MainWindow *window = NewWindow();
    QVERIFY(window);
    QCOMPARE(window->UiMode(), QStringLiteral("gui"));
    const QString open = m_folder->filePath("open.vpj");
    const QByteArray before = OpenChanged(window, open);
    QVERIFY(window->ProjectFileChanged());

    bool asked = false;
    ModalDialogs::WhenModal([&](QWidget *dialog) {
        asked = dialog->objectName() == "SaveChangesDialog";
        dialog->findChild<QCheckBox *>("saveProjectFile_checkBox")->setChecked(false);
        dialog->findChild<QPushButton *>(answer == "ok" ? "ok_pushButton" : "cancel_pushButton")->click();
    });
    // The command is typed into the console as a user would do it. The question may come after
    // RunCommand() has returned, hence the wait for it below.
    window->Console()->Console()->RunCommand("exit", true, true);
    QTRY_VERIFY_WITH_TIMEOUT(asked, Waits::ReplyMs);
    QCOMPARE(window->isVisible(), !closes);
    // True in both rows: OK without saving closes the window but does not mark the edits as saved,
    // and the file keeps its old bytes.
    QCOMPARE(window->ProjectFileChanged(), true);
    QCOMPARE(TestFiles::Read(open), before);
}

void TestProjectCommands::projectFromTheCommandLine()
{
    const QString file = m_folder->filePath("cl.vpj");
    WriteProject(file, 0);
    const AppArguments commandLine({"VeldrixDashboard", "-project", file});
    // Made here and not by NewWindow(), which would hand over the command line without a project.
    m_window.reset(new MainWindow);
    // The window goes before the command line it reads.
    const auto closed = qScopeGuard([this] { m_window.reset(); });
    m_window->SetCommandLine(&commandLine);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isVisible(), Waits::ReplyMs);
    QCOMPARE(m_window->ProjectFile(), file);
    // The file has flow 0, so the label shows that the project was really read.
    QCOMPARE(m_window->Indicators()->FlowLabel()->text(), QStringLiteral("Netlist flow"));
    // Not added to the recent list.
    QCOMPARE(RecentListFromIni(), QStringList());
}

void TestProjectCommands::shortcutInstaller()
{
    MainWindow *window = NewWindow();
    QVERIFY(window);
    // The installer shipped beside the program writes a desktop entry.
    window->findChild<QAction *>("action_Install_Dashboard_Shortcut")->trigger();
    // The run has to set XDG_DATA_HOME, or the path would start at the root. The file is looked
    // for right after trigger(), so the installer must have finished by then.
    const QString entry =
        qEnvironmentVariable("XDG_DATA_HOME") + "/applications/veldrix-dashboard.desktop";
    QVERIFY2(QFileInfo::exists(entry), qPrintable(entry));
    // The program's path stands in quotation marks in the entry, so a folder name with spaces does
    // not split the command.
    QVERIFY(TestFiles::Read(entry).contains("Exec=\"" + QCoreApplication::applicationDirPath().toUtf8() + "/VeldrixDashboard\""));
    QVERIFY(m_boxes->boxes.isEmpty());
}

// Makes the main() that creates the application and runs the test slots in the order of their
// declaration. The .moc file is included below because the class with Q_OBJECT is declared in a
// source file and not in a header.
QTEST_MAIN(TestProjectCommands)
#include "tst_ProjectCommands.moc"
