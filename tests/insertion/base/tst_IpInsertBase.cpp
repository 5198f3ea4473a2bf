/*
 * Checks how an insertion step reports to the progress list: its clock, its closing status, its
 * log lines and the numbering of the rows. A step only emits signals; ConnectToProgress leads them
 * to a StepRecorder, whose records the tests compare. The connection has to be made before
 * StartStep, which sends the first status at once. A child step is not connected itself but relays
 * through its parent. The step ids are globals that LayOutStepIds rewrites, so the last test lays
 * them out anew for each row.
 */
#include "insertion/base/InsertionStepIds.h"
#include "insertion/base/IpInsertBase.h"
#include "support/StepRecorder.h"
#include "support/ThreadRun.h"

#include <QtTest>

namespace {

// A step that opens its protected operations to the test.
class TestStep : public IpInsertBase
{
public:
    using IpInsertBase::EndStep;
    using IpInsertBase::SkipUsedCache;
    using IpInsertBase::StartStep;
};

// The recorder files statuses by row, so the calls to the step and the queries must use the same
// number.
constexpr uint Row = 3;

} // namespace

class TestIpInsertBase : public QObject
{
    Q_OBJECT

private slots:
    void formatElapsed_data();
    void formatElapsed();
    void rowEndsWithItsKind_data();
    void rowEndsWithItsKind();
    void clockTicksWhileEventsFlow();
    void skipUsedCacheNeedsNoRow();
    void logShortensPathsInsideTheWorkFolder_data();
    void logShortensPathsInsideTheWorkFolder();
    void childReportsThroughItsParent();
    void reportsOutliveTheStepThatSentThem();
    void stepIdsFollowTheFlow_data();
    void stepIdsFollowTheFlow();
};

// Hours are neither padded nor wrapped into days, while minutes and seconds take two digits: 3723
// is 3600 + 2 * 60 + 3, so 1:02:03, and 97200 is 27 full hours.
void TestIpInsertBase::formatElapsed_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "0:00:00";
    QTest::newRow("seconds") << 7 << "0:00:07";
    QTest::newRow("hour, minutes, seconds") << 3723 << "1:02:03";
    QTest::newRow("over a day") << 97200 << "27:00:00";
    QTest::newRow("last second of an hour") << 3599 << "0:59:59";
}

void TestIpInsertBase::formatElapsed()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(IpInsertBase::FormatElapsed(seconds), text);
}

// Kinds 1 to 3 put the elapsed time in brackets after their word, and kind 4 leaves it out. For a
// kind outside 1 to 4 the step sends no closing text, so the last tick's 1:02:03 stays.
void TestIpInsertBase::rowEndsWithItsKind_data()
{
    QTest::addColumn<uint>("kind");
    QTest::addColumn<QString>("last");
    QTest::newRow("done") << 1u << "Done (1:02:03)";
    QTest::newRow("error") << 2u << "Error (1:02:03)";
    QTest::newRow("cancelled") << 3u << "Cancelled (1:02:03)";
    QTest::newRow("skipped, no time") << 4u << "Skipped";
    QTest::newRow("kind 0 shows nothing") << 0u << "1:02:03";
    QTest::newRow("kind 5 shows nothing") << 5u << "1:02:03";
}

// The row shows 0:00:00 at once; after 3723 ticks it ends with the kind's text and elapsed time.
void TestIpInsertBase::rowEndsWithItsKind()
{
    QFETCH(uint, kind);
    QFETCH(QString, last);
    TestStep step;
    StepRecorder recorder;
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);

    step.StartStep(Row);
    QCOMPARE(recorder.Statuses(Row), QStringList{"0:00:00"});
    // Calling the tick directly spares an hour's wait, as each call counts one second. No events
    // are processed in this loop, so the step's own timer adds nothing to the 3723.
    for (int i = 0; i < 3723; ++i)
        step.TimerTimeout();
    step.EndStep(kind);
    QCOMPARE(recorder.LastStatus(Row), last);
}

void TestIpInsertBase::clockTicksWhileEventsFlow()
{
    TestStep step;
    StepRecorder recorder;
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    step.StartStep(Row);
    // This macro runs the event loop while it waits, which lets the real timer fire. The wait ends
    // at the second status, the first being the 0:00:00 of the start, and gives up after ten tick
    // lengths.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.Statuses(Row).size(), 2, 10 * IpInsertBase::TickMs);
    QCOMPARE(recorder.Statuses(Row).at(1), QStringLiteral("0:00:01"));
    step.EndStep(IpInsertBase::EndDone);
    QCOMPARE(recorder.LastStatus(Row), QStringLiteral("Done (0:00:01)"));
}

// A step skipped for a cached core was never started: its status appears without StartStep,
// carries no time and comes with no progress report.
void TestIpInsertBase::skipUsedCacheNeedsNoRow()
{
    TestStep step;
    StepRecorder recorder;
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    step.SkipUsedCache(1);
    QCOMPARE(recorder.Statuses(1), QStringList{"Skipped : used cache"});
    QVERIFY(recorder.progress.isEmpty());
}

// The work folder is replaced by a dot wherever it occurs in the text. An empty folder must change
// nothing, and the comparison is case-sensitive, so /tmp/Run-1 does not shorten /tmp/run-1.
void TestIpInsertBase::logShortensPathsInsideTheWorkFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("two paths inside")
        << "/tmp/run-1" << "Copy /tmp/run-1/src/a.vhd to /tmp/run-1/scripts/b.tcl failed."
        << "Copy ./src/a.vhd to ./scripts/b.tcl failed.";
    QTest::newRow("no folder") << "" << "Copy /tmp/run-1/a failed." << "Copy /tmp/run-1/a failed.";
    QTest::newRow("other letter case")
        << "/tmp/Run-1" << "Open /tmp/run-1/a failed." << "Open /tmp/run-1/a failed.";
}

void TestIpInsertBase::logShortensPathsInsideTheWorkFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    TestStep step;
    StepRecorder recorder;
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    step.SetFolder(folder);
    step.EmitLog(text, 2, true);
    // Without the third argument a line asks for no message box.
    step.EmitLog(text, 1);
    QCOMPARE(recorder.lines.size(), 2);
    QCOMPARE(recorder.lines.at(0).text, shown);
    QCOMPARE(recorder.lines.at(0).type, 2u);
    QVERIFY(recorder.lines.at(0).msgBox);
    QCOMPARE(recorder.lines.at(1).type, 1u);
    QVERIFY(!recorder.lines.at(1).msgBox);
}

void TestIpInsertBase::childReportsThroughItsParent()
{
    TestStep parent;
    TestStep child;
    StepRecorder recorder;
    IpInsertBase::ConnectToProgress(&parent, &recorder, &recorder);
    IpInsertBase::RelayChildSignals(&child, &parent);
    // Only the parent gets the folder. The child's line below still arrives with its full path,
    // which shows that a relayed line is shortened by the folder of the step that logs it, not by
    // the parent's.
    parent.SetFolder(QStringLiteral("/work"));

    child.StartStep(2);
    emit child.ProgressUpdate(2, IpInsertBase::ProgressValue, 40);
    emit child.SetStatusMessage(2, QStringLiteral("memory 1"));
    child.EmitLog(QStringLiteral("Wrote /work/src/m.qsys"), 0);
    child.EndStep(IpInsertBase::EndDone);

    // No tick falls between start and end, so the closing time is zero. Each status appears once,
    // so the relay does not double them.
    QCOMPARE(recorder.Statuses(2), (QStringList{"0:00:00", "Done (0:00:00)"}));
    QCOMPARE(recorder.Modes(2), QList<int>{IpInsertBase::ProgressValue});
    QCOMPARE(recorder.progress.first().param1, qint64(40));
    // The report was sent with one value, and the one left out arrives as NoValue rather than as a
    // number.
    QCOMPARE(recorder.progress.first().param2, IpInsertBase::NoValue);
    QCOMPARE(recorder.messages.size(), 1);
    QCOMPARE(recorder.Texts(), QStringList{"Wrote /work/src/m.qsys"});
}

// A step on another thread reports and is deleted before the list handles the queued reports:
// the values arrive intact.
void TestIpInsertBase::reportsOutliveTheStepThatSentThem()
{
    StepRecorder recorder;
    // The recorder lives in the test's thread, so signals emitted on the other one are queued with
    // copies of their arguments. Deleting the sender does not drop them.
    QVERIFY(ThreadRun::Run(
        [&recorder] {
            auto *step = new TestStep;
            IpInsertBase::ConnectToProgress(step, &recorder, &recorder);
            for (quint32 value = 0; value < 1000; ++value)
                emit step->ProgressUpdate(1, IpInsertBase::ProgressRange, value, value + 7);
            delete step;
        },
        false));
    // Only here are the queued reports delivered, after the step is gone; without this call the
    // list would still be empty.
    QCoreApplication::processEvents();
    QCOMPARE(recorder.progress.size(), 1000);
    for (int i = 0; i < 1000; ++i) {
        QCOMPARE(recorder.progress.at(i).param1, qint64(i));
        QCOMPARE(recorder.progress.at(i).param2, qint64(i + 7));
    }
}

// An id is the step's row, and -1 means that the flow has no such step. The netlist flow inserts
// the core (4) and connects probes (5) before constraints (6); a DRC then takes row 7 and moves
// implementation to 8. The RTL flow ignores the DRC flag, and an unknown flow keeps just the four
// common steps.
void TestIpInsertBase::stepIdsFollowTheFlow_data()
{
    QTest::addColumn<int>("flow");
    QTest::addColumn<bool>("drc");
    // check, memories, configure, synthesis, constraints, export, insert, probes, drc, implement
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("RTL") << 1 << true << QList<int>{0, 1, 2, 3, 4, 5, -1, -1, -1, -1};
    QTest::newRow("netlist") << 0 << false << QList<int>{0, 1, 2, 3, 6, -1, 4, 5, -1, 7};
    QTest::newRow("netlist with DRC") << 0 << true << QList<int>{0, 1, 2, 3, 6, -1, 4, 5, 7, 8};
    QTest::newRow("other flow") << 2 << true << QList<int>{0, 1, 2, 3, -1, -1, -1, -1, -1, -1};
}

void TestIpInsertBase::stepIdsFollowTheFlow()
{
    QFETCH(int, flow);
    QFETCH(bool, drc);
    QFETCH(QList<int>, ids);
    LayOutStepIds(0, true); // every id set before: the layout must clear what it does not use
    LayOutStepIds(flow, drc);
    // The order has to match that of the ids column, as the lists are compared place by place.
    const QList<int> laidOut{CheckConfigurationStepId, MemoriesStepId, ConfigureCoreStepId,
                             SynthesisStepId,          ConstraintsStepId, ExportFilesStepId,
                             InsertCoreStepId,         ConnectProbesStepId, DrcCheckStepId,
                             ImplementationStepId};
    QCOMPARE(laidOut, ids);
    // These ids stay unset in each of the flows tested, even after the netlist layout made first.
    for (int vivadoOnly : {int(VivadoShellStepId), int(VivadoProjectStepId),
                           int(VivadoInMemoryProjectStepId), int(TransceiversStepId),
                           int(TransceiverSitesStepId)})
        QCOMPARE(vivadoOnly, -1);
}

// Timers and queued signals need an event loop but no GUI, so a QCoreApplication will do.
QTEST_GUILESS_MAIN(TestIpInsertBase)
#include "tst_IpInsertBase.moc"
