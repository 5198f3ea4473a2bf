// The implementation run against the stand-in of the user's Vivado: the commands it sends, the
// statuses it logs and where it stops, failures, cancellation, and a run name that Tcl must take
// as one word.

#include "insertion/base/InsertionStepIds.h"
#include "insertion/implementation/RunImplementation.h"
#include "project/CfgDB.h"
#include "project/CfgDBImplementation.h"
#include "support/StepRecorder.h"
#include "support/VivadoStandIn.h"
#include "vendortool/link/VivadoIntf.h"

#include <QThread>
#include <QTimer>
#include <QtTest>

namespace {

struct Bench
{
    // The order of the members matters: the link takes the project's address, and the step,
    // declared last, is destroyed before the link and the recorder it uses.
    CfgDB project;
    VivadoIntf link{&project};
    StepRecorder recorder;
    RunImplementation step;

    explicit Bench(const QString &run = QStringLiteral("impl_1"))
    {
        CfgDBImplementation *impl = Impl();
        impl->SetEnable(true);
        impl->SetCurrent(run);
        step.SetImplementation(impl);
        step.SetVivadoIntf(&link);
        step.SetPollInterval(20);
        IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    }
    // Disconnects while all members still exist, since a destructor's body runs before they are
    // destroyed.
    ~Bench() { link.Disconnect(); }
    CfgDBImplementation *Impl() { return project.CoreInsertion()->RunInsertion()->Implementation(); }
    QString Status()
    {
        QCoreApplication::sendPostedEvents();
        return recorder.LastStatus(uint(ImplementationStepId.load()));
    }
};

} // namespace

class tst_RunImplementation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LayOutStepIds(0, false); }
    void runEndings_data();
    void runEndings();
    void disabledStepShowsNothing();
    void cancelWhilePollingResetsTheRun();
    void cancelBeforeTheStart();
    void runNameIsOneTclWord();
};

void tst_RunImplementation::runEndings_data()
{
    QTest::addColumn<QString>("design");
    QTest::addColumn<bool>("bitgen");
    QTest::addColumn<QString>("switchLine");
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QStringList>("logged");
    QTest::addColumn<QString>("launch");
    QTest::addColumn<QString>("status");
    const QString jobs = QStringLiteral(" -jobs %1").arg(QThread::idealThreadCount());
    // The run reports Running... twice in a row, and the log has to show it once.
    QTest::newRow("routed, each status logged once")
        << "run impl_1 IS_IMPLEMENTATION 1 STATUS_STEPS {Running... Running... {route_design Complete!}}\n" << false
        << "" << 0u << QStringList{"Running...", "route_design Complete!"} << "launch_runs impl_1" + jobs << "Done";
    QTest::newRow("bitstream: routing alone does not end it")
        << "run impl_1 IS_IMPLEMENTATION 1\n" << true << "" << 0u
        << QStringList{"Running...", "route_design Complete!", "write_bitstream Complete!"}
        << "launch_runs impl_1 -to_step write_bitstream" + jobs << "Done";
    QTest::newRow("run fails")
        << "run impl_1 IS_IMPLEMENTATION 1\n" << false << "runfail" << 0x8003050eu
        << QStringList{"Running...", "place_design ERROR", "Implementation failed.\nMessage id : 0x8003050e"}
        << "launch_runs impl_1" + jobs << "Error";
    // The command reaches Vivado and is refused there, so it is expected among the received ones
    // although no status was ever polled. The code is -1 as unsigned, 0xffffffff.
    QTest::newRow("launch refused") << "run impl_1 IS_IMPLEMENTATION 1\n" << false << "error launch_runs"
                                    << quint32(-1) << QStringList{} << "launch_runs impl_1" + jobs << "Error";
}

void tst_RunImplementation::runEndings()
{
    QFETCH(QString, design);
    QFETCH(bool, bitgen);
    QFETCH(QString, switchLine);
    QFETCH(quint32, code);
    QFETCH(QStringList, logged);
    QFETCH(QString, launch);
    QFETCH(QString, status);
    // Declared before the bench, so it is destroyed after it and is still there when the bench
    // disconnects.
    VivadoStandIn standIn;
    QVERIFY2(standIn.StartWithDesign(design), qPrintable(standIn.Error()));
    Bench bench;
    bench.Impl()->SetRunBitGen(bitgen);
    QCOMPARE(bench.link.Connect({"127.0.0.1"}, standIn.Port()), 0);
    if (!switchLine.isEmpty())
        QVERIFY(standIn.Switch(switchLine));

    QCOMPARE(bench.step.Run(), code);
    QCOMPARE(bench.recorder.Texts(), logged);
    QVERIFY2(bench.Status().startsWith(status), qPrintable(bench.Status()));
    const QStringList received = standIn.Commands();
    // The launch has to follow the first reset directly. Without a reset, indexOf gives -1 and the
    // first command is compared instead; value() returns an empty string past the end.
    QCOMPARE(received.value(received.indexOf("reset_run impl_1") + 1), launch);
    // Nothing goes to Vivado after the run ended.
    QVERIFY(!received.last().startsWith("reset_run"));
    const auto lines = bench.recorder.lines;
    // Only the closing failure message has type 2; the tool's own status place_design ERROR is
    // logged with type 0.
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(lines[i].type, lines[i].text.startsWith("Implementation failed.") ? 2u : 0u);
}

void tst_RunImplementation::disabledStepShowsNothing()
{
    VivadoStandIn standIn;
    QVERIFY2(standIn.StartWithDesign("run impl_1 IS_IMPLEMENTATION 1\n"), qPrintable(standIn.Error()));
    Bench bench;
    bench.Impl()->SetEnable(false);
    QCOMPARE(bench.link.Connect({"127.0.0.1"}, standIn.Port()), 0);
    // Counted after connecting, so that commands sent by the connection itself do not matter.
    const int before = standIn.Commands().size();
    QCOMPARE(bench.step.Run(), 0u);
    QCoreApplication::sendPostedEvents();
    QVERIFY(bench.recorder.progress.isEmpty());
    QVERIFY(bench.recorder.statuses.isEmpty());
    QCOMPARE(standIn.Commands().size(), before);
}

void tst_RunImplementation::cancelWhilePollingResetsTheRun()
{
    VivadoStandIn standIn;
    QVERIFY2(standIn.StartWithDesign("run impl_1 IS_IMPLEMENTATION 1\n"), qPrintable(standIn.Error()));
    Bench bench;
    QCOMPARE(bench.link.Connect({"127.0.0.1"}, standIn.Port()), 0);
    QVERIFY(standIn.Switch("runhold"));
    // The request arrives as the page's queued call does: during the wait between two polls.
    QObject::connect(&bench.step, &IpInsertBase::Log, &bench.step, [&bench](const QString &text) {
        if (text == QLatin1String("Running..."))
            QTimer::singleShot(0, &bench.step, [&bench] { bench.step.Cancel(true); });
    });
    QCOMPARE(bench.step.Run(), 0u);
    QVERIFY2(bench.Status().startsWith("Cancelled"), qPrintable(bench.Status()));
    const QStringList received = standIn.Commands();
    // One reset comes before the launch and one from the cancellation; the check below places the
    // last one after the first status query.
    QCOMPARE(received.count("reset_run impl_1"), 2);
    const int cancelAt = received.lastIndexOf("reset_run impl_1");
    QVERIFY(cancelAt > received.indexOf("get_property STATUS [get_runs impl_1]"));
    // One more poll follows the reset, and the step ends without an error.
    QCOMPARE(bench.recorder.Texts(), (QStringList{"Running...", "Not started"}));
}

void tst_RunImplementation::cancelBeforeTheStart()
{
    VivadoStandIn standIn;
    QVERIFY2(standIn.StartWithDesign("run impl_1 IS_IMPLEMENTATION 1\n"), qPrintable(standIn.Error()));
    Bench bench;
    QCOMPARE(bench.link.Connect({"127.0.0.1"}, standIn.Port()), 0);
    const int before = standIn.Commands().size();
    // Run must not clear a request made before it: it returns 0 and sends nothing.
    bench.step.Cancel(true);
    QCOMPARE(bench.step.Run(), 0u);
    QVERIFY(bench.Status().startsWith("Cancelled"));
    QCOMPARE(standIn.Commands().size(), before);
}

void tst_RunImplementation::runNameIsOneTclWord()
{
    VivadoStandIn standIn;
    // The space would split an unquoted name into two words, and the brackets would make Tcl run
    // canary, which the transcript would show as CANARY RAN. The braces keep the name whole in the
    // design text too.
    QVERIFY2(standIn.StartWithDesign("run {impl 1[canary]} IS_IMPLEMENTATION 1\n"), qPrintable(standIn.Error()));
    Bench bench(QStringLiteral("impl 1[canary]"));
    QCOMPARE(bench.link.Connect({"127.0.0.1"}, standIn.Port()), 0);
    QCOMPARE(bench.step.Run(), 0u);
    const QStringList transcript = standIn.Transcript();
    QVERIFY(!transcript.contains("CANARY RAN"));
    QVERIFY(transcript.contains("edit: reset_run impl 1[canary]"));
    QVERIFY(transcript.contains("edit: launch_runs impl 1[canary] to_step "));
    QCOMPARE(bench.recorder.Texts(), (QStringList{"Running...", "route_design Complete!"}));
}

QTEST_MAIN(tst_RunImplementation)
#include "tst_RunImplementation.moc"
