// The implementation row's run selector against the stand-in Vivado: a press fetches the runs
// behind a busy dialog; a link that is down or an error reply leaves the list as it was.

#include "project/CfgDB.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBRunInsertion.h"
#include "support/BoxRecorder.h"
#include "support/VivadoStandIn.h"
#include "ui/coreinsertion/run/ComboBox.h"
#include "ui/coreinsertion/run/InsertionProgress.h"
#include "ui/coreinsertion/run/InsertionProgressImpl.h"
#include "vendortool/link/VivadoIntf.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// A netlist-flow project whose implementation row shows impl_9 as the stored run.
struct Page
{
    // The link is built from the project's address, so the project has to be declared first;
    // members are destroyed in reverse, so the list and the link go before it.
    CfgDB project;
    VivadoIntf link{&project};
    InsertionProgress list;

    Page()
    {
        // Flow 0 is the one whose rows include the implementation row, so it has to be set before
        // SetConfiguration builds the rows; Row() would otherwise return null.
        project.SetFlow(0);
        CfgDBImplementation *impl = project.CoreInsertion()->RunInsertion()->Implementation();
        impl->SetEnable(true);
        impl->SetAll({"impl_9"});
        impl->SetCurrent("impl_9");
        list.SetVivadoIntf(&link);
        list.SetConfiguration(&project);
        list.Refresh();
    }
    // The destructor body runs before any member is destroyed, so the link is taken down while the
    // project and the list still exist.
    ~Page() { link.Disconnect(); }
    InsertionProgressImpl *Row() const { return list.ImplementationItem(); }
    CfgDBImplementation *Impl() { return project.CoreInsertion()->RunInsertion()->Implementation(); }
    QStringList Shown() const
    {
        QStringList runs;
        for (int i = 0; i < Row()->RunSelector()->count(); ++i)
            runs << Row()->RunSelector()->itemText(i);
        return runs;
    }
};

// synth_1 lacks the implementation flag, so a filtered query yields only impl_1 and impl_2. The
// stored impl_9 is left out on purpose: a list that was really replaced can then be told from one
// left alone.
const QString kDesign = QStringLiteral("design synth_1 top\n"
                                       "run synth_1\n"
                                       "run impl_1 IS_IMPLEMENTATION 1\n"
                                       "run impl_2 IS_IMPLEMENTATION 1\n");

} // namespace

class tst_ImplementationRuns : public QObject
{
    Q_OBJECT

private slots:
    void pressFetchesRunsBehindABusyDialog();
    void linkDownWarnsAndKeepsTheList();
    void errorReplyLogsAndKeepsTheList();
};

void tst_ImplementationRuns::pressFetchesRunsBehindABusyDialog()
{
    VivadoStandIn standIn;
    QVERIFY2(standIn.StartWithDesign(kDesign), qPrintable(standIn.Error()));
    Page page;
    QCOMPARE(page.link.Connect({"127.0.0.1"}, standIn.Port()), 0);
    QVERIFY(standIn.Switch("late 300")); // the reply waits, so the busy dialog is up meanwhile

    QString label, title;
    // Both start at the opposite of what is expected, so the checks fail if the probe never sees a
    // dialog.
    int maximum = -1;
    bool cancel = true;
    // The click returns only after the fetch has ended, so the dialog can be seen only from inside
    // it. A zero-interval timer fires whenever the event loop that runs meanwhile is idle, and the
    // empty label test keeps the first sighting.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *busy = qobject_cast<QProgressDialog *>(w);
            if (busy && busy->isVisible() && label.isEmpty()) {
                label = busy->labelText();
                title = busy->windowTitle();
                maximum = busy->maximum();
                cancel = !busy->findChildren<QPushButton *>().isEmpty();
            }
        }
    });
    probe.start(0);
    QTest::mouseClick(page.Row()->RunSelector(), Qt::LeftButton);
    probe.stop();
    page.Row()->RunSelector()->hidePopup();

    QCOMPARE(label, QString("Retrieving implementations..."));
    QCOMPARE(title, QString("VELDRIX Dashboard"));
    // A maximum of 0 makes the bar a busy indicator without a percentage.
    QCOMPARE(maximum, 0);
    // The dialog holds no push button at all, so the fetch can't be cancelled from it.
    QVERIFY(!cancel);
    QVERIFY(standIn.Received().contains("get_runs -filter {IS_IMPLEMENTATION==1}"));
    QCOMPARE(page.Shown(), (QStringList{"impl_1", "impl_2"}));
    QCOMPARE(page.Impl()->All(), (QStringList{"impl_1", "impl_2"}));
    QCOMPARE(page.Impl()->Current(), QString("impl_1")); // impl_9 is gone

    // The script's selection refreshes first, then picks the exact name.
    QCOMPARE(page.Row()->SelectImplementation("impl_2"), 0);
    QCOMPARE(page.Impl()->Current(), QString("impl_2"));
    // The refresh succeeds here, yet an unknown name gives -1 and leaves the previous choice in
    // the record.
    QCOMPARE(page.Row()->SelectImplementation("impl_3"), -1);
    QCOMPARE(page.Impl()->Current(), QString("impl_2"));
    // One query came from the press and one from each SelectImplementation call, the failed one
    // included.
    QCOMPARE(standIn.Received().count("get_runs -filter {IS_IMPLEMENTATION==1}"), 3);
}

void tst_ImplementationRuns::linkDownWarnsAndKeepsTheList()
{
    BoxRecorder boxes;
    Page page;
    // A missing link counts as handled: the user gets one warning box and the result is 0, unlike
    // an error reply, which gives a nonzero result.
    QCOMPARE(page.Row()->RetrieveImplementations(), 0);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("Not Linked to Vivado"));
    QCOMPARE(page.Shown(), QStringList{"impl_9"});
    QCOMPARE(page.Impl()->All(), QStringList{"impl_9"});
    QCOMPARE(page.Impl()->Current(), QString("impl_9"));
}

void tst_ImplementationRuns::errorReplyLogsAndKeepsTheList()
{
    VivadoStandIn standIn;
    QVERIFY2(standIn.StartWithDesign(kDesign), qPrintable(standIn.Error()));
    Page page;
    QCOMPARE(page.link.Connect({"127.0.0.1"}, standIn.Port()), 0);
    // The link stays up and only this command fails, so the call gets past the link check and into
    // the handling of the reply.
    QVERIFY(standIn.Switch("error get_runs"));
    // The spy watches the list, not the row, so it also proves that the row's message is passed
    // on.
    QSignalSpy logs(&page.list, &InsertionProgress::Log);

    QVERIFY(page.Row()->RetrieveImplementations() != 0);
    QTRY_COMPARE(logs.size(), 1); // forwarded by a queued connection
    QVERIFY(logs[0][0].toString().startsWith("Failed to retrieve implementation.\n\n"));
    QVERIFY(logs[0][0].toString().contains("Message id : 0x"));
    QCOMPARE(logs[0][1].toUInt(), 2u);
    QCOMPARE(logs[0][2].toBool(), true);
    QCOMPARE(page.Shown(), QStringList{"impl_9"});
    QCOMPARE(page.Impl()->Current(), QString("impl_9"));
}

QTEST_MAIN(tst_ImplementationRuns)
#include "tst_ImplementationRuns.moc"
