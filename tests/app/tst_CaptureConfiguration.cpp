// The capture-configuration page in the real main window on a new (RTL flow) project: reached
// through its step button, units and probe counts edited with keys, the project saved and read
// back, closed (the page lets the removed records go) and reopened; grabs of the page for a look.

#include "app/CoreInsertion.h"
#include "app/MainWindow.h"
#include "devices/FpgaDbFilePath.h"
#include "foundation/app/AppArguments.h"
#include "foundation/app/AppPersistentSettings.h"
#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSettings.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBDataGroupSettingsList.h"
#include "project/CfgDBDesignDebugging.h"
#include "support/BoxRecorder.h"
#include "support/VivadoStandIn.h"
#include "support/ModalDialogs.h"
#include "support/Waits.h"
#include "ui/coreinsertion/capture/CaptureUnit.h"
#include "ui/coreinsertion/capture/CaptureUnits.h"
#include "ui/coreinsertion/capture/DataGroup.h"
#include "ui/coreinsertion/capture/IPTree.h"
#include "ui/coreinsertion/capture/IPTreeItem.h"
#include "ui/coreinsertion/capture/NrOfItemsLineEdit.h"
#include "ui/coreinsertion/nets/NetConnectionsDialog.h"
#include "vendortool/link/VivadoIntf.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTreeWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

// Qt Test runs the slots in the order declared here, initTestCase first. Each test makes its own
// window and temporary folder, so a project saved by one is not opened by another.
class TestCaptureConfiguration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void walkSaveCloseReopen();
    void sampleProject();
    void netlistProjectOnVivado();

private:
    // A member, so that it outlives the windows, which are local to the tests and are given its
    // address.
    AppArguments m_noArguments{QStringList{"VeldrixDashboard"}};
};

void TestCaptureConfiguration::initTestCase()
{
    SetFpgaDbFolder(QStringLiteral(VEL_TEST_FIXTURES "/ui/coreinsertion/FpgaDb"));
    // Cleared before the first window is made, so the tests do not start from settings stored by
    // an earlier run.
    AppPersistentSettings().clear();
}

namespace {

// Replaces a field's content as a user would: Ctrl+A selects the old text so that the first typed
// character overwrites it, and Return makes the line edit report that editing is finished. Without
// the selection the new digits would be added to the old ones.
void TypeInto(QLineEdit *field, const QString &text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// The rows of the capture tree as drawn: units, their groups indented by two blanks.
QStringList Rows(IPTree *tree)
{
    QStringList rows;
    for (int u = 0; u < tree->topLevelItemCount(); ++u) {
        QTreeWidgetItem *unitRow = tree->topLevelItem(u);
        // The text is read from the row's widget, not from the tree item. The hint rows for adding
        // units and groups are rows like the others and appear in the result, so two units with
        // three groups between them give 2 + 3 + 2 + 1 = 8 rows.
        rows << tree->RowWidget(unitRow)->Text();
        for (int g = 0; g < unitRow->childCount(); ++g)
            rows << QStringLiteral("  ") + tree->RowWidget(unitRow->child(g))->Text();
    }
    return rows;
}

// Copies the names in the group's order, so a list taken before an edit can be compared with the
// model after it.
QStringList SignalNames(const CfgDBDataGroup *group)
{
    QStringList names;
    for (const CfgDBCaptureUnitSignal *s : group->Signals())
        names << s->ProbeName();
    return names;
}

// Sends a click and then a double click, since a real double click also starts with a press and
// release. The events go to the row's widget because it covers the cell; scrolling first brings
// the row into view.
void DoubleClickRow(IPTree *tree, QTreeWidgetItem *row)
{
    tree->scrollToItem(row);
    QWidget *w = tree->itemWidget(row, 0);
    QTest::mouseClick(w, Qt::LeftButton);
    QTest::mouseDClick(w, Qt::LeftButton);
}

// Clicks a row of the tree as the user does (on its row widget).
void ClickRow(IPTree *tree, QTreeWidgetItem *row)
{
    tree->scrollToItem(row);
    QTest::mouseClick(tree->itemWidget(row, 0), Qt::LeftButton);
}

// Needs the in-place editor to be open already, after a double click on a hint row or F2 on a
// named one. A failing QVERIFY ends this helper only, and the calling test goes on with its next
// line.
void NameInPlace(IPTree *tree, const QString &name)
{
    QLineEdit *line = tree->EditLine();
    QVERIFY(line);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(line, name);
    QTest::keyClick(line, Qt::Key_Return);
}

// Answers the next removal question with Yes.
void ConfirmNextRemoval(QString *question)
{
    // Must be called before the key press that opens the question, because that press does not
    // return until the modal dialog has closed. The string pointed to has to live until then; the
    // tests pass a local that they compare right after the key press.
    ModalDialogs::WhenModal([question](QWidget *modal) {
        if (auto *label = modal->findChild<QLabel *>("text_label"))
            *question = label->text();
        else
            *question = modal->metaObject()->className();
        // If the dialog has no text label, its class name has been stored instead, so the caller's
        // comparison fails with a message that tells which dialog came up.
        modal->findChild<QPushButton *>("yes_pushButton")->click();
    });
}

// Looks at direct children only, by the exact text of column 0, and gives null when none matches.
// A deeper item is reached one level at a time, as with u_core and then u_pipe.
QTreeWidgetItem *FindItem(QTreeWidgetItem *parent, const QString &text)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    return nullptr;
}

// Makes the window active (keys reach it) and shows the capture page through its step button.
CaptureUnits *ShowCapturePage(MainWindow *window)
{
    // A window that does not become active only gives a warning here, so a later failure of a
    // keyboard step may have its cause in that line of the log.
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        qWarning("window not active");
    auto *host = window->findChild<CoreInsertion *>();
    host->CaptureUnitsButton()->click();
    return host->CaptureUnitsPage();
}

} // namespace

void TestCaptureConfiguration::sampleProject()
{
    // The sample project: two units ("main" with the groups "counters" and "bus", "aux"), edited
    // with the mouse and keys as a user does, saved and read back.
    BoxRecorder boxes;
    QTemporaryDir folder;
    const QString file = folder.filePath("demo.vpj");
    // The test saves its edits, so it works on a copy and leaves the example project as it is.
    QVERIFY(QFile::copy(QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj"), file));
    QScopedPointer<MainWindow> window(new MainWindow);
    window->SetCommandLine(&m_noArguments);
    // Nothing here calls show(); the window comes up by itself once events run, so the test waits
    // for it before it opens a project.
    QVERIFY(QTest::qWaitFor([&] { return window->isVisible(); }, Waits::ReplyMs));
    window->resize(1280, 900);
    QCOMPARE(window->OpenProjectFile(file, false, true), 0u);
    CaptureUnits *page = ShowCapturePage(window.data());
    IPTree *tree = page->Tree();
    auto *count = page->findChild<QLabel *>("nrCaptureUnits_label");
    // Points into the window's open project, so the checks below see each edit at once, without
    // saving. After the project is closed the pointer is fetched anew.
    CfgDBCaptureUnits *units = window->Project()->CoreInsertion()->CaptureUnits();
    QCOMPARE(Rows(tree), QStringList({"main", "  counters", "  bus", "  Double click to add Data Group", "aux", "  aux",
                                      "  Double click to add Data Group", "Double click to add Capture Unit"}));
    QCOMPARE(count->text(), QStringLiteral("(2 out of max. 16)"));

    // Looking at the units and groups changes nothing.
    const QStringList counters = SignalNames(units->CaptureUnit(0)->DataGroup(0));
    // The later mid(0, 3) comparisons rest on this count: the group is filled up with further
    // probes when a group is added, and these three names have to stay in front.
    QCOMPARE(counters.size(), 3);
    ClickRow(tree, tree->topLevelItem(0));
    // Page 0 is the unit editor and page 1 the group editor, as the two clicks here show.
    QCOMPARE(page->CurrentPage(), 0);
    ClickRow(tree, tree->topLevelItem(0)->child(0));
    QCOMPARE(page->CurrentPage(), 1);
    QCOMPARE(page->DataGroupPage()->Group(), units->CaptureUnit(0)->DataGroup(0));
    // Visiting the other unit makes both editors drop the first unit's records and load new ones;
    // the names compared next show that nothing was written back on the way.
    ClickRow(tree, tree->topLevelItem(1)->child(0));
    ClickRow(tree, tree->topLevelItem(1));
    QCOMPARE(SignalNames(units->CaptureUnit(0)->DataGroup(0)), counters);
    QVERIFY2(!window->ProjectFileChanged(), "looking changed the project");

    // A third unit and a third group of "main", named in place.
    DoubleClickRow(tree, tree->topLevelItem(2));
    // Row 2 was the hint row below "main" and "aux". Naming it creates the unit at model index 2,
    // already with one data group, and moves the hint row down to index 3.
    NameInPlace(tree, "third");
    QCOMPARE(units->NrOfCaptureUnits(), 3);
    QCOMPARE(units->CaptureUnit(2)->Name(), QStringLiteral("third"));
    QCOMPARE(units->CaptureUnit(2)->NrOfDataGroups(), 1);
    QCOMPARE(count->text(), QStringLiteral("(3 out of max. 16)"));
    // In "main" the hint row follows "counters" and "bus", so it is child 2 and the new group
    // takes that index.
    DoubleClickRow(tree, tree->topLevelItem(0)->child(2));
    NameInPlace(tree, "extra");
    QCOMPARE(units->CaptureUnit(0)->NrOfDataGroups(), 3);
    QCOMPARE(units->CaptureUnit(0)->DataGroup(2)->Name(), QStringLiteral("extra"));
    // RTL flow: every group has as many probes as the widest ("bus", 24 bits); none is lost.
    QCOMPARE(SignalNames(units->CaptureUnit(0)->DataGroup(1)), QStringList({"cnt[15..0]", "data[7..0]"}));
    QCOMPARE(SignalNames(units->CaptureUnit(0)->DataGroup(0)).mid(0, 3), counters);
    // The width follows from the two buses of "bus": cnt[15..0] has 16 bits and data[7..0] has 8,
    // together 24.
    QCOMPARE(units->CaptureUnit(0)->DataGroup(0)->DataWidth(), 24);
    QCOMPARE(units->CaptureUnit(0)->DataGroup(2)->DataWidth(), 24);

    // "bus" renamed with F2.
    ClickRow(tree, tree->topLevelItem(0)->child(1));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F2);
    NameInPlace(tree, "wide");
    QCOMPARE(units->CaptureUnit(0)->DataGroup(1)->Name(), QStringLiteral("wide"));
    // A rename must keep the group's content, so both buses are still counted.
    QCOMPARE(units->CaptureUnit(0)->DataGroup(1)->NrOfSignals(), 2);

    // The group shown in its editor removed with Delete, then the unit "aux".
    ClickRow(tree, tree->topLevelItem(0)->child(2));
    // Makes sure that the editor holds the very group about to be removed, the case in which it
    // could keep a pointer to a deleted record.
    QCOMPARE(page->DataGroupPage()->Group(), units->CaptureUnit(0)->DataGroup(2));
    QString question;
    ConfirmNextRemoval(&question);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Delete);
    // The key click has returned, so the dialog was answered and the question is filled in.
    QCOMPARE(question, QStringLiteral("Confirm removing data group."));
    QCOMPARE(units->CaptureUnit(0)->NrOfDataGroups(), 2);
    // After the removal either the group editor has another group or the unit editor is in front.
    QVERIFY(page->DataGroupPage()->Group() != nullptr || page->CurrentPage() == 0);
    // Clicking the group and then its unit loads both editors with records of "aux" before that
    // unit is deleted.
    ClickRow(tree, tree->topLevelItem(1)->child(0));
    ClickRow(tree, tree->topLevelItem(1));
    ConfirmNextRemoval(&question);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Delete);
    QCOMPARE(question, QStringLiteral("Confirm removing capture unit."));
    QCOMPARE(units->NrOfCaptureUnits(), 2);
    QCOMPARE(count->text(), QStringLiteral("(2 out of max. 16)"));
    // The design-debugging settings follow the removals at once: none of "aux" or "extra" stands
    // for the unit or group that takes its place.
    const CfgDBDesignDebugging *debugging = window->Project()->DesignDebugging();
    QCOMPARE(debugging->NrOfCaptureUnitSettings(), 2);
    // Index 1 belonged to "aux" and now belongs to "third". Comparing the unit numbers tells
    // whether the right settings entry was dropped, which the count of 2 alone would not.
    QCOMPARE(debugging->CaptureUnitSettings(1)->CaptureUnitNumber(), units->CaptureUnit(1)->Number());
    QCOMPARE(debugging->CaptureUnitSettings(0)->DataGroups()->NrOfDataGroupSettings(), 2);
    QCOMPARE(Rows(tree), QStringList({"main", "  counters", "  wide", "  Double click to add Data Group", "third",
                                      "  Data Group 1", "  Double click to add Data Group",
                                      "Double click to add Capture Unit"}));
    // Units come first among the top-level rows, so a unit's row index is also its model index.
    // This needs a unit row to be current: for a group row indexOfTopLevelItem gives -1.
    QCOMPARE(page->CaptureUnitPage()->Unit(), units->CaptureUnit(tree->indexOfTopLevelItem(tree->currentItem())));
    QCoreApplication::processEvents();
    QVERIFY(page->grab().save(QDir::tempPath() + "/ci3_sample_capture_page.png"));

    // Saved and read back; closing lets the editors go, reopening shows the same.
    window->findChild<QAction *>("action_Save_Project")->trigger();
    // A separate model reads the file, so the checks see what was written and not what the window
    // still holds in memory.
    CfgDB back;
    QCOMPARE(back.ReadProjectFile(file, true), 0u);
    CfgDBCaptureUnits *read = back.CoreInsertion()->CaptureUnits();
    QCOMPARE(read->NrOfCaptureUnits(), 2);
    QCOMPARE(read->CaptureUnit(0)->NrOfDataGroups(), 2);
    QCOMPARE(read->CaptureUnit(0)->DataGroup(1)->Name(), QStringLiteral("wide"));
    QCOMPARE(SignalNames(read->CaptureUnit(0)->DataGroup(0)).mid(0, 3), counters);
    QCOMPARE(SignalNames(read->CaptureUnit(0)->DataGroup(1)), QStringList({"cnt[15..0]", "data[7..0]"}));
    QCOMPARE(read->CaptureUnit(1)->Name(), QStringLiteral("third"));
    // Puts a group into the editor, so that the project is closed while both editors have records
    // to let go.
    ClickRow(tree, tree->topLevelItem(0)->child(1));
    window->findChild<QAction *>("action_Close_Project")->trigger();
    // The editors show nothing or a record of the closed project's empty model.
    CfgDBCaptureUnits *now = window->Project()->CoreInsertion()->CaptureUnits();
    // The window still has a model after closing, with one default unit in place of the two saved
    // ones.
    QCOMPARE(now->NrOfCaptureUnits(), 1);
    QCOMPARE(page->CaptureUnitPage()->Unit(), now->CaptureUnit(0));
    QVERIFY(!page->DataGroupPage()->Group() || page->DataGroupPage()->Group() == now->CaptureUnit(0)->DataGroup(0));
    QCOMPARE(window->OpenProjectFile(file, false, true), 0u);
    ShowCapturePage(window.data());
    // Eight rows again: two units, their three groups, a hint row in each unit and the hint row
    // for a new unit.
    QCOMPARE(Rows(tree).size(), 8);
    QVERIFY(!window->ProjectFileChanged());
    // A message box recorded at any point of the test fails it here, with the text of the first
    // one. value(0) gives a default box for an empty list, so the message can be built without
    // one.
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
}

void TestCaptureConfiguration::netlistProjectOnVivado()
{
    // A netlist-flow project linked to the user's-Vivado stand-in: the group's probes and the
    // sampling clock picked in the net dialog.
    BoxRecorder boxes;
    VivadoStandIn standIn;
    QVERIFY2(standIn.Start(VivadoStandIn::Design("netlist.tcl")), qPrintable(standIn.Error()));
    QTemporaryDir folder;
    QScopedPointer<MainWindow> window(new MainWindow);
    window->SetCommandLine(&m_noArguments);
    QVERIFY(QTest::qWaitFor([&] { return window->isVisible(); }, Waits::ReplyMs));
    window->resize(1280, 900);
    QCOMPARE(window->CreateProject("netlist", folder.path(), "nets.vpj"), 0);
    const QString file = window->ProjectFile();
    // Flow 0 is the netlist flow; the RTL project of walkSaveCloseReopen has flow 1.
    QCOMPARE(window->Project()->Flow(), 0);
    QCOMPARE(window->Vivado()->Connect({"127.0.0.1"}, standIn.Port()), 0);
    CaptureUnits *page = ShowCapturePage(window.data());
    IPTree *tree = page->Tree();
    CfgDBCaptureUnit *unit = window->Project()->CoreInsertion()->CaptureUnits()->CaptureUnit(0);

    // Edit Probes: u_core/u_pipe browsed, "data" typed, the bit data[3] double-clicked, valid
    // added with the arrow.
    ClickRow(tree, tree->topLevelItem(0)->child(0));
    QCOMPARE(page->CurrentPage(), 1);
    QStringList listed;
    // Set up before the Edit Probes click below, which returns only when the dialog has closed.
    // The captured locals are therefore still alive when this runs, and "listed" is filled by the
    // time it is compared.
    ModalDialogs::WhenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<NetConnectionsDialog *>(modal);
        QVERIFY(dialog);
        auto *hierarchy = dialog->findChild<QTreeWidget *>("DesignHierarchy_treeWidget");
        auto *found = dialog->findChild<QTreeWidget *>("FoundSignals_treeWidget");
        // The dialog searches for nets on its own after opening, so the test waits until there are
        // results and the search has ended before it uses the lists.
        QTRY_VERIFY(found->topLevelItemCount() > 0 && !dialog->IsSearching());
        QTreeWidgetItem *core = FindItem(hierarchy->topLevelItem(0), "u_core");
        QVERIFY(core);
        // The parent has to be expanded, because visualItemRect gives no usable rectangle for an
        // item inside a collapsed branch. The click goes to the viewport, the widget that receives
        // an item view's mouse events.
        core->setExpanded(true);
        QTreeWidgetItem *pipe = FindItem(core, "u_pipe");
        QVERIFY(pipe);
        hierarchy->scrollToItem(pipe);
        QTest::mouseClick(hierarchy->viewport(), Qt::LeftButton, {}, hierarchy->visualItemRect(pipe).center());
        QCOMPARE(hierarchy->currentItem(), pipe);
        QTest::keyClicks(dialog->findChild<QLineEdit *>("filterSignals_lineEdit"), "data");
        // With u_pipe selected, the filter leaves a single row, the bus; its bits are children
        // that show after it is expanded.
        QCOMPARE(found->topLevelItemCount(), 1);
        QTreeWidgetItem *bus = found->topLevelItem(0);
        bus->setExpanded(true);
        QTreeWidgetItem *bit = FindItem(bus, "data[3]");
        QVERIFY(bit);
        QTest::mouseClick(found->viewport(), Qt::LeftButton, {}, found->visualItemRect(bit).center());
        QTest::mouseDClick(found->viewport(), Qt::LeftButton, {}, found->visualItemRect(bit).center());
        auto *filter = dialog->findChild<QLineEdit *>("filterSignals_lineEdit");
        // The filter "data" hides the signal "valid", so it is cleared before that row is looked
        // up.
        filter->clear();
        QTreeWidgetItem *valid = nullptr;
        for (int i = 0; i < found->topLevelItemCount(); ++i)
            if (found->topLevelItem(i)->text(0) == "valid")
                valid = found->topLevelItem(i);
        QVERIFY(valid);
        QTest::mouseClick(found->viewport(), Qt::LeftButton, {}, found->visualItemRect(valid).center());
        dialog->findChild<QPushButton *>("AddSelection_pushButton")->click();
        // Read while the dialog is still open. The names carry their full path and keep the order
        // of picking: data[3] by double click, then valid by the button.
        listed = dialog->DataSignals();
        dialog->resize(900, 650);
        QVERIFY(dialog->grab().save(QDir::tempPath() + "/ci3_net_dialog_walk.png"));
        dialog->findChild<QPushButton *>("Done_pushButton")->click();
    });
    page->DataGroupPage()->findChild<QPushButton *>("EditProbes_pushButton")->click();
    QCOMPARE(listed, QStringList({"u_core/u_pipe/data[3]", "u_core/u_pipe/valid"}));
    QCOMPARE(SignalNames(unit->DataGroup(0)), listed);
    QCOMPARE(unit->NrOfDataProbes(), 2);

    // The sampling clock through "...".
    ClickRow(tree, tree->topLevelItem(0));
    QCOMPARE(page->CurrentPage(), 0);
    ModalDialogs::WhenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<NetConnectionsDialog *>(modal);
        QVERIFY(dialog);
        auto *found = dialog->findChild<QTreeWidget *>("FoundSignals_treeWidget");
        QTRY_VERIFY(found->topLevelItemCount() > 0 && !dialog->IsSearching());
        QCOMPARE(found->topLevelItem(0)->text(0), QStringLiteral("sys_clk"));
        // The clock is picked twice, with a plain click between, and the unit must still end up
        // with the one name "sys_clk".
        QTest::mouseDClick(found->viewport(), Qt::LeftButton, {},
                           found->visualItemRect(found->topLevelItem(0)).center());
        QTest::mouseClick(found->viewport(), Qt::LeftButton, {},
                          found->visualItemRect(found->topLevelItem(0)).center());
        QTest::mouseDClick(found->viewport(), Qt::LeftButton, {},
                           found->visualItemRect(found->topLevelItem(0)).center());
        dialog->findChild<QPushButton *>("Done_pushButton")->click();
    });
    page->CaptureUnitPage()->findChild<QPushButton *>("SamplingClock_pushButton")->click();
    QCOMPARE(unit->SamplingClock(), QStringLiteral("sys_clk"));

    // Saved and read back.
    window->findChild<QAction *>("action_Save_Project")->trigger();
    CfgDB back;
    QCOMPARE(back.ReadProjectFile(file, true), 0u);
    const CfgDBCaptureUnit *read = back.CoreInsertion()->CaptureUnits()->CaptureUnit(0);
    QCOMPARE(SignalNames(read->DataGroup(0)), listed);
    QCOMPARE(read->SamplingClock(), QStringLiteral("sys_clk"));
    QCOMPARE(read->NrOfDataProbes(), 2);
    // Disconnected before the last check, so a message box raised by ending the link also counts
    // as a failure.
    window->Vivado()->Disconnect();
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
}

void TestCaptureConfiguration::walkSaveCloseReopen()
{
    BoxRecorder boxes;
    QTemporaryDir folder;
    QScopedPointer<MainWindow> window(new MainWindow);
    window->SetCommandLine(&m_noArguments);
    QVERIFY(QTest::qWaitFor([&] { return window->isVisible(); }, Waits::ReplyMs));
    window->resize(1280, 900);
    // Registered before the action is triggered, because the New Project dialog blocks until it is
    // closed. findChild matches object names exactly, so "projecName_lineEdit" has to be spelled
    // as the dialog has it.
    ModalDialogs::WhenModal([&](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("projecName_lineEdit")->setText("cap");
        dialog->findChild<QLineEdit *>("createIn_lineEdit")->setText(folder.path());
        dialog->findChild<QPushButton *>("create_pushButton")->click();
    });
    window->findChild<QAction *>("action_New_Project")->trigger();
    // The dialog was given only a name and a folder; the file name is expected to be the name with
    // ".vpj" added.
    const QString file = folder.filePath("cap.vpj");
    QCOMPARE(window->ProjectFile(), file);
    QCOMPARE(window->Project()->Flow(), 1);
    // Keys go to the window once the project dialog has gone.
    QApplication::setActiveWindow(window.data());
    QVERIFY(QTest::qWaitForWindowActive(window.data()));

    auto *host = window->findChild<CoreInsertion *>();
    host->CaptureUnitsButton()->click();
    QCOMPARE(host->CurrentPage(), 1);
    CaptureUnits *page = host->CaptureUnitsPage();
    QVERIFY(page->isVisible());
    IPTree *tree = page->Tree();
    QCOMPARE(page->findChild<QLabel *>("nrCaptureUnits_label")->text(), QStringLiteral("(1 out of max. 16)"));
    CfgDBCaptureUnits *units = window->Project()->CoreInsertion()->CaptureUnits();
    QCOMPARE(units->NrOfCaptureUnits(), 1);

    // Two more units through the add row, named by the user.
    for (const QString &name : {QStringLiteral("fast"), QStringLiteral("slow")}) {
        // Fetched anew on each turn, since every added unit pushes the hint row down: it is row 1
        // for "fast" and row 2 for "slow".
        QTreeWidgetItem *addRow = tree->topLevelItem(tree->topLevelItemCount() - 1);
        QWidget *w = tree->itemWidget(addRow, 0);
        QTest::mouseClick(w, Qt::LeftButton);
        QTest::mouseDClick(w, Qt::LeftButton);
        QVERIFY(tree->EditLine());
        QTest::keyClick(tree->EditLine(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(tree->EditLine(), name);
        QTest::keyClick(tree->EditLine(), Qt::Key_Return);
    }
    QCOMPARE(units->NrOfCaptureUnits(), 3);
    QCOMPARE(units->CaptureUnit(2)->Name(), QStringLiteral("slow"));

    // Unit 1: two groups of 4 probes typed into the counts.
    tree->setCurrentItem(tree->topLevelItem(0));
    CaptureUnit *editor = page->CaptureUnitPage();
    auto *groupsField = editor->findChild<NrOfItemsLineEdit *>("NrOfDataGroups_lineEdit");
    TypeInto(groupsField, "2");

    TypeInto(editor->findChild<NrOfItemsLineEdit *>("NrOfDataProbes_lineEdit"), "4");
    TypeInto(editor->findChild<QLineEdit *>("SamplingClockFrequency_lineEdit"), "125.5");
    CfgDBCaptureUnit *unit = units->CaptureUnit(0);
    QCOMPARE(unit->NrOfDataGroups(), 2);
    // The indices in the generated name start at 0: the fourth probe of the second group of the
    // first unit is cu0_dg1_Trig[3]. Its presence shows that both typed counts took effect.
    QCOMPARE(unit->DataGroup(1)->Signal(3)->ProbeName(), QStringLiteral("cu0_dg1_Trig[3]"));
    // The field takes megahertz and the model keeps hertz: 125.5 becomes 125500000.
    QCOMPARE(unit->SamplingFrequency(), Q_UINT64_C(125500000));

    // The page as drawn: three units, the hint rows orange-red, the advice of unit 1.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Deferred deletes are sent by the call before, because processEvents does not handle them
    // outside a running event loop. Widgets due for deletion are thus gone before the page is
    // grabbed.
    QCoreApplication::processEvents();
    QImage image = page->grab().toImage();
    QVERIFY(image.save(QDir::tempPath() + "/ci2_capture_page.png"));
    // With three units in rows 0 to 2, the hint row is top-level row 3.
    QWidget *hint = tree->itemWidget(tree->topLevelItem(3), 0);
    const QImage hintImage = hint->grab().toImage();
    int orange = 0;
    for (int y = 0; y < hintImage.height(); ++y)
        for (int x = 0; x < hintImage.width(); ++x) {
            const QColor c = hintImage.pixelColor(x, y);
            // Wide limits also accept the blended edge pixels of the text. An orange-red of 255,
            // 69, 0 counts; white fails on green and black on red.
            orange += c.red() > 200 && c.green() > 60 && c.green() < 170 && c.blue() < 130;
        }
    QVERIFY2(orange > 20, qPrintable(QString::number(orange)));

    // Saved, read back by a fresh model.
    window->findChild<QAction *>("action_Save_Project")->trigger();
    CfgDB back;
    QCOMPARE(back.ReadProjectFile(file, true), 0u);
    const CfgDBCaptureUnit *read = back.CoreInsertion()->CaptureUnits()->CaptureUnit(0);
    QCOMPARE(back.CoreInsertion()->CaptureUnits()->NrOfCaptureUnits(), 3);
    QCOMPARE(read->NrOfDataProbes(), 4);
    QCOMPARE(read->DataGroup(1)->NrOfSignals(), 4);
    QCOMPARE(read->SamplingFrequency(), Q_UINT64_C(125500000));

    // Closed: the page holds no record; reopened: the units are back and unit 1 is shown.
    tree->setCurrentItem(tree->topLevelItem(1)->child(0));
    // Only looking at other units and groups changes nothing (no unit takes the frequency shown
    // before it), so closing asks nothing.
    QVERIFY(!window->ProjectFileChanged());
    QCOMPARE(units->CaptureUnit(1)->SamplingFrequency(), Q_UINT64_C(0));
    window->findChild<QAction *>("action_Close_Project")->trigger();
    // The old unit pointer is compared as an address only and must not be read any more, since its
    // project has been closed.
    QVERIFY(page->CaptureUnitPage()->Unit() != unit);
    QCOMPARE(window->OpenProjectFile(file, false, true), 0u);
    host->CaptureUnitsButton()->click();
    // Three units and the hint row.
    QCOMPARE(tree->topLevelItemCount(), 4);
    QCOMPARE(page->CaptureUnitPage()->Unit(), window->Project()->CoreInsertion()->CaptureUnits()->CaptureUnit(0));
    QVERIFY(!window->ProjectFileChanged());
    QVERIFY(boxes.boxes.isEmpty());
}

QTEST_MAIN(TestCaptureConfiguration)
#include "tst_CaptureConfiguration.moc"
