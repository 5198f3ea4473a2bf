// The insertion progress list: rows and published row ids per flow, the value-carrying reports
// (also from a step on another thread that is gone before they are handled), status messages,
// and the two option rows (design rules check, implementation) on the project's records.

#include "foundation/messages/VelMsgBox.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/base/IpInsertBase.h"
#include "project/CfgDB.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBRunInsertion.h"
#include "support/BoxRecorder.h"
#include "ui/coreinsertion/run/ComboBox.h"
#include "ui/coreinsertion/run/InsertionProgress.h"
#include "ui/coreinsertion/run/InsertionProgressDrcCheck.h"
#include "ui/coreinsertion/run/InsertionProgressImpl.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QThread>
#include <QtTest>

namespace {

// Reads the titles from the row widgets in row order, so a comparison covers both the set of rows
// and their positions.
QStringList Titles(const InsertionProgress &list)
{
    QStringList titles;
    for (int i = 0; i < list.RowCount(); ++i)
        titles << list.Row(i)->Title();
    return titles;
}

CfgDBRunInsertion *Run(CfgDB &project)
{
    return project.CoreInsertion()->RunInsertion();
}

} // namespace

class tst_InsertionProgress : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its data function by the _data suffix and runs it once per data
    // row, so the two names must change together.
    void rowsPerFlow_data();
    void rowsPerFlow();
    void allowDrcRebuildsWithTheRow();
    void progressKinds();
    void statusMessagesAndReset();
    void reportsFromAThreadThatEnded();
    void drcRowWarnsOnceAndSetsBypass();
    void implementationRowShowsTheRecord();
    void implementationListFromReplies_data();
    void implementationListFromReplies();
};

void tst_InsertionProgress::rowsPerFlow_data()
{
    QTest::addColumn<int>("flow");
    QTest::addColumn<bool>("allowDrc");
    QTest::addColumn<QStringList>("titles");
    // An id is the row's index in the list, and -1 means the flow has no such row.
    QTest::addColumn<QList<int>>("ids"); // insert, probes, constraints, export, drc, impl

    const QStringList generation{"Checking configuration", "Generating memories", "Configuring debug core",
                                 "Synthesising debug core"};
    // The design rules check is allowed here and still gets no row: the permission counts only in
    // the netlist flow.
    QTest::newRow("RTL") << 1 << true << generation + QStringList{"Generating constraints", "Exporting files"}
                         << QList<int>{-1, -1, 4, 5, -1, -1};
    const QStringList netlist =
        generation + QStringList{"Inserting debug core", "Connecting probes", "Generating constraints"};
    QTest::newRow("netlist") << 0 << false << netlist + QStringList{"Implement design"}
                             << QList<int>{4, 5, 6, -1, -1, 7};
    // The four shared rows take 0 to 3, then insert is 4, probes 5 and constraints 6. The check
    // takes 7 and pushes the implementation from 7 to 8.
    QTest::newRow("netlist with DRC") << 0 << true
                                      << netlist + QStringList{"Design rules check", "Implement design"}
                                      << QList<int>{4, 5, 6, -1, 7, 8};
    // This runs after the fullest flow, so its -1 values also show that ids from an earlier list
    // don't linger.
    QTest::newRow("other flow") << 2 << true << generation << QList<int>{-1, -1, -1, -1, -1, -1};
}

void tst_InsertionProgress::rowsPerFlow()
{
    QFETCH(int, flow);
    QFETCH(bool, allowDrc);
    QFETCH(QStringList, titles);
    QFETCH(QList<int>, ids);

    CfgDB project;
    project.SetFlow(flow);
    // Flow and permission have to be in the record before SetConfiguration, which builds the rows
    // and publishes their ids from them.
    Run(project)->SetAllowDrcCheck(allowDrc);
    InsertionProgress list;
    list.SetConfiguration(&project);

    QCOMPARE(Titles(list), titles);
    QCOMPARE(list.ListWidget()->count(), titles.size());
    // The step ids are shared by the whole process rather than held by the list, so they describe
    // the list configured last.
    QCOMPARE(CheckConfigurationStepId.load(), 0);
    QCOMPARE(SynthesisStepId.load(), 3);
    const QList<int> actual{InsertCoreStepId, ConnectProbesStepId, ConstraintsStepId, ExportFilesStepId,
                            DrcCheckStepId, ImplementationStepId};
    QCOMPARE(actual, ids);
    QCOMPARE(VivadoShellStepId.load(), -1);
    // Callers may use the two accessors as a test for the row: they return null exactly when the
    // id is -1.
    QCOMPARE(list.ImplementationItem() != nullptr, ids[5] != -1);
    QCOMPARE(list.DrcCheckItem() != nullptr, ids[4] != -1);
    if (list.ImplementationItem())
        QCOMPARE(list.Row(ids[5]), static_cast<InsertionProgressItem *>(list.ImplementationItem()));
    // Rows are not list items the user can select.
    QCOMPARE(list.ListWidget()->item(0)->flags(), Qt::NoItemFlags);
    QCOMPARE(list.Status(), QString("Idle"));
}

void tst_InsertionProgress::allowDrcRebuildsWithTheRow()
{
    CfgDB project;
    project.SetFlow(0);
    InsertionProgress list;
    list.SetConfiguration(&project);
    // Four shared rows, three netlist rows and the implementation row; the check is not allowed by
    // default.
    QCOMPARE(list.RowCount(), 8);
    // Changing the record alone doesn't add the row; the call to AllowDrcCheck triggers the
    // rebuild.
    Run(project)->SetAllowDrcCheck(true);
    list.AllowDrcCheck(false); // the argument is not read: the record decides
    QCOMPARE(list.RowCount(), 9);
    QCOMPARE(DrcCheckStepId.load(), 7);
    QVERIFY(list.DrcCheckItem()->CheckBox()->isChecked());
    // The record stores the opposite sense: switching the check off sets the bypass flag, and the
    // tick box follows.
    list.SetDesignRulesCheck(false);
    QVERIFY(Run(project)->BypassDrcCheck());
    QVERIFY(!list.DesignRulesCheck());
    QVERIFY(!list.DrcCheckItem()->CheckBox()->isChecked());
}

void tst_InsertionProgress::progressKinds()
{
    CfgDB project;
    project.SetFlow(1);
    InsertionProgress list;
    list.SetConfiguration(&project);
    QProgressBar *bar = list.Row(2)->ProgressBar();

    // The range set here is remembered by the row, which matters for the full report two steps
    // later.
    list.ProgressUpdate(2, InsertionProgressItem::KindRange, 10, 60);
    QCOMPARE(bar->minimum(), 10);
    QCOMPARE(bar->maximum(), 60);
    // Busy sets the bar's maximum to 0, so the bar itself no longer knows the 60.
    list.ProgressUpdate(2, InsertionProgressItem::KindBusy);
    QCOMPARE(bar->maximum(), 0);
    list.ProgressUpdate(2, InsertionProgressItem::KindFull); // back to the stored maximum
    QCOMPARE(bar->maximum(), 60);
    QCOMPARE(bar->value(), 60);
    list.ProgressUpdate(2, InsertionProgressItem::KindRange, 5); // one value only: 0..100
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    list.ProgressUpdate(2, InsertionProgressItem::KindValue, 42);
    QCOMPARE(bar->value(), 42);
    // A value report without a number counts as 0 and doesn't keep the 42.
    list.ProgressUpdate(2, InsertionProgressItem::KindValue);
    QCOMPARE(bar->value(), 0);
    // Half is taken from the current range: 50 of 0 to 100.
    list.ProgressUpdate(2, InsertionProgressItem::KindHalf);
    QCOMPARE(bar->value(), 50);
    list.ProgressUpdate(2, 9, 77); // unknown kind
    QCOMPARE(bar->value(), 50);
    // The list's status is the title of the row that reported last, here row 2.
    QCOMPARE(list.Status(), QString("Configuring debug core"));

    // Rows the list does not hold change nothing.
    list.ProgressUpdate(uint(-1), InsertionProgressItem::KindFull);
    // This flow has rows 0 to 5, so 6 is the first index past the end. The uint(-1) above is what
    // an unpublished id turns into when a step casts it, so steps may report without checking for
    // the row.
    list.ProgressUpdate(6, InsertionProgressItem::KindFull);
    list.StatusUpdate(6, "x");
    list.SetStatusMessage(uint(-1), "x");
    QCOMPARE(list.Status(), QString("Configuring debug core"));

    // The text comes first and the row second, the reverse of the status calls.
    list.SetStepError("Synthesis failed", 3);
    QCOMPARE(list.Row(3)->Title(), QString("<font color='red'>Synthesis failed</font>"));
    // The list item is made 20 pixels taller than the row's own hint, so the item's hint has to be
    // set again once the title changes.
    QCOMPARE(list.ListWidget()->item(3)->sizeHint().height(), list.Row(3)->sizeHint().height() + 20);
}

void tst_InsertionProgress::statusMessagesAndReset()
{
    CfgDB project;
    project.SetFlow(1);
    InsertionProgress list;
    list.SetConfiguration(&project);
    QLabel *status = list.Row(1)->StatusLabel();
    QCOMPARE(status->text(), QString("-"));

    // A status message fills both halves of the label. Later updates replace only the part after
    // the dash, so "m - m" becomes "m - s".
    list.SetStatusMessage(1, "m");
    QCOMPARE(status->text(), QString("m - m"));
    list.StatusUpdate(1, "s");
    QCOMPARE(status->text(), QString("m - s"));
    list.ProgressUpdate(1, InsertionProgressItem::KindFull);
    // Reset also forgets the message, which is why the next update shows a bare "s" without the "m
    // - " in front.
    list.Reset();
    QCOMPARE(status->text(), QString("-"));
    QCOMPARE(list.Row(1)->ProgressBar()->value(), 0);
    list.StatusUpdate(1, "s");
    QCOMPARE(status->text(), QString("s"));
}

void tst_InsertionProgress::reportsFromAThreadThatEnded()
{
    CfgDB project;
    project.SetFlow(1);
    InsertionProgress list;
    list.SetConfiguration(&project);
    const uint row = uint(ConstraintsStepId.load());

    // A step on its own thread reports 10^5 times and is destroyed with its thread before the
    // GUI thread handles any report: every value must still arrive as sent.
    constexpr int reports = 100000;
    // The step is a local of the thread's function, so it is destroyed when that function returns.
    // The list lives in the GUI thread, so its reports wait there as queued calls and must carry
    // their values instead of pointing back to the step.
    QThread *thread = QThread::create([&list] {
        IpInsertBase step;
        IpInsertBase::ConnectToProgress(&step, &list, &list);
        const uint r = uint(ConstraintsStepId.load());
        // The maximum equals the number of reports, so the last value fills the bar exactly and a
        // lost or reordered final report would show.
        emit step.ProgressUpdate(r, IpInsertBase::ProgressRange, 0, reports);
        for (qint64 i = 1; i <= reports; ++i) {
            emit step.ProgressUpdate(r, IpInsertBase::ProgressValue, i);
            if (i % 1000 == 0)
                emit step.StatusUpdate(r, QString::number(i));
        }
        // Sent last, so it must overwrite both halves of the label, including the last count of
        // 100000.
        emit step.SetStatusMessage(r, "done");
    });
    thread->start();
    // Waiting blocks the GUI thread without running its event loop, so the reports pile up until
    // the thread has ended.
    QVERIFY(thread->wait(60000));
    delete thread;

    QProgressBar *bar = list.Row(int(row))->ProgressBar();
    // 100 is the bar's maximum before the range report has been handled; any other value would
    // mean that reports got through too early and the test proved nothing.
    QCOMPARE(bar->maximum(), 0 + 100); // nothing handled yet
    QCoreApplication::processEvents();
    // Delivers whatever is still posted, so the checks below see the final state.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(bar->maximum(), reports);
    QCOMPARE(bar->value(), reports);
    QCOMPARE(list.Row(int(row))->StatusLabel()->text(), QString("done - done"));
    QCOMPARE(list.Status(), QString("Generating constraints"));
}

void tst_InsertionProgress::drcRowWarnsOnceAndSetsBypass()
{
    BoxRecorder boxes;
    CfgDB project;
    project.SetFlow(0);
    Run(project)->SetAllowDrcCheck(true);
    InsertionProgress list;
    list.SetConfiguration(&project);
    list.Refresh();
    InsertionProgressDrcCheck *row = list.DrcCheckItem();
    QVERIFY(row->CheckBox()->isChecked());
    QVERIFY(row->TitleLabel()->isEnabled());

    // A real click goes through the row's handler, which shows the warning and writes the record.
    row->CheckBox()->click(); // untick
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].kind, VelMsgBox::Kind::Warning);
    QCOMPARE(boxes.boxes[0].title, QString("Design Rules Check"));
    QCOMPARE(boxes.boxes[0].text, QString("Disabling design rules check is not recommended.\n"
                                          "Violated design rules will only be reported during the "
                                          "implementation process."));
    // The record is written at once, without a separate apply step, and the row's title, status
    // and bar follow it.
    QVERIFY(Run(project)->BypassDrcCheck());
    QVERIFY(!row->TitleLabel()->isEnabled());
    QVERIFY(row->StatusLabel()->isHidden());
    QVERIFY(row->ProgressBar()->isHidden());

    // Only switching the check off needs a warning; switching it on clears the bypass flag and
    // brings the status back.
    row->CheckBox()->click(); // tick again: no message
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY(!Run(project)->BypassDrcCheck());
    QVERIFY(!row->StatusLabel()->isHidden());
}

void tst_InsertionProgress::implementationRowShowsTheRecord()
{
    CfgDB project;
    project.SetFlow(0);
    CfgDBImplementation *impl = Run(project)->Implementation();
    impl->SetAll({"impl_1", "impl_2"});
    // The selector can't show impl_3, so it falls back to the first entry while the record keeps
    // its value. The two may differ until a run is selected.
    impl->SetCurrent("impl_3"); // not in the stored list
    impl->SetRunBitGen(true);
    InsertionProgress list;
    list.SetConfiguration(&project);
    list.Refresh();
    InsertionProgressImpl *row = list.ImplementationItem();

    // Enable off: disabled, hidden, and no bitstream whatever the stored flag says.
    QVERIFY(!row->ImplementDesign());
    QVERIFY(!row->GenerateBitstream());
    QVERIFY(!row->RunSelector()->isEnabled());
    QVERIFY(!row->BitstreamCheckBox()->isEnabled());
    QVERIFY(!row->TitleLabel()->isEnabled());
    QVERIFY(row->ProgressBar()->isHidden());
    // Showing the record never writes it.
    QCOMPARE(impl->Current(), QString("impl_3"));
    QCOMPARE(row->ImplementationName(), QString("impl_1"));

    // Ticking the row enables the stored run settings again: the bitstream flag was true all along
    // and was only masked.
    row->ImplementationCheckBox()->click();
    QVERIFY(impl->Enable());
    QVERIFY(row->GenerateBitstream());
    QVERIFY(row->RunSelector()->isEnabled());
    QVERIFY(!row->ProgressBar()->isHidden());
    row->BitstreamCheckBox()->click();
    QVERIFY(!impl->RunBitGen());
    // Changing the index from code writes the record just as a user's choice does, so code that
    // fills the selector has to keep this from overwriting the stored run.
    row->RunSelector()->setCurrentIndex(1);
    QCOMPARE(impl->Current(), QString("impl_2"));
    row->SetGenerateBitstream(true);
    QVERIFY(row->GenerateBitstream());
    // Switching the implementation off masks the bitstream again, although it was switched on just
    // before.
    row->SetImplementDesign(false);
    QVERIFY(!row->GenerateBitstream());
    // Without a Vivado link a selection only looks at the shown runs.
    QCOMPARE(row->SelectImplementation("impl_1"), 0);
    QCOMPARE(impl->Current(), QString("impl_1"));
    // Names are compared with case, so IMPL_2 doesn't match impl_2; the failed call leaves impl_1
    // selected.
    QCOMPARE(row->SelectImplementation("IMPL_2"), -1);
    QCOMPARE(row->ImplementationName(), QString("impl_1"));
}

void tst_InsertionProgress::implementationListFromReplies_data()
{
    // An empty current stands for impl_1 in the test body, so it does not test a record without a
    // current run.
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("one blank") << "" << "impl_1 impl_2" << QStringList{"impl_1", "impl_2"} << "impl_1";
    // The reply is split at each single blank and empty parts are kept, so two blanks in a row
    // give an empty entry between the runs.
    QTest::newRow("two blanks") << "" << "impl_1  impl_2" << QStringList{"impl_1", "", "impl_2"} << "impl_1";
    // By the same rule an empty reply gives one empty entry instead of an empty list, and that
    // entry becomes the current run.
    QTest::newRow("empty reply") << "" << "" << QStringList{""} << "";
    QTest::newRow("current kept") << "impl_2" << "impl_1 impl_2" << QStringList{"impl_1", "impl_2"} << "impl_2";
    // The stored run is missing from the reply, so the choice falls to the first run, impl_1, and
    // not to the one nearest in name.
    QTest::newRow("current gone") << "impl_2" << "impl_1 impl_3" << QStringList{"impl_1", "impl_3"} << "impl_1";
}

void tst_InsertionProgress::implementationListFromReplies()
{
    QFETCH(QString, current);
    QFETCH(QString, reply);
    QFETCH(QStringList, runs);
    QFETCH(QString, chosen);

    CfgDB project;
    project.SetFlow(0);
    CfgDBImplementation *impl = Run(project)->Implementation();
    impl->SetEnable(true);
    impl->SetAll({"impl_1", "impl_2"});
    impl->SetCurrent(current.isEmpty() ? "impl_1" : current);
    InsertionProgress list;
    list.SetConfiguration(&project);
    list.Refresh();
    InsertionProgressImpl *row = list.ImplementationItem();

    // The reply text is handed in directly, so parsing is tested without a link.
    row->SetImplementationList(reply);
    // The reply replaces the stored list instead of being merged into it: with "impl_1 impl_3" the
    // old impl_2 is dropped.
    QCOMPARE(impl->All(), runs);
    QStringList shown;
    for (int i = 0; i < row->RunSelector()->count(); ++i)
        shown << row->RunSelector()->itemText(i);
    QCOMPARE(shown, runs);
    QCOMPARE(row->ImplementationName(), chosen);
    // Unlike Refresh, taking over a reply also writes the fallback to the record, so the selector
    // and the record agree afterwards.
    QCOMPARE(impl->Current(), chosen);
}

QTEST_MAIN(tst_InsertionProgress)
#include "tst_InsertionProgress.moc"
