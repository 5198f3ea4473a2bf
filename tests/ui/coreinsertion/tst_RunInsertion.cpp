// The run-insertion page on its own: the form, the settings it stores, the insert button's text,
// the summary shown before a run, and the checks of the instance name and of the output folder
// (which must never empty the project, the home folder or a file system root).

#include "foundation/app/AppPersistentSettings.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "foundation/messages/VelMsgBox.h"
#include "project/CfgDB.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBRunInsertion.h"
#include "support/ModalDialogs.h"
#include "support/TestFiles.h"
#include "ui/coreinsertion/run/InsertionProgress.h"
#include "ui/coreinsertion/run/IpInsertionSummaryDialog.h"
#include "ui/coreinsertion/run/RunInsertion.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Answers every box from a list of answers (Yes when the list is used up) and keeps what it
// showed.
struct Boxes
{
    // One call to the presenter, kept as it arrived; the parent widget, the offered buttons and
    // the default button are dropped.
    struct Box
    {
        VelMsgBox::Kind kind;
        QString title;
        QString text;
    };
    // Grows in call order, so tests address a box by its position: value(0) is the first one shown
    // since this object was made.
    QList<Box> shown;
    // Used from the front, one answer a box. With {No}, the first box gets No and the second falls
    // back to Yes.
    QList<QMessageBox::StandardButton> answers;
    // The presenter that was active when this object was made; the destructor puts it back.
    VelMsgBox::Presenter before;

    Boxes()
    {
        // The lambda holds this object's address, so a Boxes must stay where it was built, and
        // must live until its destructor has taken the presenter out again.
        before = VelMsgBox::SetPresenter([this](VelMsgBox::Kind kind, QWidget *, const QString &title,
                                                const QString &text, QMessageBox::StandardButtons,
                                                QMessageBox::StandardButton) {
            shown.append({kind, title, text});
            return answers.isEmpty() ? QMessageBox::Yes : answers.takeFirst();
        });
    }
    ~Boxes() { VelMsgBox::SetPresenter(before); }
    QStringList Titles() const
    {
        QStringList titles;
        for (const Box &b : shown)
            titles << b.title;
        return titles;
    }
};

// A page bound to its own project. The project is declared first so that it is destroyed last: the
// page is given a pointer to it and must not outlive it.
struct Page
{
    CfgDB project;
    RunInsertion page;
    // Flow 0 is the netlist flow, 1 the RTL flow. It is set before the project is bound, so that
    // the page reads the final flow.
    Page(int flow)
    {
        project.SetFlow(flow);
        page.SetConfiguration(&project);
        page.Refresh();
    }
    // The record of this struct's own project, even after the page has been bound to another one.
    CfgDBRunInsertion *Run() { return project.CoreInsertion()->RunInsertion(); }
    // Looks a widget up by object name and type. A wrong name or type gives null, which the
    // callers dereference unchecked, so renaming a widget in the form means changing the names
    // here.
    template <class T> T *Child(const char *name) { return page.findChild<T *>(QLatin1String(name)); }
};

} // namespace

// The tests build their own page and project but share process-wide state: the runtime and
// persistent settings, the dialog switch and the box presenter. init() and cleanup() reset part of
// it, and Boxes puts the presenter back.
class tst_RunInsertion : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each test function, and around each data row of
    // those that have a _data function.
    void init();
    void cleanup();
    void formAndFlowTexts();
    void settingsReachTheRecord();
    void summaryHtml_data();
    void summaryHtml();
    void summaryDontShowAgain();
    void instanceAndEmptyFolderChecks();
    void missingOutputFolder();
    void nonEmptyOutputFolder();
    void protectedFoldersAreNeverEmptied_data();
    void protectedFoldersAreNeverEmptied();
    void grabs();

private:
    // Made anew by init() and deleted by cleanup(), which also removes the folder from disk.
    QTemporaryDir *m_dir = nullptr;
};

void tst_RunInsertion::init()
{
    m_dir = new QTemporaryDir;
    // The project folder lies two levels down so that its parent and sibling folders, such as
    // work/out, are still inside the temporary folder.
    QDir(m_dir->path()).mkpath("work/project");
    AppRuntimeSettings::instance()->setValue("Project/Path", m_dir->path() + "/work/project");
    VelMsgBox::SetShowDialogs(true);
    // The key outlives a test once "don't show again" has been ticked; with it left in place,
    // later tests would wait for a summary that does not come.
    AppPersistentSettings().remove(IpInsertionSummaryDialog::ShowSummaryKey);
}

void tst_RunInsertion::cleanup()
{
    // A failed QCOMPARE leaves the test function at once, so the switch is restored here and not
    // at the end of the tests that turn it off.
    VelMsgBox::SetShowDialogs(true);
    delete m_dir;
}

void tst_RunInsertion::formAndFlowTexts()
{
    Page netlist(0);
    QCOMPARE(netlist.page.objectName(), QString("RunInsertion"));
    QCOMPARE(netlist.Child<QLabel>("vivadoInstallationFolder_label")->text(), QString("Quartus installation folder"));
    QCOMPARE(netlist.page.InsertButton()->text(), QString("Insert VELDRIX IP    "));
    // isHidden() tells whether the widget itself was hidden. isVisible() would be false for each
    // child here, because the page has not been shown.
    QVERIFY(netlist.Child<QLineEdit>("outputFolder_lineEdit")->isHidden());
    QVERIFY(netlist.Child<QLabel>("outputFolder_label")->isHidden());
    QCOMPARE(netlist.page.Status(), QString("Idle"));
    netlist.page.SetButtonCancel();
    // The trailing spaces belong to the button's text and are compared too.
    QCOMPARE(netlist.page.InsertButton()->text(), QString("Cancel Insertion    "));

    Page rtl(1);
    QCOMPARE(rtl.page.InsertButton()->text(), QString("Generate VELDRIX IP    "));
    QVERIFY(!rtl.Child<QLineEdit>("outputFolder_lineEdit")->isHidden());
    QVERIFY(!rtl.Child<QPushButton>("outputFolder_pushButton")->isHidden());
    rtl.page.SetButtonCancel();
    QCOMPARE(rtl.page.InsertButton()->text(), QString("Cancel Generation     "));

    // The two "..." buttons keep their width at any page width.
    rtl.page.resize(1400, 500);
    // The layout gives the children their sizes once the page is shown; before that the widths say
    // nothing.
    rtl.page.show();
    QCOMPARE(rtl.Child<QPushButton>("outputFolder_pushButton")->width(), 20);
    QCOMPARE(rtl.Child<QPushButton>("vivadoInstallationFolder_pushButton")->width(), 20);
}

void tst_RunInsertion::settingsReachTheRecord()
{
    Page p(1);
    QLineEdit *tool = p.Child<QLineEdit>("vivadoInstallationFolder_lineEdit");

    // A missing folder turns the text red and stores nothing.
    p.page.SetInstallationFolder(m_dir->path() + "/no/such");
    QCOMPARE(tool->palette().color(QPalette::BrightText), QColor(Qt::red));
    QCOMPARE(tool->palette().color(QPalette::Text), QColor(Qt::red));
    QCOMPARE(p.Run()->EdaToolPath(), QString());
    // init() does not clear this key, so the check relies on no earlier test having stored it.
    QVERIFY(!AppPersistentSettings().contains("Quartus/Path"));

    p.page.SetInstallationFolder(m_dir->path());
    QCOMPARE(p.Run()->EdaToolPath(), m_dir->path());
    QCOMPARE(AppPersistentSettings().value("Quartus/Path").toString(), m_dir->path());
    QVERIFY(tool->palette().color(QPalette::Text) != QColor(Qt::red));

    // The field may already hold a name, and typed keys would be added to it.
    p.Child<QLineEdit>("veldrixIpInstanceName_lineEdit")->clear();
    // Typing goes through the line edit's own signals, so this tests the path from the widget to
    // the record and not just a setter.
    QTest::keyClicks(p.Child<QLineEdit>("veldrixIpInstanceName_lineEdit"), "u_dbg");
    QTest::keyClicks(p.Child<QLineEdit>("outputFolder_lineEdit"), "out");
    p.Child<QCheckBox>("useIpCache_checkBox")->setChecked(false);
    QCOMPARE(p.Run()->IpInstanceName(), QString("u_dbg"));
    QCOMPARE(p.Run()->OutputFolder(), QString("out"));
    QVERIFY(!p.Run()->UseCache());
    // The setter on the page must reach the record as well, just as a click on the check box does.
    p.page.SetUseIpCache(true);
    QVERIFY(p.Run()->UseCache());

    // Binding another project fills the fields without writing them back, and without making its
    // tool folder the default of new projects; a folder that is not there reads red.
    CfgDB other;
    other.SetFlow(1);
    other.CoreInsertion()->RunInsertion()->SetIpInstanceName("core_b");
    other.CoreInsertion()->RunInsertion()->SetUseCache(false);
    // The folder has to exist, or the field would read red for a good reason and the check below
    // would prove nothing.
    QVERIFY(QDir().mkpath(m_dir->path() + "/other tools"));
    other.CoreInsertion()->RunInsertion()->SetEdaToolPath(m_dir->path() + "/other tools");
    // A default that differs from the other project's tool folder, so that overwriting it would
    // change the file.
    AppPersistentSettings().setValue("Quartus/Path", m_dir->path());
    // The whole file is compared afterwards, so a change to another key would show up too.
    const QByteArray settings = TestFiles::Read(AppPersistentSettings().fileName());
    p.page.SetConfiguration(&other);
    p.page.Refresh();
    QCOMPARE(p.page.InstanceName(), QString("core_b"));
    QVERIFY(!p.page.UseIpCache());
    // Run() still means the first project: had filling the fields written to the old record, the
    // name would now be "core_b".
    QCOMPARE(p.Run()->IpInstanceName(), QString("u_dbg"));
    QCOMPARE(tool->text(), m_dir->path() + "/other tools");
    QVERIFY(tool->palette().color(QPalette::Text) != QColor(Qt::red));
    QCOMPARE(TestFiles::Read(AppPersistentSettings().fileName()), settings);
    other.CoreInsertion()->RunInsertion()->SetEdaToolPath(m_dir->path() + "/gone");
    // The path was changed behind the page's back in the record; binding the same project again
    // must read it anew and check the folder.
    p.page.SetConfiguration(&other);
    QCOMPARE(tool->palette().color(QPalette::Text), QColor(Qt::red));
}

// The expected texts are compared character by character, including the three spaces before most
// list items.
void tst_RunInsertion::summaryHtml_data()
{
    QTest::addColumn<int>("flow");
    QTest::addColumn<bool>("impl");
    QTest::addColumn<bool>("bitstream");
    QTest::addColumn<QString>("html");

    const QString head = "<p><strong>VELDRIX Core Insert will now:</strong></p><ul>   <li>Synthesize the VELDRIX IP.</li>";
    const QString insert = "   <li>Insert the VELDRIX IP into the target FPGA design loaded in Quartus.</li>";
    // Unlike the other items this one has no leading spaces, because it comes first in the note.
    const QString noImpl = "<li>Design implementation is not selected. You will have to run it manually.</li>";
    const QString noBit = "   <li>Bitstream generation is not selected. You will have to run it manually.</li>";
    const QString note = "<p><strong>Note:</strong></p><ul>";
    // Both options are on, yet the RTL summary lists the synthesis only: implementation and
    // bitstream steps belong to the netlist flow.
    QTest::newRow("RTL") << 1 << true << true << head + "</ul>";
    // With both options off there are two steps, synthesize and insert, followed by a note with
    // two items, one for each step left to the user.
    QTest::newRow("netlist, no implementation") << 0 << false << false
                                                << head + insert + "</ul>" + note + noImpl + noBit + "</ul>";
    QTest::newRow("netlist, no bitstream")
        << 0 << true << false << head + insert + "   <li>Run the chosen implementation</li></ul>" + note + noBit + "</ul>";
    QTest::newRow("netlist, both") << 0 << true << true
                                   << head + insert +
                                          "   <li>Run the chosen implementation</li>   <li>Generate the bitstream.</li></ul>";
}

void tst_RunInsertion::summaryHtml()
{
    QFETCH(int, flow);
    QFETCH(bool, impl);
    QFETCH(bool, bitstream);
    QFETCH(QString, html);

    // Through the page's Insert: the dialog shows the summary of the project's options.
    Boxes boxes;
    Page p(flow);
    // The empty name makes the check after the summary fail, so the click shows the dialog but no
    // insertion gets going.
    p.Run()->SetIpInstanceName(QString());
    p.Run()->Implementation()->SetEnable(impl);
    p.Run()->Implementation()->SetRunBitGen(bitstream);
    QString shown, title;
    // Has to be set up before the click: the modal dialog blocks inside mouseClick() until this
    // handler closes it. The texts are copied first, while the dialog is open.
    ModalDialogs::WhenModal([&](QWidget *modal) {
        title = modal->windowTitle();
        shown = modal->findChild<QLabel *>("text_label")->text();
        QTest::keyClick(modal, Qt::Key_Escape); // closing it any way starts the run
    });
    QTest::mouseClick(p.page.InsertButton(), Qt::LeftButton);
    QCOMPARE(title, QString("VELDRIX Core Inserter"));
    QCOMPARE(shown, html);
    // Then the checks ran: the instance name is empty.
    QCOMPARE(boxes.Titles(), QStringList{"No Instance Name Specified."});
}

void tst_RunInsertion::summaryDontShowAgain()
{
    Boxes boxes;
    Page p(0);
    p.Run()->SetIpInstanceName("u_dbg");
    int shown = 0;
    ModalDialogs::WhenModal([&](QWidget *modal) {
        ++shown;
        // Ticked before OK, since OK closes the dialog and ends the chance to change the choice.
        modal->findChild<QCheckBox *>("checkBox")->click();
        modal->findChild<QPushButton *>("ok_pushButton")->click();
    });
    p.page.Start();
    QCOMPARE(shown, 1);
    QCOMPARE(AppPersistentSettings().value(IpInsertionSummaryDialog::ShowSummaryKey).toBool(), false);

    // The next insert starts at once: no dialog comes up.
    IpInsertionSummaryDialog again;
    // No handler is waiting for a dialog here, so one that did open would block the test instead
    // of returning 0.
    QCOMPARE(again.exec(), 0);
    QVERIFY(!again.isVisible());
    // With boxes off it is never shown either.
    AppPersistentSettings().remove(IpInsertionSummaryDialog::ShowSummaryKey);
    // The key has just been removed, so only this switch can be what holds the summary back.
    VelMsgBox::SetShowDialogs(false);
    IpInsertionSummaryDialog off;
    QCOMPARE(off.exec(), 0);
    QVERIFY(boxes.shown.isEmpty());
}

void tst_RunInsertion::instanceAndEmptyFolderChecks()
{
    Boxes boxes;
    Page p(1);
    p.Run()->SetIpInstanceName(QString());
    QCOMPARE(p.page.CheckInstanceName(), 0x8003041cu);
    // value() gives an empty Box when nothing was shown, so a missing box fails the comparison
    // instead of reading past the list.
    QCOMPARE(boxes.shown.value(0).kind, VelMsgBox::Kind::Critical);
    QCOMPARE(boxes.shown.value(0).text,
             QString("No VELDRIX IP instance name defined.\nPlease specify an instance name before generating an IP."));
    p.Run()->SetIpInstanceName("u_dbg");
    QCOMPARE(p.page.CheckInstanceName(), 0u);

    // No folder was set on this project. Each cause has its own code: 0x8003041d for no folder, 1e
    // for a declined creation, 1f for a failed one and 0x80030421 for a folder that may not be
    // emptied.
    QCOMPARE(p.page.CheckOutputFolder(), 0x8003041du);
    QCOMPARE(boxes.shown.value(1).title, QString("No Output Folder Specified."));
    QCOMPARE(boxes.shown.value(1).text,
             QString("No output folder defined.\nPlease select an output folder before generating an IP."));

    // The netlist flow has no output folder to check.
    Page netlist(0);
    QCOMPARE(netlist.page.CheckOutputFolder(), 0u);
    // One box came from the instance name and one from the RTL folder, so the netlist page added
    // none.
    QCOMPARE(boxes.shown.size(), 2);
}

void tst_RunInsertion::missingOutputFolder()
{
    Boxes boxes;
    Page p(1);
    p.Run()->SetOutputFolder("../out/core"); // relative to the project folder
    // From <dir>/work/project, "../out/core" leads to <dir>/work/out/core; the message must show
    // this resolved path.
    const QString out = m_dir->path() + "/work/out/core";
    boxes.answers = {QMessageBox::No};
    QCOMPARE(p.page.CheckOutputFolder(), 0x8003041eu);
    QCOMPARE(boxes.shown.value(0).title, QString("Output Folder Doesn't Exist."));
    QCOMPARE(boxes.shown.value(0).text, QString("Output folder \"%1\" doesn't exist.\n\n"
                                                "Press Yes to create the folder and continue.\n"
                                                "Press No to abort.")
                                            .arg(out));
    QVERIFY(!QDir(out).exists());
    // The single No is used up, so this time the question gets Yes, and both missing levels, out
    // and core, are made.
    QCOMPARE(p.page.CheckOutputFolder(), 0u);
    QVERIFY(QDir(out).exists());

    // A folder that cannot be made.
    TestFiles::Write(m_dir->path() + "/file", "x");
    p.Run()->SetOutputFolder(m_dir->path() + "/file/sub");
    // The question is answered Yes, but "file" is a plain file and can hold no folder, so a second
    // box reports the failure.
    QCOMPARE(p.page.CheckOutputFolder(), 0x8003041fu);
    QCOMPARE(boxes.shown.last().text, QString("Failed to create output folder."));
}

void tst_RunInsertion::nonEmptyOutputFolder()
{
    Boxes boxes;
    Page p(1);
    const QString out = m_dir->path() + "/work/out";
    // Two nested levels, so that emptying the folder has to work recursively.
    QDir(out).mkpath("sub/deeper");
    TestFiles::Write(out + "/a.vhd", "a");
    TestFiles::Write(out + "/sub/deeper/b.vhd", "b");
    // A link to a folder outside: removing the link must leave that folder's files.
    QDir(m_dir->path()).mkpath("elsewhere");
    TestFiles::Write(m_dir->path() + "/elsewhere/keep.txt", "k");
    QVERIFY(QFile::link(m_dir->path() + "/elsewhere", out + "/link"));
    p.Run()->SetOutputFolder(out);
    QSignalSpy logs(&p.page, &RunInsertion::Log);

    boxes.answers = {QMessageBox::No};
    QCOMPARE(p.page.CheckOutputFolder(), 0x80030421u);
    QCOMPARE(boxes.shown.value(0).title, QString("Output Folder Isn't Empty."));
    QCOMPARE(logs.size(), 1);
    QCOMPARE(logs[0][0].toString(),
             QString("The VELDRIX IP generation can not continue without deleting existing files from the output folder."));
    QCOMPARE(logs[0][1].toUInt(), 2u);
    QVERIFY(QFile::exists(out + "/a.vhd"));

    // The list of answers is empty again, so the same question now gets Yes and the content is
    // deleted.
    QCOMPARE(p.page.CheckOutputFolder(), 0u);
    // Hidden and System are included so that dot files and dangling links left behind would be
    // listed too.
    QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             QStringList());
    QCOMPARE(TestFiles::Read(m_dir->path() + "/elsewhere/keep.txt"), QByteArray("k"));

    // Hidden entries only: empty, nothing removed, nothing asked.
    TestFiles::Write(out + "/.hidden", "h");
    const int asked = boxes.shown.size();
    QCOMPARE(p.page.CheckOutputFolder(), 0u);
    QCOMPARE(boxes.shown.size(), asked);
    QVERIFY(QFile::exists(out + "/.hidden"));
}

void tst_RunInsertion::protectedFoldersAreNeverEmptied_data()
{
    QTest::addColumn<QString>("folder"); // "<dir>" stands for the test's folder, "<home>" for HOME
    QTest::addColumn<bool>("dialogs");
    QTest::newRow("project folder") << "<dir>/work/project" << true;
    // Not the project folder itself, but emptying it would take the project along. With boxes off
    // nobody could say No, so the refusal must come from the check.
    QTest::newRow("its parent, boxes off") << "<dir>/work" << false;
    // Relative paths start at the project folder, so "." is that folder itself.
    QTest::newRow("relative project folder") << "." << false;
    QTest::newRow("home") << "<home>" << false;
    QTest::newRow("root") << "/" << true;
}

void tst_RunInsertion::protectedFoldersAreNeverEmptied()
{
    QFETCH(QString, folder);
    QFETCH(bool, dialogs);

    const QString home = QDir::homePath();
    // Files are written into the home folder below, so the test stops here if it has no usable
    // one.
    QVERIFY2(home != "/" && !home.isEmpty(), "the suite runs with a HOME of its own");
    // Without a visible file the folder would count as empty and pass the check with 0.
    TestFiles::Write(m_dir->path() + "/work/project/p.vpj", "<Project/>");
    TestFiles::Write(home + "/.profile-test", "h");
    // Hidden entries alone count as empty, so ".profile-test" would not be enough to bring the
    // home folder to the refusal.
    TestFiles::Write(home + "/visible", "v");
    folder.replace("<dir>", m_dir->path()).replace("<home>", home);

    Boxes boxes;
    boxes.answers = {QMessageBox::No, QMessageBox::No}; // never Yes, even if asked
    VelMsgBox::SetShowDialogs(dialogs);
    Page p(1);
    p.Run()->SetOutputFolder(folder);
    QSignalSpy logs(&p.page, &RunInsertion::Log);

    // The same code as when the user answers No, so only the missing question and the log text
    // tell the two apart.
    QCOMPARE(p.page.CheckOutputFolder(), 0x80030421u);
    QVERIFY2(!boxes.Titles().contains("Output Folder Isn't Empty."), "refused before asking");
    QCOMPARE(logs.size(), 1);
    QVERIFY(logs[0][0].toString().contains("never deletes the content of such a folder"));
    QCOMPARE(logs[0][1].toUInt(), 2u);
    QCOMPARE(logs[0][2].toBool(), true);
    QCOMPARE(TestFiles::Read(m_dir->path() + "/work/project/p.vpj"), QByteArray("<Project/>"));
    QCOMPARE(TestFiles::Read(home + "/visible"), QByteArray("v"));
}

void tst_RunInsertion::grabs()
{
    // The page as drawn in both flows (netlist: DRC allowed, implementation on), and the summary.
    const QString folder = QStringLiteral(VEL_BINARY_DIR "/grabs");
    QVERIFY(QDir().mkpath(folder));
    // Counts clearly red pixels in a rendering of the widget. The limits leave room for smoothed
    // text edges: (200, 90, 90) counts, (200, 120, 100) does not because its green is too high.
    const auto redPixels = [](QWidget *w) {
        const QImage image = w->grab().toImage();
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 150 && c.green() < 110 && c.blue() < 110;
            }
        return red;
    };
    for (int flow : {0, 1}) {
        Page p(flow);
        p.Run()->SetAllowDrcCheck(true);
        p.Run()->Implementation()->SetEnable(true);
        p.Run()->Implementation()->SetAll({"impl_1", "impl_2"});
        p.Run()->Implementation()->SetCurrent("impl_2");
        p.page.AllowDrcCheck(true);
        p.page.Refresh();
        QLineEdit *tool = p.Child<QLineEdit>("vivadoInstallationFolder_lineEdit");
        p.page.SetInstallationFolder(m_dir->path());
        p.page.resize(1000, 640);
        p.page.show();
        // Delivers the pending layout requests now, so that the pictures show the final layout
        // without running an event loop.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The baseline: with an existing folder nothing in the field is red, so the pixels counted
        // next come from the missing one.
        QCOMPARE(redPixels(tool), 0);
        p.page.SetInstallationFolder("/no/such/quartus");
        QVERIFY(redPixels(tool) > 20); // the missing folder reads red
        // Only the saving is checked; the pictures are for looking at and are compared with
        // nothing.
        QVERIFY(p.page.grab().save(folder + (flow == 0 ? "/runinsertion_netlist.png" : "/runinsertion_rtl.png")));
    }
    IpInsertionSummaryDialog summary;
    summary.SetFlow(0);
    summary.SetImplementDesign(true);
    summary.findChild<QLabel *>("text_label")->setText(summary.SummaryHtml());
    // show() returns at once where exec() would block, and the label was filled by hand above for
    // the picture.
    summary.show();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QVERIFY(summary.grab().save(folder + "/insertion_summary.png"));
}

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included below it.
QTEST_MAIN(tst_RunInsertion)
#include "tst_RunInsertion.moc"
