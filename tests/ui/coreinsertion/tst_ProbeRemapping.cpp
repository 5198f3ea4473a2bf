// The probe remapping dialog on a project of two capture units: tabs and current group, the
// remapped pairs and the wave-file deletions that Done asks for, the confirmation with its backup,
// the script operations' codes, a deletion that fails (nothing applied), the capture-unit page's
// current table and wheel steps, and the probe list files.

#include "RemapProject.h"

#include "support/ModalDialogs.h"
#include "support/SystemCallFaults.h"
#include "support/TestFiles.h"
#include "ui/coreinsertion/remap/ConfirmProbeRemapping.h"
#include "ui/coreinsertion/remap/DataProbesRemapping.h"
#include "ui/coreinsertion/remap/ProbeListFile.h"
#include "ui/coreinsertion/remap/RemapCaptureUnit.h"
#include "ui/coreinsertion/remap/RemapDataGroup.h"
#include "ui/coreinsertion/remap/RemapTabWidget.h"

#include "foundation/messages/VelMsgBox.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QtTest>

#include <cerrno>

using RemapProject::Group;

namespace {

// Captures message boxes instead of showing them. The constructor swaps in a presenter that
// records and answers Ok, and the destructor puts the earlier one back. The lambda holds this, so
// an instance must stay where it was built; a copy would record into the original and restore the
// presenter twice.
struct Boxes
{
    // One entry per box in the form "title: text", so a box titled Error with the text "Failed" is
    // compared as "Error: Failed".
    QStringList texts;
    VelMsgBox::Presenter before;
    Boxes()
    {
        before = VelMsgBox::SetPresenter([this](VelMsgBox::Kind, QWidget *, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons, QMessageBox::StandardButton) {
            texts << title + ": " + text;
            return QMessageBox::Ok;
        });
    }
    ~Boxes() { VelMsgBox::SetPresenter(before); }
};

// Selects rows first..last of a table as a user's selection does (its signals live).
void Select(RemapDataGroup *table, int first, int last)
{
    // The old selection goes first because the final select adds to what is there. The current
    // cell moves with NoUpdate so that it does not select anything itself, and whole rows, from
    // column 0 to the last, are then selected in one step.
    table->clearSelection();
    table->setCurrentCell(first, 0, QItemSelectionModel::NoUpdate);
    table->selectionModel()->select(QItemSelection(table->model()->index(first, 0),
                                                   table->model()->index(last, table->columnCount() - 1)),
                                    QItemSelectionModel::Select);
}

// Unit and group are positions in the dialog's page and table lists, and at() requires both to be
// in range. Row numbers used on the result refer to the rows as they are now, so they shift after
// a bus is made.
RemapDataGroup *Table(DataProbesRemapping &dialog, int unit, int group)
{
    return dialog.Tabs()->Pages().at(unit)->Tables().at(group);
}

// Read by Chooser at the moment it is called, so a test can change the folder after init() has
// installed the chooser. It is shared by all tests, which is why init() clears it.
QString g_backupFolder;
QString Chooser(QWidget *)
{
    return g_backupFolder;
}

} // namespace

class tst_ProbeRemapping : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void noCaptureUnits();
    void tabsAndCurrentGroup();
    void doneDeletesChangedGroupsAndApplies();
    void failedDeletionAppliesNothing();
    void cancelKeepsTheProject();
    void scriptOperations();
    void backupResults_data();
    void backupResults();
    void backupWithBoxesOff();
    void captureUnitPage();
    void probeListFiles();
    void aFailedProbeListKeepsTheEarlierFile_data();
    void aFailedProbeListKeepsTheEarlierFile();
    void grab();
};

// Qt Test runs this before each test function and again for each data row, so box display, backup
// folder and chooser start the same whatever the previous test left behind.
void tst_ProbeRemapping::init()
{
    VelMsgBox::SetShowDialogs(true);
    g_backupFolder.clear();
    ConfirmProbeRemapping::SetFolderChooser(&Chooser);
}

void tst_ProbeRemapping::noCaptureUnits()
{
    CfgDB project;
    RemapProject::Fill(project);
    CfgDBCaptureUnits *units = project.CoreInsertion()->CaptureUnits();
    // Removing unit 0 repeatedly works because the remaining units move down; counting an index
    // upwards would skip units.
    while (units->NrOfCaptureUnits() > 0)
        units->RemoveCaptureUnit(units->CaptureUnit(0));
    DataProbesRemapping dialog(&project);
    QCOMPARE(dialog.Tabs()->count(), 0);
    QString out;
    const QString name = "x";
    // With no capture unit the four script operations return the same code, 0x80010701, before
    // offset or width matter. Once a unit exists but no group is selected, the code is 0x80010702
    // instead.
    QCOMPARE(dialog.MakeBus(0, 2, nullptr, &out), 0x80010701);
    QCOMPARE(dialog.SplitBus(0, &out), 0x80010701);
    QCOMPARE(dialog.Rename(0, &name), 0x80010701);
    QCOMPARE(dialog.Restore(0, &out), 0x80010701);
    for (const char *button : {"makeBus_pushButton", "splitBus_pushButton", "rename_pushButton", "restore_pushButton"})
        QVERIFY(!dialog.findChild<QPushButton *>(button)->isEnabled());
    dialog.findChild<QPushButton *>("makeBus_pushButton")->click(); // nothing happens
}

void tst_ProbeRemapping::tabsAndCurrentGroup()
{
    CfgDB project;
    RemapProject::Fill(project);
    // Renamed before the dialog is built, so the tab text checked below has to come from the
    // unit's name.
    project.CoreInsertion()->CaptureUnits()->CaptureUnit(1)->SetName("Fast unit");
    DataProbesRemapping dialog(&project);
    QCOMPARE(dialog.windowTitle(), QString("Data Probes Remapping"));
    QCOMPARE(dialog.Tabs()->count(), 2);
    QCOMPARE(dialog.Tabs()->tabText(1), QString("Fast unit"));
    // The dialog has not been shown, so isVisible() would be false for every child. isHidden()
    // tells an explicitly hidden button from one that is merely waiting for its parent.
    QVERIFY(dialog.findChild<QPushButton *>("export_pushButton")->isHidden());
    QCOMPARE(dialog.findChild<QLabel *>("userFeedback_label")->text(),
             QString("Select one or more probes, to make busses, split busses or rename probes."));

    dialog.SetCurrentCaptureUnit(0);
    dialog.SetCurrentDataGroup(1);
    RemapCaptureUnit *page = dialog.Tabs()->Pages().at(0);
    QCOMPARE(page->CurrentDataGroup(), 1);
    // Making a group current has to expand its tree item and make it the tree's current item,
    // while the other group stays collapsed.
    QVERIFY(page->Tree()->topLevelItem(1)->isExpanded());
    QVERIFY(!page->Tree()->topLevelItem(0)->isExpanded());
    QCOMPARE(page->Tree()->currentItem(), page->Tree()->topLevelItem(1));
    dialog.SetCurrentDataGroup(7); // not a group of the unit: nothing selected, no crash
    QCOMPARE(page->CurrentDataGroup(), 1);
    dialog.SetCurrentCaptureUnit(5); // ignored
    QCOMPARE(dialog.Tabs()->currentIndex(), 0);
}

// Runs the whole accepting path: buses made in two groups of unit 0, Done, Apply in the
// confirmation, one deletion request per changed group, then the write into the project. Unit 1 is
// left alone and must cause no request.
void tst_ProbeRemapping::doneDeletesChangedGroupsAndApplies()
{
    Boxes boxes;
    CfgDB project;
    RemapProject::Fill(project);
    DataProbesRemapping dialog(&project);
    QList<QPair<int, int>> deletions;
    // The signal has two overloads, so qOverload picks the one with unit and group. The receiver
    // answers through the pointer while the signal is being emitted, and 0 means the files are
    // gone.
    connect(&dialog, qOverload<int, int, qint32 *>(&DataProbesRemapping::DeleteWaveFilesReq),
            [&](int unit, int group, qint32 *result) {
                deletions.append({unit, group});
                *result = 0;
            });
    // The overload without indexes belongs to the script operations; the spy shows that Done does
    // not use it.
    QSignalSpy singleDeletion(&dialog, qOverload<qint32 *>(&DataProbesRemapping::DeleteWaveFilesReq));

    int exitCode = -1;
    // The handler is registered before exec() because exec() blocks until the dialog closes; the
    // user's steps therefore have to run from inside it.
    ModalDialogs::WhenModal([&](QWidget *) {
        auto *makeBus = dialog.findChild<QPushButton *>("makeBus_pushButton");
        Select(Table(dialog, 0, 0), 4, 5);
        QVERIFY(makeBus->isEnabled());
        makeBus->click();
        // The first bus merged rows 4 and 5 into row 4, so d6 and d7, formerly rows 6 and 7, are
        // now rows 5 and 6.
        Select(Table(dialog, 0, 0), 5, 6); // d6, d7
        makeBus->click();
        Select(Table(dialog, 0, 1), 0, 2);
        makeBus->click();
        // Done opens the confirmation modally and its click returns only after that closes, so the
        // handler for the confirmation must be in place before the click.
        ModalDialogs::WhenModal(
            [](QWidget *confirm) {
                QCOMPARE(confirm->windowTitle(), QString("Confirm Probe Remapping"));
                confirm->findChild<QPushButton *>("apply_pushButton")->click();
            },
            &dialog);
        dialog.findChild<QPushButton *>("done_pushButton")->click();
    });
    exitCode = dialog.exec();

    QCOMPARE(exitCode, 0);
    // Two buses were made in group 0, yet it is asked for once: requests go by changed group, not
    // by edit, and in group order.
    QCOMPARE(deletions, (QList<QPair<int, int>>{{0, 0}, {0, 1}}));
    QCOMPARE(singleDeletion.size(), 0);
    // Each string is name/width/type, T for trigger and D for data. A new bus takes the name of
    // its first bit plus its range: din and the bit after it become din[1..0] with width 2.
    QCOMPARE(RemapProject::Signals(Group(project, 0, 0)),
             (QStringList{"trig0/1/T", "trig1/1/T", "trig2/1/T", "trig3/1/T", "din[1..0]/2/D", "d6[1..0]/2/D",
                          "cnt[3..0]/4/D"}));
    QCOMPARE(RemapProject::Signals(Group(project, 0, 1)), QStringList{"a0[2..0]/3/D"});
    QCOMPARE(RemapProject::Signals(Group(project, 1, 0)), (QStringList{"b0/1/T", "b1/1/D"}));

    // The saved project holds the new probes.
    QTemporaryDir dir;
    QCOMPARE(project.WriteProjectFile(dir.filePath("p.vpj")), 0u);
    const QByteArray saved = TestFiles::Read(dir.filePath("p.vpj"));
    QVERIFY(saved.contains("a0[2..0]"));
    QVERIFY(saved.contains("d6[1..0]"));
    QVERIFY(boxes.texts.isEmpty());
}

// A wave-file deletion that reports -1 must stop the remapping: the failure is logged, the dialog
// stays open and the project keeps its old signals.
void tst_ProbeRemapping::failedDeletionAppliesNothing()
{
    CfgDB project;
    RemapProject::Fill(project);
    const QStringList before = RemapProject::Signals(Group(project, 0, 1));
    DataProbesRemapping dialog(&project);
    connect(&dialog, qOverload<int, int, qint32 *>(&DataProbesRemapping::DeleteWaveFilesReq),
            [](int, int, qint32 *result) { *result = -1; });
    QSignalSpy logs(&dialog, &DataProbesRemapping::Log);

    bool stillOpen = false;
    ModalDialogs::WhenModal([&](QWidget *) {
        Select(Table(dialog, 0, 1), 0, 1);
        dialog.findChild<QPushButton *>("makeBus_pushButton")->click();
        ModalDialogs::WhenModal([](QWidget *confirm) { confirm->findChild<QPushButton *>("apply_pushButton")->click(); },
                                &dialog);
        dialog.findChild<QPushButton *>("done_pushButton")->click();
        // Visibility is read before Cancel is clicked, since Cancel closes the dialog. That click
        // is also needed to let exec() return, because the failed Done leaves the dialog running.
        stillOpen = dialog.isVisible();
        dialog.findChild<QPushButton *>("cancel_pushButton")->click();
    });
    // 1 is the result of leaving without applying; an applied remapping ends with 0.
    QCOMPARE(dialog.exec(), 1);
    QVERIFY(stillOpen);
    QCOMPARE(logs.size(), 1);
    QCOMPARE(logs[0][0].toString(), QString("Failed to delete the wave files of capture unit \"%1\", data group \"%2\".\n"
                                            "The probe remapping is not applied.")
                                        .arg(project.CoreInsertion()->CaptureUnits()->CaptureUnit(0)->Name(),
                                             Group(project, 0, 1)->Name()));
    QCOMPARE(logs[0][1].toUInt(), 2u);
    QCOMPARE(RemapProject::Signals(Group(project, 0, 1)), before);
}

// Edits live in the tables until they are applied, so cancelling the confirmation keeps them on
// screen, and closing the dialog drops them without touching the project.
void tst_ProbeRemapping::cancelKeepsTheProject()
{
    CfgDB project;
    RemapProject::Fill(project);
    const QStringList before = RemapProject::Signals(Group(project, 0, 0));
    DataProbesRemapping dialog(&project);
    int confirmations = 0;
    ModalDialogs::WhenModal([&](QWidget *) {
        Select(Table(dialog, 0, 0), 4, 7);
        dialog.findChild<QPushButton *>("makeBus_pushButton")->click();
        // Done is tried twice to show that a cancelled confirmation leaves the dialog usable and
        // asks again the next time.
        for (int i = 0; i < 2; ++i) {
            ModalDialogs::WhenModal(
                [&](QWidget *confirm) {
                    ++confirmations;
                    confirm->findChild<QPushButton *>("cancel_pushButton")->click();
                },
                &dialog);
            dialog.findChild<QPushButton *>("done_pushButton")->click();
        }
        // Nine rows with rows 4 to 7 merged into one leave 9 - 3 = 6.
        QCOMPARE(Table(dialog, 0, 0)->rowCount(), 6); // the tables stay as they were
        dialog.close();
    });
    QCOMPARE(dialog.exec(), 1);
    QCOMPARE(confirmations, 2);
    QCOMPARE(RemapProject::Signals(Group(project, 0, 0)), before);
}

// The operations a script calls on the dialog: they address probes by bit offset in the current
// group, ask for the wave files to be deleted through the one-argument signal, and return 0 or an
// error code. The steps build on each other, so their order matters.
void tst_ProbeRemapping::scriptOperations()
{
    CfgDB project;
    RemapProject::Fill(project);
    DataProbesRemapping dialog(&project);
    // The lambda reads this at each request, so the test switches between success and failure by
    // assigning it.
    qint32 answer = 0;
    int requests = 0;
    connect(&dialog, qOverload<qint32 *>(&DataProbesRemapping::DeleteWaveFilesReq), [&](qint32 *result) {
        ++requests;
        *result = answer;
    });
    QString out;
    dialog.SetCurrentCaptureUnit(0);
    QCOMPARE(dialog.MakeBus(4, 2, nullptr, &out), 0x80010702); // no group selected yet
    dialog.SetCurrentDataGroup(0);
    // Bits 6 to 9 would end inside the cnt bus at 8 to 11. The range is rejected before any
    // deletion is requested, so a bad call costs no wave files.
    QCOMPARE(dialog.MakeBus(6, 4, nullptr, &out), 0x80010703);
    QCOMPARE(requests, 0);
    QCOMPARE(dialog.MakeBus(4, 4, nullptr, &out), 0);
    QCOMPARE(out, QString("din[3..0]"));
    QCOMPARE(requests, 1);
    answer = -1;
    // Offset 9 lies in the cnt bus, so the split itself would be valid; the refused deletion gives
    // 0x80010706 and must leave the bus whole for the Restore below.
    QCOMPARE(dialog.SplitBus(9, &out), 0x80010706);
    answer = 0;
    QCOMPARE(dialog.Restore(8, &out), 0);
    // Default data names count from the first bit after the triggers: offset 8 minus 4 trigger
    // bits gives Data[4]. The name returned is that of the first restored bit.
    QCOMPARE(out, QString("cu0_dg0_Data[4]"));
    const QString name = "count";
    QCOMPARE(dialog.Rename(4, &name), 0);
    // The script operations change the table only; the project's signals are updated here.
    dialog.ApplyRemapping();
    QCOMPARE(Group(project, 0, 0)->Signals().at(4)->ProbeName(), QString("count"));
    QCOMPARE(Group(project, 0, 0)->NrOfSignals(), 9); // 4 trigger bits, the din bus, the four cnt bits
}

// Pairs each backup result code with the box it must raise. 0 raises none, and a code without a
// text of its own, such as 7, falls back to the general message.
void tst_ProbeRemapping::backupResults_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");
    QTest::newRow("ok") << 0 << QString();
    QTest::newRow("-1") << -1 << "Error: Destination folder does not exist.";
    QTest::newRow("-2") << -2 << "Error: Failed to read the source file.";
    QTest::newRow("-3") << -3 << "Error: Failed to write the target file.";
    QTest::newRow("7") << 7 << "Error: Failed to backup wave files.";
}

void tst_ProbeRemapping::backupResults()
{
    QFETCH(int, result);
    QFETCH(QString, text);
    Boxes boxes;
    ConfirmProbeRemapping confirm;
    QStringList folders;
    // The backup is done by whoever is connected; the dialog passes the folder and reads the code
    // back through the pointer when the emission returns.
    connect(&confirm, &ConfirmProbeRemapping::BackupWavesFiles, [&](const QString &folder, qint32 *r) {
        folders << folder;
        *r = result;
    });
    // A chooser that was cancelled asks nothing.
    confirm.findChild<QPushButton *>("backup_pushButton")->click();
    QVERIFY(folders.isEmpty());
    g_backupFolder = "/backup/here";
    // Shown because the Return key is sent to the dialog itself, which passes it on to its default
    // button.
    confirm.show();
    QTest::keyClick(&confirm, Qt::Key_Return); // Backup is the default button
    QCOMPARE(folders, QStringList{"/backup/here"});
    QCOMPARE(boxes.texts, text.isEmpty() ? QStringList() : QStringList{text});
    QVERIFY(confirm.isVisible()); // still open for Apply or Cancel
    confirm.findChild<QPushButton *>("apply_pushButton")->click();
    QCOMPARE(confirm.Applied(), 1);
}

void tst_ProbeRemapping::backupWithBoxesOff()
{
    // With boxes off a failed backup still reaches the message channel (the log).
    VelMsgBox::SetShowDialogs(false);
    QSignalSpy channel(VelMsgBox::instance(), &VelMsgBox::MessageChannel);
    ConfirmProbeRemapping confirm;
    connect(&confirm, &ConfirmProbeRemapping::BackupWavesFiles, [](const QString &, qint32 *r) { *r = -2; });
    g_backupFolder = "/backup";
    confirm.findChild<QPushButton *>("backup_pushButton")->click();
    VelMsgBox::SetShowDialogs(true);
    QCOMPARE(channel.size(), 1);
    QVERIFY(channel[0][0].toString().contains("Failed to read the source file."));
}

// Uses the page on its own, without the dialog: group items in the tree, one current table at a
// time, and scrolling by wheel.
void tst_ProbeRemapping::captureUnitPage()
{
    CfgDB project;
    RemapProject::Fill(project);
    RemapCaptureUnit page;
    page.SetConfiguration(project.ProbesDictionary(), project.CoreInsertion()->CaptureUnits()->CaptureUnit(0));
    QCOMPARE(page.Tree()->topLevelItemCount(), 2);
    QCOMPARE(qobject_cast<QLabel *>(page.Tree()->itemWidget(page.Tree()->topLevelItem(0), 0))->text(),
             Group(project, 0, 0)->Name());
    QVERIFY(!page.Tree()->topLevelItem(0)->isExpanded());
    QCOMPARE(page.ValidActions(), 0);
    // No group is current yet, so the call ends with 0x80010702 before the null name is used.
    QCOMPARE(page.RenameAt(0, nullptr), 0x80010702);

    RemapDataGroup *first = page.Tables().at(0);
    RemapDataGroup *second = page.Tables().at(1);
    Select(first, 0, 0);
    QCOMPARE(page.CurrentDataGroup(), 0);
    Select(second, 1, 2);
    QCOMPARE(page.CurrentDataGroup(), 1);
    // Selecting in one table clears the other, so actions of the page have a single table to work
    // on.
    QVERIFY(first->SelectedRows().isEmpty());
    // 9 is 1 for Make Bus plus 8 for Restore: two adjacent data bits can be joined, but with two
    // rows selected neither renaming nor splitting is offered.
    QCOMPARE(page.ValidActions(), 9);
    qint32 index = -1;
    page.GetCurrentDataGroupIndex(index);
    QCOMPARE(index, 1);

    // Wheel steps of three rows, stopped at both ends of the scroll bar.
    page.resize(400, 250);
    page.show();
    page.SetCurrentDataGroup(0);
    page.SetCurrentDataGroup(1);
    // Delivers the pending layout requests now, so that the scroll bar's maximum is up to date
    // when it is read.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QScrollBar *bar = page.Tree()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QVERIFY(page.WheelStep() > 0);
    // Sends one wheel notch to the viewport, where the tree receives its wheel events. 120 is Qt's
    // angle delta for a usual notch; negative values scroll down.
    const auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(10, 10), page.Tree()->viewport()->mapToGlobal(QPoint(10, 10)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(page.Tree()->viewport(), &event);
    };
    // One short of the end, so a full step would overshoot and has to be clamped to the maximum;
    // the step up from 1 is clamped to 0 in the same way.
    bar->setValue(bar->maximum() - 1);
    wheel(-120);
    QCOMPARE(bar->value(), bar->maximum());
    bar->setValue(1);
    wheel(120);
    QCOMPARE(bar->value(), 0);
}

// Reads and writes the "name,width" lines of a probe list. The number of probes is the sum of the
// widths, not the number of lines, which is why a single "din,8" satisfies an expected 8.
void tst_ProbeRemapping::probeListFiles()
{
    Boxes boxes;
    QTemporaryDir dir;
    const QString path = dir.filePath("probes.csv");
    QList<Net> probes;
    const qint32 eight = 8, sixteen = 16, zero = 0;

    TestFiles::Write(path, "din,8\n");
    ProbeListFile file;
    QCOMPARE(file.Read(path, &eight, &probes), 0);
    QCOMPARE(probes.size(), 1);
    QCOMPARE(probes[0].Name(), QString("din"));
    QCOMPARE(probes[0].Width(), 8);
    QVERIFY(boxes.texts.isEmpty());

    QCOMPARE(ProbeListFile().Read(path, &sixteen, &probes), -1);
    QCOMPARE(boxes.texts.last(),
             QString("Number of Probe Error: File %1 contains 8 probes.\nThis doesn't match the expected 16 probes.").arg(path));

    TestFiles::Write(path, "a,,1\n");
    QCOMPARE(ProbeListFile().Read(path, &zero, &probes), -1);
    QCOMPARE(boxes.texts.last(),
             QString("File Format Error: Line 0 contains 2 separators which is different from the expected 1 separators."));

    TestFiles::Write(path, "a,1\nb,x\n");
    boxes.texts.clear();
    QCOMPARE(ProbeListFile().Read(path, &eight, &probes), -1);
    QCOMPARE(probes.size(), 1); // the line before the bad one stays
    // The good line adds up to 1 probe against the expected 8, which raises the second box after
    // the format error.
    QCOMPARE(boxes.texts.size(), 2); // the width check runs after a bad line too
    QCOMPARE(boxes.texts[0], QString("File Format Error: Line 1 does not contain an integer value for the probe width.\n"
                                     "String found : x"));

    TestFiles::Write(path, "");
    boxes.texts.clear();
    // An empty file is a valid list of no probes. Read also replaces the caller's list, so the
    // probe left from the previous case must be gone.
    QCOMPARE(ProbeListFile().Read(path, &zero, &probes), 0);
    QVERIFY(probes.isEmpty());
    QVERIFY(boxes.texts.isEmpty());

    // Writing does not judge its input: an empty name, a zero width and a negative width go out as
    // they are.
    QCOMPARE(ProbeListFile().Write(path, {Net("din", 8), Net("", 0), Net("neg", -2)}), 0);
    QCOMPARE(TestFiles::Read(path), QByteArray("din,8\n,0\nneg,-2\n"));
    // Missing parent folders are not created; the write fails with -1 and a box.
    QCOMPARE(ProbeListFile().Write(dir.filePath("no/such/dir/x.csv"), {}), -1);
    QVERIFY(boxes.texts.last().startsWith("Failed to create file: Failed to create file "));
}

void tst_ProbeRemapping::aFailedProbeListKeepsTheEarlierFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    // A probe list is one write, which the disk cuts short as in a buffer's last flush.
    QTest::newRow("full disk") << "write" << "No space left on device";
    QTest::newRow("the sync fails") << "fsync" << "Input/output error";
}

// A write that fails must leave the earlier file byte for byte and no temporary file beside it.
// The test puts a short list in place, makes a longer one fail and then looks at the folder.
void tst_ProbeRemapping::aFailedProbeListKeepsTheEarlierFile()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    Boxes boxes;
    QTemporaryDir dir;
    const QString path = dir.filePath("probes.csv");
    const QByteArray earlier = "din,8\n";
    QVERIFY(TestFiles::Write(path, earlier));
    QList<Net> probes;
    // Twenty lines of 19 or 20 bytes make 390 bytes, well past the 40 at which the write fault is
    // set, so the list cannot slip through before the fault.
    for (int i = 0; i < 20; ++i)
        probes << Net(QStringLiteral("top/core/probe_%1").arg(i), 4);
    {
        // The scope limits the faults to the one Write call, so the checks below read the folder
        // under normal conditions.
        SystemCallFaults::Scope faults;
        if (fault == "write")
            SystemCallFaults::LimitWrites(dir.path(), 40, ENOSPC);
        else
            SystemCallFaults::FailSync(dir.path(), EIO);
        QCOMPARE(ProbeListFile().Write(path, probes), -1);
    }
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("Failed to create file: Failed to create file %1: %2.").arg(path, reason)});
    QCOMPARE(TestFiles::Read(path), earlier);
    // Hidden files are listed too, since a leftover temporary file could have a name starting with
    // a dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"probes.csv"});
}

void tst_ProbeRemapping::grab()
{
    // The dialog with a bus made and a blue warning in the feedback line.
    CfgDB project;
    RemapProject::Fill(project);
    DataProbesRemapping dialog(&project);
    dialog.resize(834, 600);
    dialog.show();
    dialog.SetCurrentCaptureUnit(0);
    dialog.SetCurrentDataGroup(0);
    Select(Table(dialog, 0, 0), 4, 7);
    dialog.findChild<QPushButton *>("makeBus_pushButton")->click();
    RemapDataGroup *table = Table(dialog, 0, 0);
    table->clearSelection();
    // Row 3 is a trigger bit and row 4 the bus just made, so the feedback has more than one
    // warning and uses the plural "Warnings".
    table->selectionModel()->select(QItemSelection(table->model()->index(3, 0), table->model()->index(4, 3)),
                                    QItemSelectionModel::Select);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QLabel *feedback = dialog.findChild<QLabel *>("userFeedback_label");
    QVERIFY(feedback->text().startsWith("<font color='blue'>Warnings : A bus can't' contain another bus."));
    const QImage image = feedback->grab().toImage();
    // Counts pixels that are clearly blue, with some tolerance because text edges are blended with
    // the background. This shows that the font tag was rendered as colour and not printed as text.
    int blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            blue += c.blue() > 150 && c.red() < 90 && c.green() < 90;
        }
    QVERIFY(blue > 20);
    const QString folder = QStringLiteral(VEL_BINARY_DIR "/grabs");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(dialog.grab().save(folder + "/probe_remapping.png"));
}

// Supplies main() with the application object the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(tst_ProbeRemapping)
#include "tst_ProbeRemapping.moc"
