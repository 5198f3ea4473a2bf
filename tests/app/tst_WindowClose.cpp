// Closing the main window: with "Confirm close" on (as it is until the user switches it off) the
// user who closes it (by File > Close or by the window's frame) is asked first, and the question
// names what closing would stop (a generation, a capture); closing stops those runs, and no box of
// theirs outlives the window. Where nobody sees or the dialogs are off, nothing asks.

#include "InsertionRunWindow.h"
#include "SampleProjectOnSim.h"

#include "app/LogWindow.h"
#include "app/RecentCfgFiles.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "app/shutdown/RunningWork.h"
#include "capture/control/SystemCaptureProgress.h"
#include "capture/control/SystemControl.h"
#include "sim/bus/SimBench.h"
#include "sim/core/SimDebugCore.h"
#include "sim/probe/SimCaptureUnits.h"
#include "project/CfgDBAndOrEquation.h"
#include "project/CfgDBCaptureUnitSettings.h"
#include "project/CfgDBDataGroupSettings.h"
#include "project/CfgDBDataGroupSettingsList.h"
#include "project/CfgDBDesignDebugging.h"
#include "project/CfgDBEquation.h"
#include "project/CfgDBEquationSignal.h"
#include "project/CfgDBTriggerSettings.h"
#include "probe/connection/ConnectProbeDialog.h"
#include "script/QtclConsole.h"
#include "script/TclConsoleWidget.h"
#include "ui/debugging/capture/CaptureSettingsWidget.h"
#include "capture/control/CaptureProgress.h"
#include "foundation/app/AppPersistentSettings.h"
#include "support/ModalDialogs.h"
#include "support/Processes.h"
#include "support/SystemCallFaults.h"
#include "support/WaitVerify.h"
#include "ui/debugging/page/DesignDebugging.h"
#include "ui/debugging/page/DesignDebuggingSingleCaptureUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTreeWidget>
#include <QScopeGuard>
#include <QStackedWidget>

#include <cerrno>
#include <optional>

#include <qpa/qwindowsysteminterface.h>

using namespace QuartusStandIns;

namespace {

const QString kTitle = QStringLiteral("VELDRIX Dashboard");
const QString kQuestion = QStringLiteral("Do you want to close VELDRIX Dashboard?");

// Answers every box with the set answer and keeps what it asked and offered.
class Questions
{
public:
    struct Box
    {
        VelMsgBox::Kind kind;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    };

    explicit Questions(QMessageBox::StandardButton answer) : answer(answer)
    {
        m_before = VelMsgBox::SetPresenter([this](VelMsgBox::Kind kind, QWidget *, const QString &title,
                                                  const QString &text, QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton) {
            boxes.append({kind, title, text, buttons, defaultButton});
            return kind == VelMsgBox::Kind::Question ? this->answer : QMessageBox::Ok;
        });
    }
    ~Questions() { VelMsgBox::SetPresenter(m_before); }

    QMessageBox::StandardButton answer;
    QList<Box> boxes;

private:
    VelMsgBox::Presenter m_before;
};

void SetConfirm(const QVariant &confirm)
{
    AppPersistentSettings settings;
    settings.remove(QStringLiteral("OnClose"));
    if (confirm.isValid())
        settings.setValue(QStringLiteral("OnClose/Confirm"), confirm);
}

// The main window with the Arria 10 fixture, its generation started and hanging in the synthesis
// tool, which has started a helper process of its own. False when it did not come that far.
bool StartHangingGeneration(InsertionRunWindow &run, Environment &env)
{
    if (!run.Start())
        return false;
    run.NextTest(env);
    env.Set("VELDRIX_STANDIN_QUARTUS_SH", "hangtree");
    if (!run.OpenArria10())
        return false;
    QTest::mouseClick(run.Page()->InsertButton(), Qt::LeftButton);
    return QTest::qWaitFor([&run] { return !Starts(ReadLog(run.StandInLog()), "quartus_sh-helper").isEmpty(); },
                           Waits::ReplyMs);
}

void CloseByMenu(MainWindow &window)
{
    window.findChild<QAction *>(QStringLiteral("action_Close"))->trigger();
}

// As the window manager closes the window when the user clicks its frame's close button.
void CloseByFrame(MainWindow &window)
{
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(window.windowHandle());
}

// The user closes the window by File > Close ("menu") or by its frame ("frame"); else the program
// closes it itself (a script's exit).
void Close(MainWindow &window, const QString &how)
{
    if (how == QLatin1String("menu"))
        CloseByMenu(window);
    else if (how == QLatin1String("frame"))
        CloseByFrame(window);
    else
        window.close();
}

// Fills in the save-changes dialog (when it is the one shown): the project saved or not, Ok.
void AnswerSaveChanges(QWidget *dialog, bool save)
{
    if (auto *saveFile = dialog->findChild<QCheckBox *>(QStringLiteral("saveProjectFile_checkBox")))
        saveFile->setChecked(save);
    if (auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("ok_pushButton")))
        ok->click();
}

// The main window started without arguments, as a user starts it.
struct StartedWindow
{
    StartedWindow() { window.SetCommandLine(&noArguments); }
    bool Shown()
    {
        return QTest::qWaitFor([this] { return window.isVisible(); }, Waits::ReplyMs);
    }
    // Opens the project on the simulated bench and connects the probe, the link to the core up.
    // Empty, or the step that failed.
    QString OpenAndConnect(const QString &project)
    {
        // The program's flags of the connections of a window before this one are not this one's.
        AppRuntimeSettings::instance()->setValue(QStringLiteral("Probe/Connected"), false);
        AppRuntimeSettings::instance()->setValue(QStringLiteral("IP/Connected"), false);
        if (window.OpenProjectFile(project, false, true) != 0)
            return QStringLiteral("project not opened");
        window.findChild<QAction *>("action_Connect_Probe")->trigger();
        auto *tree = window.ProbeDialog()->findChild<QTreeWidget *>("devices_treeWidget");
        auto *button = window.ProbeDialog()->findChild<QPushButton *>("connect_pushButton");
        if (!QTest::qWaitFor([&] { return tree->topLevelItemCount() == 1 && button->isEnabled(); }, Waits::ReplyMs))
            return QStringLiteral("no probe to connect");
        button->click();
        QString reply;
        if (!QTest::qWaitFor(
                [&] { return window.Console()->Console()->RunCommand("is_link_up", false, false, &reply) && reply == "true"; },
                Waits::ReplyMs))
            return QStringLiteral("link not up");
        return QString();
    }
    // Opens a copy of the sample project made in the folder; the copy, empty when it did not open.
    QString OpenSample(const QTemporaryDir &folder)
    {
        const QString project = folder.filePath("demo.vpj");
        if (!QFile::copy(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"), project) ||
            window.OpenProjectFile(project, false, true) != 0)
            return QString();
        return project;
    }

    const AppArguments noArguments{QStringList{"VeldrixDashboard"}};
    MainWindow window;
};

QString LogText(MainWindow &window)
{
    return window.Log()->TextView()->toPlainText();
}

} // namespace

class WindowCloseTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void theConfirmOptionAsksTheUser_data();
    void theConfirmOptionAsksTheUser();
    void unsavedChangesAreAskedAboutOnce();
    void theQuestionNamesTheCaptureItStops_data();
    void theQuestionNamesTheCaptureItStops();
    void closingStopsTheGenerationItNames();
    void closingDuringAGenerationSavesTheLastCore_data();
    void closingDuringAGenerationSavesTheLastCore();
    void noBoxOutlivesTheWindow();
    void closingDuringADownloadKeepsWhatItHas();
    void theProjectStaysWhileItCapturesUnlessTheUserStopsIt_data();
    void theProjectStaysWhileItCapturesUnlessTheUserStopsIt();
    void theProjectStaysWhileItsGenerationRuns();

private:
    // A dialog that opens while no watch of the row waits for one fails the row at once.
    ModalDialogs::Tripwire m_tripwire;
};

void WindowCloseTest::cleanup()
{
    SetConfirm(QVariant());
    VelMsgBox::SetShowDialogs(true);
    VelMsgBox::SetUnattended(false);
}

void WindowCloseTest::theConfirmOptionAsksTheUser_data()
{
    QTest::addColumn<QVariant>("confirm"); // OnClose/Confirm; invalid: never stored
    QTest::addColumn<QString>("how");      // "menu", "frame" or "program" (see Close)
    QTest::addColumn<QString>("dialogs");  // "on", "off" or "unseen"
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closes");
    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    QTest::newRow("never chosen, Yes") << QVariant() << "menu" << "on" << yes << true << true;
    QTest::newRow("never chosen, No") << QVariant() << "menu" << "on" << no << true << false;
    QTest::newRow("on, No") << QVariant(true) << "menu" << "on" << no << true << false;
    QTest::newRow("off") << QVariant(false) << "menu" << "on" << no << false << true;
    QTest::newRow("never chosen, closed by its frame, Yes") << QVariant() << "frame" << "on" << yes << true << true;
    QTest::newRow("on, closed by its frame, No") << QVariant(true) << "frame" << "on" << no << true << false;
    QTest::newRow("off, closed by its frame") << QVariant(false) << "frame" << "on" << no << false << true;
    QTest::newRow("on, closed by the program") << QVariant(true) << "program" << "on" << no << false << true;
    QTest::newRow("on, dialogs off") << QVariant(true) << "menu" << "off" << no << false << true;
    QTest::newRow("on, nobody sees") << QVariant(true) << "menu" << "unseen" << no << false << true;
}

void WindowCloseTest::theConfirmOptionAsksTheUser()
{
    QFETCH(QVariant, confirm);
    QFETCH(QString, how);
    QFETCH(QString, dialogs);
    QFETCH(int, answer);
    SetConfirm(confirm);
    Questions questions{QMessageBox::StandardButton(answer)};
    StartedWindow started;
    QVERIFY(started.Shown());
    MainWindow &window = started.window;
    VelMsgBox::SetShowDialogs(dialogs != "off");
    VelMsgBox::SetUnattended(dialogs == "unseen");

    Close(window, how);
    QFETCH(bool, asked);
    QFETCH(bool, closes);
    QCOMPARE(questions.boxes.size(), asked ? 1 : 0);
    if (asked) {
        const Questions::Box &box = questions.boxes.first();
        QCOMPARE(box.kind, VelMsgBox::Kind::Question);
        QCOMPARE(box.title, kTitle);
        QCOMPARE(box.text, kQuestion);
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.defaultButton, QMessageBox::Yes);
    }
    QCOMPARE(window.isVisible(), !closes);
}

void WindowCloseTest::unsavedChangesAreAskedAboutOnce()
{
    // With unsaved changes and nothing running, the save-changes question is the one asked.
    SetConfirm(QVariant());
    QTemporaryDir folder;
    Questions questions{QMessageBox::Yes};
    StartedWindow started;
    QVERIFY(started.Shown());
    const QString project = started.OpenSample(folder);
    QVERIFY(!project.isEmpty());
    MainWindow &window = started.window;
    CfgDBRunInsertion *run = window.Project()->CoreInsertion()->RunInsertion();
    run->SetAllowDrcCheck(!run->AllowDrcCheck());
    const QByteArray before = TestFiles::Read(project);

    QString shown;
    const ModalDialogs::Watch answer([&shown](QWidget *dialog) {
        shown = dialog->objectName();
        AnswerSaveChanges(dialog, false);
    });
    CloseByMenu(window);
    QCOMPARE(shown, QStringLiteral("SaveChangesDialog"));
    QVERIFY(questions.boxes.isEmpty());
    QVERIFY(!window.isVisible());
    QCOMPARE(TestFiles::Read(project), before);
}

void WindowCloseTest::theQuestionNamesTheCaptureItStops_data()
{
    QTest::addColumn<QString>("how"); // see Close
    QTest::newRow("File > Close") << "menu";
    QTest::newRow("the window's frame") << "frame";
}

void WindowCloseTest::theQuestionNamesTheCaptureItStops()
{
    // A unit's capture waiting for its trigger, as the capture engine reports it to the page.
    QFETCH(QString, how);
    SetConfirm(QVariant());
    QTemporaryDir folder;
    Questions questions{QMessageBox::No};
    StartedWindow started;
    QVERIFY(started.Shown());
    QVERIFY(!started.OpenSample(folder).isEmpty());
    MainWindow &window = started.window;
    DesignDebugging *page = window.DebuggingPage();
    QVERIFY(page->TabCount() >= 1);
    DesignDebuggingSingleCaptureUnit *tab = page->Tab(0);
    tab->SetRunning(true);
    CaptureProgress progress;
    progress.SetStatus(CaptureProgress::WaitingForTrigger);
    progress.SetNrOfCaptures(1);
    progress.SetNrOfSamples(1024);
    tab->Progress(&progress);
    auto idle = qScopeGuard([tab] { tab->SetRunning(false); });

    Close(window, how);
    QCOMPARE(questions.boxes.size(), 1);
    QCOMPARE(questions.boxes.first().text,
             QStringLiteral("Closing stops what is still running:\n- the capture of \"%1\" (Waiting for trigger)\n\n")
                     .arg(page->TabName(0)) +
                 kQuestion);
    // Stopping a run is never the default.
    QCOMPARE(questions.boxes.first().defaultButton, QMessageBox::No);
    QVERIFY(window.isVisible());
    QVERIFY(tab->IsRunning());
}

void WindowCloseTest::closingStopsTheGenerationItNames()
{
    // The synthesis tool hangs with a helper of its own while the user closes the window: first
    // the question, seen as it is drawn, answered No; then Yes, which stops the run, its tool and
    // the helper, with no box of the cancelled run.
    InsertionRunWindow run;
    Environment env;
    QVERIFY(StartHangingGeneration(run, env));
    const qint64 tool = Starts(ReadLog(run.StandInLog()), "quartus_sh").last().pid;
    const qint64 helper = Starts(ReadLog(run.StandInLog()), "quartus_sh-helper").first().pid;
    SetConfirm(QVariant());
    VelMsgBox::SetShowDialogs(true);
    const QString question = QStringLiteral("Closing stops what is still running:\n- the VELDRIX IP generation\n\n") +
                             kQuestion;

    // The box as Qt draws it: the whole question in view, No as its default.
    {
        const VelMsgBox::Presenter recorder = VelMsgBox::SetPresenter(VelMsgBox::Presenter());
        auto restore = qScopeGuard([&recorder] { VelMsgBox::SetPresenter(recorder); });
        QString text;
        QString focused;
        QImage shot;
        QRect label;
        const ModalDialogs::Watch answer([&](QWidget *widget) {
            // Any other dialog is turned down by the watch: the close goes no further.
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box)
                return;
            text = box->text();
            focused = box->defaultButton() ? box->defaultButton()->text() : QString();
            shot = box->grab().toImage();
            for (QLabel *l : box->findChildren<QLabel *>())
                if (l->text() == box->text())
                    label = QRect(l->mapTo(box, QPoint()), l->size());
            if (!qEnvironmentVariableIsEmpty("VEL_GRAB_DIR"))
                shot.save(qEnvironmentVariable("VEL_GRAB_DIR") + "/close-question.png");
            if (QAbstractButton *no = box->button(QMessageBox::No))
                no->click();
        });
        CloseByMenu(*run.Window());
        QCOMPARE(text, question);
        QCOMPARE(focused, QStringLiteral("&No"));
        QVERIFY(!label.isEmpty() && shot.rect().contains(label));
        // The text is drawn: dark pixels inside the label.
        int dark = 0;
        for (int y = label.top(); y <= label.bottom(); ++y)
            for (int x = label.left(); x <= label.right(); ++x)
                dark += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
        QVERIFY2(dark > 200, qPrintable(QString::number(dark)));
    }
    QVERIFY(run.Window()->isVisible());
    QVERIFY(run.Page()->IsRunning());
    QVERIFY(!Processes::Ended(tool));

    Questions questions{QMessageBox::Yes};
    // The run has turned the downstream link's SymLink flag on: the save-changes question follows.
    QVERIFY(run.Window()->ProjectFileChanged());
    QString shown;
    const ModalDialogs::Watch answer([&shown](QWidget *dialog) {
        shown = dialog->objectName();
        if (auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("ok_pushButton")))
            ok->click();
    });
    CloseByMenu(*run.Window());
    QCOMPARE(questions.boxes.size(), 1);
    QCOMPARE(questions.boxes.first().text, question);
    QCOMPARE(shown, QStringLiteral("SaveChangesDialog"));
    QVERIFY(!run.Window()->isVisible());
    QVERIFY(!run.Page()->IsRunning());
    VEL_WAIT_VERIFY(Processes::Ended(tool) && Processes::Ended(helper), Processes::EndsWithinMs);
    QVERIFY(LogText(*run.Window()).contains("VELDRIX IP generation cancelled."));
    QVERIFY(ModalDialogs::VisibleDialogs().isEmpty());
}

void WindowCloseTest::closingDuringAGenerationSavesTheLastCore_data()
{
    QTest::addColumn<bool>("confirm"); // OnClose/Confirm
    QTest::newRow("Confirm close on: Yes, then Save") << true;
    QTest::newRow("Confirm close off: saved without a question") << false;
}

void WindowCloseTest::closingDuringAGenerationSavesTheLastCore()
{
    // The project has unsaved changes while a generation runs (the run has turned the SymLink
    // flag on). Closing saves them, after the questions or, with "Confirm close" off, as the
    // save-changes dialog's choices say: the file names the core of the last completed
    // generation, not the one the stopped run was making.
    QFETCH(bool, confirm);
    InsertionRunWindow run;
    Environment env;
    QVERIFY(StartHangingGeneration(run, env));
    const QByteArray before = TestFiles::Read(run.ProjectFile());
    CfgDB opened;
    QCOMPARE(opened.ReadProjectFile(run.ProjectFile(), true), 0u);
    QVERIFY(run.Window()->ProjectFileChanged());
    SetConfirm(confirm);
    VelMsgBox::SetShowDialogs(true);
    Questions questions{QMessageBox::Yes};
    QString shown;
    std::optional<ModalDialogs::Watch> answer;
    if (confirm)
        answer.emplace([&shown](QWidget *dialog) {
            shown = dialog->objectName();
            if (auto *ok = dialog->findChild<QPushButton *>("ok_pushButton"))
                ok->click();
        });

    CloseByMenu(*run.Window());
    QVERIFY(!run.Window()->isVisible());
    QVERIFY(!run.Page()->IsRunning());
    QCOMPARE(questions.boxes.size(), confirm ? 1 : 0);
    QCOMPARE(shown, confirm ? QStringLiteral("SaveChangesDialog") : QString());
    // Saved, and naming the core it named before the run.
    QVERIFY(TestFiles::Read(run.ProjectFile()) != before);
    CfgDB saved;
    QCOMPARE(saved.ReadProjectFile(run.ProjectFile(), true), 0u);
    QCOMPARE(saved.CoreInsertion()->Uuid(), opened.CoreInsertion()->Uuid());
}

void WindowCloseTest::noBoxOutlivesTheWindow()
{
    // Unsaved changes while a generation runs: after the save-changes question the window goes,
    // the run with it, and no box of the run stays behind.
    InsertionRunWindow run;
    Environment env;
    QVERIFY(StartHangingGeneration(run, env));
    CfgDBRunInsertion *settings = run.Project()->CoreInsertion()->RunInsertion();
    settings->SetAllowDrcCheck(!settings->AllowDrcCheck());
    QVERIFY(run.Window()->ProjectFileChanged());
    // The program's own close (a script's exit): only the save-changes question.
    SetConfirm(QVariant(true));
    VelMsgBox::SetShowDialogs(true);
    Questions questions{QMessageBox::Yes};
    QString shown;
    const ModalDialogs::Watch answer([&shown](QWidget *dialog) {
        shown = dialog->objectName();
        AnswerSaveChanges(dialog, false);
    });
    QVERIFY(run.Window()->close());
    QCOMPARE(shown, QStringLiteral("SaveChangesDialog"));
    QVERIFY(!run.Page()->IsRunning());
    QVERIFY(LogText(*run.Window()).contains("VELDRIX IP generation cancelled."));
    // The program's own close asks nothing but the save-changes question, and the cancelled run
    // raises no box of its own.
    QStringList texts;
    for (const Questions::Box &box : questions.boxes)
        texts.append(box.text);
    QVERIFY2(texts.isEmpty(), qPrintable(texts.join('\n')));
    QVERIFY(ModalDialogs::VisibleDialogs().isEmpty());
    // The switch the scripts see is as it was.
    QVERIFY(VelMsgBox::ShowDialogsSwitch());
}

void WindowCloseTest::closingDuringADownloadKeepsWhatItHas()
{
    // The sample project on the simulated bench, a capture of many captures being downloaded:
    // closing stops it, and the captures downloaded by then are in the unit's database.
    SampleProjectOnSim sample;
    QVERIFY(sample.copied);
    StartedWindow started;
    QVERIFY(started.Shown());
    MainWindow &window = started.window;
    QCOMPARE(started.OpenAndConnect(sample.project), QString());
    QConsole *console = window.Console()->Console();
    QString reply;
    for (const char *command : {"select_debugging_cu main", "set_number_of_captures 100000", "start_single_capture"})
        QVERIFY2(console->RunCommand(command, false, false, &reply), qPrintable(reply));
    DesignDebuggingSingleCaptureUnit *tab = window.DebuggingPage()->Tab(0);
    VEL_WAIT_VERIFY(tab->CaptureSettings()->PlainStatusText().contains("transferring"), Waits::ReplyMs);
    QVERIFY(tab->IsRunning());

    // A close the program makes, with the dialogs off: nothing asks, the project is saved.
    VelMsgBox::SetShowDialogs(false);
    QVERIFY(window.close());
    QVERIFY(!tab->IsRunning());
    QProcess dump;
    dump.start(QStringLiteral(VEL_BINARY_DIR "/bin/sdfdump"), {sample.folder.filePath("demo/CU0.counters.sdf")});
    QVERIFY(dump.waitForFinished(Waits::ReplyMs));
    const QString text = QString::fromUtf8(dump.readAllStandardOutput());
    QVERIFY2(text.contains("state: finished\n"), qPrintable(text));
    const QRegularExpression captures(QStringLiteral("\\n  captures (\\d+)\\n"));
    const QRegularExpressionMatch match = captures.match(text);
    QVERIFY2(match.hasMatch() && match.captured(1).toInt() > 0, qPrintable(text));
}

// The project goes (closed, another opened or created, from the menu or by a script) while the
// sample project captures on the simulated bench, the trigger never coming: the menu asks as
// closing the window does, naming the capture, No the default; only Yes stops the capture before
// the project goes. Where nobody sees, the question takes its default. A script never stops a run
// that way: its command is refused, naming the run.
void WindowCloseTest::theProjectStaysWhileItCapturesUnlessTheUserStopsIt_data()
{
    QTest::addColumn<QString>("how");    // the action triggered, or the script command
    QTest::addColumn<QString>("seen");   // "seen", or "unseen" (nobody sees the window)
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("told");   // the question or the refusal; %1 the sample's project file
    QTest::addColumn<bool>("stays");
    // The file chosen in the dialog that comes after a Yes (%2 the folder elsewhere, which is full);
    // empty: the dialog is cancelled.
    QTest::addColumn<QString>("chosen");
    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    const QString capture = QStringLiteral("\n- the capture of \"main\" (Waiting for trigger)");
    const QString closing = "Closing the project stops what is still running:" + capture +
                            "\n\nDo you want to close the project?";
    const QString opening = "Opening another project stops what is still running:" + capture +
                            "\n\nDo you want to open another project?";
    const QString refused = "\nThe open project still runs:" + capture +
                            "\nStop it first (stop_capture, stop_insertion) or wait until it ends.";
    const QString creating =
        "A new project stops what the open one still runs:" + capture + "\n\nDo you want to create a new project?";
    const QString none;
    QTest::newRow("Close Project, No") << "action_Close_Project" << "seen" << no << closing << true << none;
    QTest::newRow("Close Project, Yes") << "action_Close_Project" << "seen" << yes << closing << false << none;
    QTest::newRow("Close Project, nobody sees") << "action_Close_Project" << "unseen" << yes << QString() << true
                                                << none;
    QTest::newRow("Open Project, No") << "action_Open_Project" << "seen" << no << opening << true << none;
    QTest::newRow("Open Recent Project, No") << "action_Open_Recent_Project" << "seen" << no << opening << true
                                             << none;
    QTest::newRow("New Project, No") << "action_New_Project" << "seen" << no << creating << true << none;
    // Yes lets the new project stop the capture once it is made: its dialog cancelled, nothing stops.
    QTest::newRow("New Project, Yes, then Cancel") << "action_New_Project" << "seen" << yes << creating << true
                                                   << none;
    // Nor does a new project that cannot be written, or another project that cannot be read.
    QTest::newRow("New Project, Yes, the new file cannot be written")
        << "action_New_Project" << "seen" << yes << creating << true << "%2/fresh";
    QTest::newRow("Open Project, Yes, an empty file") << "action_Open_Project" << "seen" << yes << opening << true
                                                      << "%2/empty.vpj";
    QTest::newRow("close_project") << "close_project" << "seen" << yes << "Failed to close the project." + refused
                                   << true << none;
    QTest::newRow("open_project") << "open_project {%1}" << "seen" << yes
                                  << "Failed to load project file '%1'" + refused << true << none;
    QTest::newRow("new_project") << "new_project rtl fresh {%2}" << "unseen" << yes
                                 << "Failed to create rtl project 'fresh' in folder %2" + refused << true << none;
}

void WindowCloseTest::theProjectStaysWhileItCapturesUnlessTheUserStopsIt()
{
    QFETCH(QString, how);
    QFETCH(QString, seen);
    QFETCH(int, answer);
    QFETCH(QString, told);
    QFETCH(bool, stays);
    QFETCH(QString, chosen);
    SampleProjectOnSim sample;
    QVERIFY(sample.copied);
    {
        // The sample is the one recent project.
        AppPersistentSettings settings;
        RecentCfgFiles::Add(settings, sample.project);
    }
    Questions questions{QMessageBox::StandardButton(answer)};
    StartedWindow started;
    QVERIFY(started.Shown());
    MainWindow &window = started.window;
    QCOMPARE(started.OpenAndConnect(sample.project), QString());
    QConsole *console = window.Console()->Console();
    QString reply;
    const std::shared_ptr<SimCaptureUnits> units = TriggerNeverComes(*window.Project());
    QVERIFY(units);
    const auto source = qScopeGuard([&] { units->SetSampleSource({}); });
    for (const char *command : {"select_debugging_cu main", "start_capture"})
        QVERIFY2(console->RunCommand(command, false, false, &reply), qPrintable(command + (": " + reply)));
    DesignDebuggingSingleCaptureUnit *tab = window.DebuggingPage()->Tab(0);
    VEL_WAIT_COMPARE(tab->CaptureSettings()->PlainStatusText(), QStringLiteral("Waiting for trigger"), Waits::ReplyMs);
    const auto idle = qScopeGuard([&] {
        if (window.DebuggingPage()->TabCount() > 0 && window.DebuggingPage()->Tab(0)->IsRunning()) {
            window.DebuggingPage()->Tab(0)->CaptureSettings()->StopFromScript();
            if (!QTest::qWaitFor([&] { return !window.DebuggingPage()->Tab(0)->IsRunning(); }, Waits::ReplyMs))
                qWarning("the capture did not stop");
        }
    });

    QTemporaryDir elsewhere;
    told.replace("%1", sample.project).replace("%2", elsewhere.path());
    chosen.replace("%2", elsewhere.path());
    // The folder elsewhere is full: nothing can be written there. An empty file is no project.
    QVERIFY(TestFiles::Write(elsewhere.filePath("empty.vpj"), QByteArray()));
    SystemCallFaults::Scope faults;
    SystemCallFaults::LimitWrites(elsewhere.path(), 0, ENOSPC);
    VelMsgBox::SetUnattended(seen == "unseen");
    // Neither a file dialog nor the new-project dialog may come before the question; a dialog that
    // comes after a Yes is cancelled, or given the file chosen.
    QStringList dialogs;
    const ModalDialogs::Watch none([&dialogs, &chosen](QWidget *dialog) {
        dialogs << dialog->metaObject()->className();
        if (chosen.isEmpty()) {
            dialog->close();
        } else if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
            files->findChild<QLineEdit *>("fileNameEdit")->setText(chosen);
            QMetaObject::invokeMethod(files, "accept");
        } else if (auto *name = dialog->findChild<QLineEdit *>("projecName_lineEdit")) {
            name->setText(QFileInfo(chosen).fileName());
            dialog->findChild<QLineEdit *>("createIn_lineEdit")->setText(QFileInfo(chosen).path());
            dialog->findChild<QPushButton *>("create_pushButton")->click();
        }
    });
    if (how.startsWith("action_")) {
        window.findChild<QAction *>(how)->trigger();
        // The questions asked (the failure of a new project or of the file read is said in a box
        // of its own).
        QStringList texts;
        for (const Questions::Box &box : questions.boxes)
            if (box.kind == VelMsgBox::Kind::Question)
                texts << box.text;
        QCOMPARE(texts, told.isEmpty() ? QStringList() : QStringList{told});
        if (!told.isEmpty())
            QCOMPARE(questions.boxes.first().defaultButton, QMessageBox::No);
    } else {
        QVERIFY(!console->RunCommand(how.replace("%1", sample.project).replace("%2", elsewhere.path()), false, false,
                                     &reply));
        QCOMPARE(reply, told);
        QVERIFY(questions.boxes.isEmpty());
    }
    VelMsgBox::SetUnattended(false);
    if (stays) {
        const bool asked = how != "action_Close_Project" && how.startsWith("action_") && answer == QMessageBox::Yes;
        QCOMPARE(dialogs, !asked ? QStringList()
                                 : QStringList{how == "action_New_Project" ? "NewProjectDialog" : "QFileDialog"});
        QCOMPARE(window.GetProjectFile(), sample.project);
        QVERIFY(tab->IsRunning());
        QCOMPARE(tab->CaptureSettings()->PlainStatusText(), QStringLiteral("Waiting for trigger"));
        QCOMPARE(units->StateOf(0), int(SimCaptureUnits::Waiting));
        // The window as the user sees it after a command that failed: the capture still waits.
        if (!chosen.isEmpty()) {
            window.findChild<QStackedWidget *>("stackedWidget")->setCurrentIndex(MainWindow::DesignDebuggingPage);
            window.grab().save(QStringLiteral(VEL_BINARY_DIR "/StillCapturingAfter_%1.png").arg(how));
        }
    } else {
        // The capture was stopped, in the probe too, before the project went.
        QVERIFY(window.GetProjectFile().isEmpty());
        QCOMPARE(units->StateOf(0), int(SimCaptureUnits::Idle));
        QVERIFY(!window.CaptureEngine()->GetSystemCaptureProgress()->CaptureProgressOf(0)->IsActive());
        QVERIFY(!RunningWork(window.InsertionRun(), window.DebuggingPage(), window.CaptureEngine()).Any());
    }
}

// A generation that hangs in its tool: Close Project names it (answered No) and close_project is
// refused naming it; the run and the project stay.
void WindowCloseTest::theProjectStaysWhileItsGenerationRuns()
{
    InsertionRunWindow run;
    Environment env;
    QVERIFY(StartHangingGeneration(run, env));
    const QString project = run.Window()->GetProjectFile();
    VelMsgBox::SetShowDialogs(true);
    Questions questions{QMessageBox::No};
    // No other dialog may come (the save-changes question of a project that goes).
    QStringList dialogs;
    const ModalDialogs::Watch none([&dialogs](QWidget *dialog) {
        dialogs << dialog->objectName();
        dialog->close();
    });
    run.Window()->findChild<QAction *>("action_Close_Project")->trigger();
    QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.join(',')));
    QCOMPARE(questions.boxes.size(), 1);
    QCOMPARE(questions.boxes.first().text,
             QStringLiteral("Closing the project stops what is still running:\n- the VELDRIX IP generation\n\n"
                            "Do you want to close the project?"));
    QString reply;
    QVERIFY(!run.Window()->Console()->Console()->RunCommand("close_project", false, false, &reply));
    QCOMPARE(reply, QStringLiteral("Failed to close the project.\nThe open project still runs:\n- the VELDRIX IP "
                                   "generation\nStop it first (stop_capture, stop_insertion) or wait until it ends."));
    QCOMPARE(questions.boxes.size(), 1);
    QVERIFY(run.Page()->IsRunning());
    QCOMPARE(run.Window()->GetProjectFile(), project);
    QVERIFY(!project.isEmpty());
}

QTEST_MAIN(WindowCloseTest)
#include "tst_WindowClose.moc"
