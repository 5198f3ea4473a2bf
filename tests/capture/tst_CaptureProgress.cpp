// Progress of armed capture units: status texts, the end of encoding (done, overflow, failed,
// aborted), a stop told at the end of a capture, the number of captures read from the probe, and
// a failing status read in a poll.

#include "../probe/SimLink.h"
#include "CaptureTestProject.h"
#include "capture/IPCaptureRunStat.h"
#include "capture/IPMemoryStat.h"
#include "capture/IPRegAccessCtrl.h"
#include "capture/control/CaptureProgress.h"
#include "capture/control/CaptureSetup.h"
#include "capture/control/SystemCaptureProgress.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

namespace {

struct ProgressBench
{
    CaptureTestProject project{2, {8}};
    SimLink link;
    IPRegAccessCtrl regAccess;
    IPCaptureRunStat runStat;
    IPMemoryStat memoryStat{&project.core, &project.debugging, &project.system, &regAccess};
    SystemCaptureProgress progress{&project.core, &project.debugging, &memoryStat, &runStat, link.mmr.get()};
    QStringList logs;

    ProgressBench()
    {
        for (IPAccess *r : QList<IPAccess *>{&regAccess, &runStat, &memoryStat})
            r->SetI2CMaster(link.i2c.get());
        if (link.Open() != 0)
            qFatal("probe did not open");
        QObject::connect(&progress, qOverload<QString, uint, bool>(&SystemCaptureProgress::Log),
                         [this](const QString &t, uint, bool) { logs << t; });
    }
};

} // namespace

class TestCaptureProgress : public QObject
{
    Q_OBJECT

private slots:
    void statusTexts();
    void endOfEncoding_data();
    void endOfEncoding();
    void capturesAreReadAfterTheEndFlagTimesOut();
    void capturesOfAnEndedUnit();
    void failingStatusReadEndsThePollTick();
    void startCopiesTheSettings();
    void aStopAtTheEndOfCapture_data();
    void aStopAtTheEndOfCapture();
};

void TestCaptureProgress::statusTexts()
{
    CaptureProgress p;
    const QList<QPair<int, QString>> texts{
        {0, "Idle"},       {16, "Prefetching"},    {17, "Waiting for trigger"},
        {18, "Capturing"}, {19, "VELDRIX IP transferring"}, {32, "Transferring and Encoding Data"},
        {48, "Done"},      {256, "Failed"},        {512, "Link Overflow"},
        {1024, "Aborted"}, {560, ""},
    };
    for (const auto &t : texts)
        QCOMPARE(p.StatusText(t.first), t.second);
    p.SetStatus(48);
    QVERIFY(p.IsFinished());
    p.SetStatus(47);
    QVERIFY(!p.IsFinished());
    // A stopped capture whose captures are still being downloaded goes on; stopped, it has ended.
    p.SetStatus(CaptureProgress::Aborted | CaptureProgress::Transferring);
    QVERIFY(!p.IsFinished());
    for (int status : {int(CaptureProgress::Aborted), CaptureProgress::Aborted | CaptureProgress::Failed}) {
        p.SetStatus(status);
        QVERIFY(p.IsFinished());
    }
}

void TestCaptureProgress::endOfEncoding_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("after");
    QTest::newRow("transferred, ok") << 32 << true << 48;
    QTest::newRow("manual, ok") << 48 << true << 48;
    QTest::newRow("overflow, ok: no text") << 512 << true << 560;
    QTest::newRow("transferred, failed") << 32 << false << 256;
    QTest::newRow("overflow, failed") << 512 << false << 256;
    // A stopped capture stays stopped, whether its captures were stored or lost (then failed too).
    QTest::newRow("stopped, stored") << 1024 << true << 1024;
    QTest::newRow("stopped, not stored") << 1024 << false << 1280;
    QTest::newRow("stopped while transferring, stored") << 1056 << true << 1024;
    QTest::newRow("stopped while transferring, not stored") << 1056 << false << 1280;
    QTest::newRow("ended by a fault stays failed") << 1280 << true << 1280;
}

void TestCaptureProgress::endOfEncoding()
{
    QFETCH(int, before);
    QFETCH(bool, ok);
    QFETCH(int, after);
    ProgressBench b;
    QSignalSpy progress(&b.progress, &SystemCaptureProgress::Progress);
    b.progress.CaptureProgressOf(1)->SetStatus(before);
    // Why the database could not be written comes before the end it belongs to.
    if (!ok)
        b.progress.StoreFailed(1, QStringLiteral("disk full"));
    QCOMPARE(progress.size(), 0);
    b.progress.SdfEncodingDone(1, ok);
    QCOMPARE(b.progress.CaptureProgressOf(1)->Status(), after);
    QCOMPARE(b.progress.CaptureProgressOf(1)->FailureReason(), ok ? QString() : QStringLiteral("disk full"));
    QCOMPARE(progress.size(), 1);
    QCOMPARE(progress.first().at(0).toInt(), 1);
    b.progress.SdfEncodingDone(16, true); // not a unit: nothing
    QCOMPARE(progress.size(), 1);
}

void TestCaptureProgress::capturesAreReadAfterTheEndFlagTimesOut()
{
    ProgressBench b;
    b.progress.SetEndFlagTimeoutMs(40);
    b.link.probe->SetRegister(CaptureSetup::CapturesLowReg, 0x1234);
    b.link.probe->SetRegister(CaptureSetup::CapturesHighReg, 0x0001);
    quint64 count = 7;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(b.progress.GetNrOfCapturesFromProbe(1, count), 0);
    QVERIFY(clock.elapsed() >= 40);
    QCOMPARE(count, quint64(0x11234));
    QCOMPARE(b.logs, QStringList{"Poll for end of capture flag timed out in the probe.\n   Found 70196 captures."});
    // The unit was selected before the count was read.
    QCOMPARE(b.link.probe->Register(CaptureSetup::ControlReg) & 0x0F00, 0x0100);

    b.link.probe->SetRegister(CaptureSetup::CapturesLowReg, 0);
    b.link.probe->SetRegister(CaptureSetup::CapturesHighReg, 0);
    QCOMPARE(b.progress.GetNrOfCapturesFromProbe(0, count), 0);
    QCOMPARE(b.logs.last(), QString("Poll for end of capture flag timed out in the probe.\n   Found 0 captures."));
}

void TestCaptureProgress::capturesOfAnEndedUnit()
{
    ProgressBench b;
    b.progress.SetEndFlagTimeoutMs(60000);
    b.link.probe->SetRegister(CaptureSetup::EndOfCaptureReg, 0x0002);
    b.link.probe->SetRegister(CaptureSetup::CapturesLowReg, 3);
    quint64 count = 0;
    QCOMPARE(b.progress.GetNrOfCapturesFromProbe(1, count), 0);
    QCOMPARE(count, quint64(3));
    QVERIFY(b.logs.isEmpty());
}

void TestCaptureProgress::failingStatusReadEndsThePollTick()
{
    // No core answers: the first active unit's status read fails, the second is not visited.
    ProgressBench b;
    QSignalSpy errors(&b.progress, &SystemCaptureProgress::Error);
    QSignalSpy progress(&b.progress, &SystemCaptureProgress::Progress);
    for (int u = 0; u < 2; ++u) {
        b.progress.CaptureProgressOf(u)->SetStatus(0);
        b.progress.CaptureProgressOf(u)->SetActive(true);
    }
    b.progress.PollTimeout();
    QCOMPARE(errors.size(), 1);
    const ErrorInfo e = errors.first().first().value<ErrorInfo>();
    QCOMPARE(e.Type, 2);
    QVERIFY(e.Code != 0);
    QCOMPARE(progress.size(), 0);
    QCOMPARE(b.logs.size(), 1);
    QVERIFY(b.logs.first().contains("Message id : 0x"));
    QVERIFY(b.progress.CaptureProgressOf(1)->IsActive());
}

void TestCaptureProgress::startCopiesTheSettings()
{
    ProgressBench b;
    CfgDBCaptureSettings *s = b.project.Settings(1)->CaptureSettings();
    s->SetNumberOfSegments(3);
    s->SetTransferMode(1);
    s->SetSamplesPerSegmentStream(5000);
    b.progress.Start({1});
    QCOMPARE(b.progress.CaptureProgressOf(1)->NrOfCaptures(), 3u);
    // A stream is captured in whole chunks of a quarter of the FIFO (the default 1024): 19 of 256.
    QCOMPARE(b.progress.CaptureProgressOf(1)->NrOfSamples(), 4864u);
    QVERIFY(!b.progress.CaptureProgressOf(16));
    b.progress.EnablePolling(true);
    QVERIFY(b.progress.IsPolling());
    b.progress.EnablePolling(false);
    QVERIFY(!b.progress.IsPolling());
}

// The download tells of a stop at the end of the capture, after the poll set the stage and the
// captures found: a stopped capture whose captures are downloaded goes on until they are stored.
void TestCaptureProgress::aStopAtTheEndOfCapture_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("captures");
    QTest::addColumn<int>("after");
    QTest::newRow("captures to download") << int(CaptureProgress::Transferring) << 15
                                          << int(CaptureProgress::Aborted | CaptureProgress::Transferring);
    QTest::newRow("none found") << int(CaptureProgress::Transferring) << 0 << int(CaptureProgress::Aborted);
    QTest::newRow("held for the manual download") << int(CaptureProgress::Done) << 3 << int(CaptureProgress::Aborted);
    QTest::newRow("ended by a fault while waiting") << int(CaptureProgress::WaitingForTrigger) << 0
                                                    << int(CaptureProgress::Aborted);
    // The recovery fails a capture before it ends it: the end keeps the failure.
    QTest::newRow("failed by a fault, then ended") << int(CaptureProgress::Aborted | CaptureProgress::Failed) << 0
                                                   << int(CaptureProgress::Aborted | CaptureProgress::Failed);
}

void TestCaptureProgress::aStopAtTheEndOfCapture()
{
    QFETCH(int, stage);
    QFETCH(int, captures);
    QFETCH(int, after);
    ProgressBench b;
    QSignalSpy progress(&b.progress, &SystemCaptureProgress::Progress);
    CaptureProgress *record = b.progress.CaptureProgressOf(0);
    record->SetStatus(stage);
    record->SetCaptureNr(quint64(captures));
    b.progress.CaptureAborted(0);
    QCOMPARE(record->Status(), after);
    QCOMPARE(progress.size(), 1);
}

QTEST_GUILESS_MAIN(TestCaptureProgress)
#include "tst_CaptureProgress.moc"
