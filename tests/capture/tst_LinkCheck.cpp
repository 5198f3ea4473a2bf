// The link check: SystemStartUp starting, stopping and restarting checks on their own thread, and the
// check loop's rounds (equalisation switching, progress lines, held-back messages, quality test)
// against the simulated probe and debug core.

#include "LinkBench.h"
#include "capture/link/SystemConfiguration.h"
#include "capture/link/SystemStartUp.h"
#include "project/CfgDB.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Puts a SystemStartUp on top of the bench and records what it reports. The base class is built
// before the members, so the link and the controls handed to startUp exist by then. The signal
// spies stand after startUp because members are initialised in the order of their declaration.
struct StartUpBench : LinkBench
{
    SystemStartUp startUp{Link(), &dummyCtrl, &dummyStat, &txCtrl, &txStat, &rxStat, link.mmr.get(), &oscillator};
    QStringList logged;
    QList<quint32> levels;
    QSignalSpy linkState{&startUp, &SystemStartUp::IpLinkStateChange};
    QSignalSpy keepAlive{&startUp, &SystemStartUp::SetKeepAlive};

    explicit StartUpBench(int linkType = 0) : LinkBench(linkType)
    {
        startUp.SetTiming(FastTiming());
        startUp.SetHdmiPowerPauseMs(0);
        // Text and level are appended together, so an index found in logged is valid for levels
        // too.
        QObject::connect(&startUp, &SystemStartUp::Log, [this](const QString &text, quint32 level, bool) {
            logged << text;
            levels << level;
        });
    }

    // Compares whole messages, not parts of them, so line breaks inside a message matter.
    int Count(const QString &text) const { return logged.count(text); }
    // Gives -1 when there is no worker, so a test waiting for a number of rounds cannot mistake a
    // missing check for progress.
    int Rounds() const { return startUp.Worker() ? startUp.Worker()->Rounds() : -1; }
    // Writes of register 24 (one per round that reaches the equalisation step).
    int EqualisationWrites(QList<quint16> *values = nullptr)
    {
        // TakeWrites hands over the record and empties it, so the total is kept in reg24 across
        // calls. The list in values receives only the writes that are new in this call. Writes to
        // other registers are discarded on the way.
        for (const SimProbeLink::RegisterWrite &w : equipment.link->TakeWrites())
            if (w.address == 24) {
                ++reg24;
                if (values)
                    values->append(w.value);
            }
        return reg24;
    }
    int reg24 = 0;
};

// Upper limit in milliseconds for each wait. The QTRY macros return as soon as their condition
// holds, so a healthy run does not take this long.
constexpr int Generous = 20000;

} // namespace

// Each test starts a check through SystemStartUp, which runs it on a worker thread, and then waits
// while serving events, because the worker's reports reach this thread through its event loop.
// Tests that count register writes or log lines exactly either wait for the check to end or stop
// it first.
class TestLinkCheck : public QObject
{
    Q_OBJECT

private slots:
    void linkComesUp();
    void probeStartBringsTheLinkUpAndEnablesCapture();
    void onlyDfeBelowThreshold();
    void failingRoundsReportProgressOnce();
    void tooFewProbeLanesPausesBetweenRounds_data();
    void tooFewProbeLanesPausesBetweenRounds();
    void noProbeNoCheck();
    void reconfigurationIsQuiet();
    void linkDownRestartsTheCheck();
    void linkUpOfAStoppedCheckIsIgnored();
    void qualityErrorsKeepTrying();
    void outputPowerSwitch_data();
    void outputPowerSwitch();
};

void TestLinkCheck::linkComesUp()
{
    StartUpBench b;
    QVERIFY(b.Open());
    b.startUp.InitProbe();
    // Checked straight after the call, with no events served in between: the signal must come from
    // InitProbe itself, not from the worker.
    QCOMPARE(b.keepAlive.count(), 1);
    QCOMPARE(b.keepAlive.first(), (QVariantList{true, false}));
    // wait() reports only a signal that arrives while it is waiting. The count covers the case
    // where the signal came before.
    QVERIFY(b.linkState.wait(Generous) || b.linkState.count() == 1);
    QCOMPARE(b.linkState.count(), 1);
    QCOMPARE(b.linkState.first().first().toBool(), true);
    QVERIFY(!b.startUp.CheckRunning());
    QVERIFY(b.Count("Link with VELDRIX IP is up and running.") == 1);
    // One success for each of the two lanes, S3 and S4.
    QCOMPARE(b.Count("Link quality test succeeded."), 2);
    QCOMPARE(b.Count("Starting a link quality test for link S3..."), 1);
    QCOMPARE(b.Count("Starting a link quality test for link S4..."), 1);
    QCOMPARE(b.logged.last(), QString("\nConnected to VELDRIX IP"));
    // Healthy at the first try: no progress lines.
    QCOMPARE(b.Count("Connecting to VELDRIX IP is taking longer than expected..."), 0);
    // 6.6 Gb/s is not above the threshold: the first round programs LPM.
    QList<quint16> eq;
    b.EqualisationWrites(&eq);
    // Register 24 takes 8 for LPM and 0 for DFE. A single entry also shows that one round was
    // enough.
    QCOMPARE(eq, (QList<quint16>{8}));
    // No second announcement when nothing changes.
    QCoreApplication::processEvents();
    QCOMPARE(b.linkState.count(), 1);
}

void TestLinkCheck::probeStartBringsTheLinkUpAndEnablesCapture()
{
    StartUpBench b;
    QVERIFY(b.Open());
    CfgDB cfg;
    *cfg.CoreInsertion() = b.project.core;
    QTemporaryDir dir; // no switch file
    SystemConfiguration config(&cfg, &b.rom, dir.filePath("DbgCfg.ini"));
    // The connections close a circle: the configuration asks for the probe's start-up, startUp
    // answers with the link state, and the configuration then enables capture. They must stand
    // before ProbeStarted is handled, or the request would be lost.
    QObject::connect(&config, &SystemConfiguration::InitProbe, &b.startUp, &SystemStartUp::InitProbe);
    QObject::connect(&b.startUp, &SystemStartUp::IpLinkStateChange, &config, &SystemConfiguration::IpLinkStateChange);
    QStringList configLog;
    // Log is overloaded in SystemConfiguration, so the wanted signature has to be named.
    QObject::connect(&config, qOverload<QString, quint32, bool>(&SystemConfiguration::Log),
                     [&configLog](const QString &t, quint32, bool) { configLog << t; });
    QSignalSpy enable(&config, &SystemConfiguration::SetCaptureEnable);
    config.HandleEvent(SystemConfiguration::ProbeStarted);
    QTRY_COMPARE_WITH_TIMEOUT(enable.count(), 1, Generous);
    QCOMPARE(enable.first().first().toBool(), true);
    QCOMPARE(configLog, QStringList{"VELDRIX IP revision : 0x0104.\n"});
    QCOMPARE(b.linkState.count(), 1);
}

void TestLinkCheck::onlyDfeBelowThreshold()
{
    StartUpBench b;
    QVERIFY(b.Open());
    b.SetFaults([](SimProbeLink::Faults &f) { f.equalisation = SimProbeLink::Equalisation::DfeOnly; });
    b.startUp.InitProbe();
    QTRY_COMPARE_WITH_TIMEOUT(b.linkState.count(), 1, Generous);
    // Rounds 1 and 2 in LPM fail, round 3 in DFE brings the link up.
    QList<quint16> eq;
    b.EqualisationWrites(&eq);
    QCOMPARE(eq, (QList<quint16>{8, 8, 0}));
    // Rounds 1 and 2 failed in LPM and their messages were held back, so the log shows only the
    // DFE line of the round that succeeded.
    QCOMPARE(b.Count("Set link equalisation to DFE mode."), 1);
    QCOMPARE(b.Count("Set link equalisation to LPM mode."), 0);
}

void TestLinkCheck::failingRoundsReportProgressOnce()
{
    StartUpBench b;
    QVERIFY(b.Open());
    b.SetFaults([](SimProbeLink::Faults &f) { f.pllUnlocked = true; });
    // First message of a bring-up, used here as the mark of a round whose messages were shown.
    const QString first = "Set number of upstream links to 2.";
    b.startUp.InitProbe();
    // Rounds 1 to 16 hold their messages back; the fifth and ninth say the connection takes long.
    // Rounds run fast on the simulated link, so the order is checked in the log once they ran: the
    // first round message shown comes after both notices.
    QTRY_VERIFY_WITH_TIMEOUT(b.Count("Still trying to connect to VELDRIX IP...") == 1, Generous);
    QCOMPARE(b.Count("Connecting to VELDRIX IP is taking longer than expected..."), 1);
    QVERIFY(b.logged.indexOf("Connecting to VELDRIX IP is taking longer than expected...")
            < b.logged.indexOf("Still trying to connect to VELDRIX IP..."));
    // Round 17 shows its messages; later rounds only when they differ from the last shown, which
    // here happens when the equalisation changes (rounds 19, 21, ...).
    QTRY_VERIFY_WITH_TIMEOUT(b.Rounds() >= 24, Generous);
    // The check must have stopped before anything is counted, as further rounds would change the
    // register writes and the log between two comparisons.
    b.startUp.DisableCheckIpLink();
    QVERIFY(!b.startUp.CheckRunning());
    quint16 flush = 0;
    // The value read is of no interest. The answer shows that the probe has taken in the earlier
    // writes, so the count below misses none.
    QCOMPARE(b.link.mmr->Read(24, &flush), 0u);
    const int rounds = b.EqualisationWrites();
    QCoreApplication::processEvents(); // reports of the last round still queued
    // Round 17 is shown, then every second round, as the mode changes every two rounds. With 24
    // rounds that is 1 + 7 / 2 = 4 in whole numbers: rounds 17, 19, 21 and 23.
    QCOMPARE(b.Count(first), 1 + (rounds - 17) / 2);
    QVERIFY(b.logged.indexOf(first) > b.logged.indexOf("Still trying to connect to VELDRIX IP..."));
    QStringList modes;
    // The text before the mode is 25 characters long, so mid(25, 3) cuts out LPM or DFE. Round 17
    // falls in an LPM pair, which is why the shown modes start with LPM and then alternate.
    for (const QString &text : qAsConst(b.logged))
        if (text.startsWith("Set link equalisation to"))
            modes << text.mid(25, 3);
    for (int i = 0; i < modes.size(); ++i)
        QCOMPARE(modes[i], QString(i % 2 == 0 ? "LPM" : "DFE"));
    const int lastShown = b.logged.lastIndexOf(first);
    // Ten messages precede the PLL result in a round over I2C, so the failure stands ten places
    // after the round's first line.
    QVERIFY(b.logged.at(lastShown + 10).endsWith("failed to lock (Error : 0x80020604)."));
    QCOMPARE(b.levels.at(lastShown + 10), 2u);
    QCOMPARE(b.linkState.count(), 0);
    QCOMPARE(b.keepAlive.last(), (QVariantList{false, true}));
    QCOMPARE(b.Count("Connecting to VELDRIX IP is taking longer than expected..."), 1);
    QCOMPARE(b.Count("Still trying to connect to VELDRIX IP..."), 1);
}

void TestLinkCheck::tooFewProbeLanesPausesBetweenRounds_data()
{
    QTest::addColumn<int>("probeLanes");
    QTest::addColumn<QString>("verb");
    QTest::newRow("one lane") << 1 << "is";
    QTest::newRow("no lane") << 0 << "are";
}

void TestLinkCheck::tooFewProbeLanesPausesBetweenRounds()
{
    QFETCH(int, probeLanes);
    QFETCH(QString, verb);
    StartUpBench b;
    QVERIFY(b.Open());
    // Set after Open and before the check starts. The project needs two lanes, so both rows fall
    // short.
    AppRuntimeSettings::instance()->setValue("Probe/NrOfLanes", probeLanes);
    CheckIpLinkWorker::Timing t = LinkBench::FastTiming();
    t.roundPauseMs = 20;
    b.startUp.SetTiming(t);
    QElapsedTimer clock;
    clock.start();
    b.startUp.InitProbe();
    QTRY_VERIFY_WITH_TIMEOUT(b.Rounds() >= 5, Generous);
    // The rounds are read before the clock, so the elapsed time covers at least the rounds
    // counted. Swapped, a round finished in between could break the limit below.
    const int rounds = b.Rounds();
    const qint64 elapsed = clock.elapsed();
    b.startUp.DisableCheckIpLink();
    // Rounds that cannot start wait between them instead of spinning.
    QVERIFY2(rounds <= elapsed / 20 + 1, qPrintable(QString("%1 rounds in %2 ms").arg(rounds).arg(elapsed)));
    const QString box = QString("The project configuration exceeds the VELDRIX Probe features.\n"
                                "The required number of transceiver lanes is 2, but only %1 %2 supported by the VELDRIX "
                                "Probe.\n\n")
                            .arg(probeLanes)
                            .arg(verb);
    // At least five rounds have met the same obstacle, but the message may appear only once.
    QCOMPARE(b.Count(box), 1);
    QCOMPARE(b.levels.at(b.logged.indexOf(box)), 2u);
    // The rounds give up before the equalisation step, so register 24 is never written.
    QCOMPARE(b.EqualisationWrites(), 0);
}

void TestLinkCheck::noProbeNoCheck()
{
    StartUpBench b;
    QVERIFY(b.Open());
    AppRuntimeSettings::instance()->setValue("Probe/Connected", false);
    b.startUp.InitProbe();
    QVERIFY(!b.startUp.CheckRunning());
    QVERIFY(b.keepAlive.isEmpty());
}

void TestLinkCheck::reconfigurationIsQuiet()
{
    StartUpBench b;
    QVERIFY(b.Open());
    b.startUp.ReconfigProbe();
    // The check must already exist when ReconfigProbe returns; otherwise the wait on the next line
    // would pass at once without testing anything.
    QVERIFY(b.startUp.CheckRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!b.startUp.CheckRunning(), Generous);
    // A successful reconfiguration shows nothing and announces nothing.
    QVERIFY(b.logged.isEmpty());
    QCOMPARE(b.linkState.count(), 0);
    QVERIFY(AppRuntimeSettings::instance()->value("IP/Connected").toBool());
}

void TestLinkCheck::linkDownRestartsTheCheck()
{
    StartUpBench b;
    QVERIFY(b.Open());
    b.startUp.InitProbe();
    // Ignored while a check exists.
    b.startUp.IpLinkDown(true);
    QTRY_COMPARE_WITH_TIMEOUT(b.linkState.count(), 1, Generous);
    QVERIFY(b.startUp.Aligned());

    // With false the link is only reported as down. With true, as used further on, a new check is
    // started as well.
    b.startUp.IpLinkDown(false);
    QCOMPARE(b.linkState.count(), 2);
    QCOMPARE(b.linkState.last().first().toBool(), false);
    QCOMPARE(b.logged.last(), QString("\nDisconnected from VELDRIX IP"));
    QVERIFY(!b.startUp.Aligned());
    QVERIFY(!b.startUp.CheckRunning());
    QVERIFY(!AppRuntimeSettings::instance()->value("IP/Connected").toBool());

    b.startUp.IpLinkDown(true);
    QVERIFY(b.startUp.CheckRunning());
    // The loss was announced above, so this call adds no second one: the third signal is the new
    // link-up.
    QTRY_COMPARE_WITH_TIMEOUT(b.linkState.count(), 3, Generous);
    QCOMPARE(b.linkState.last().first().toBool(), true);

    // A lost link stays down until a new check resets the probe's upstream and brings it up again.
    b.equipment.link->LoseLink();
    QVERIFY(!b.equipment.link->LanesUp());
    b.startUp.IpLinkDown(true);
    // Here the link was still counted as up, so two signals follow: the fourth announces the loss
    // and the fifth the return.
    QTRY_COMPARE_WITH_TIMEOUT(b.linkState.count(), 5, Generous);
    QCOMPARE(b.linkState.last().first().toBool(), true);
    QVERIFY(b.equipment.link->LanesUp());
}

void TestLinkCheck::linkUpOfAStoppedCheckIsIgnored()
{
    StartUpBench b;
    QVERIFY(b.Open());
    b.startUp.InitProbe();
    // Let the check bring the link up without serving this thread's events: its report waits here.
    const CheckIpLinkWorker *worker = b.startUp.Worker();
    QVERIFY(worker != nullptr);
    QDeadlineTimer deadline(Generous);
    // Rounds() being 0 covers a worker that has not begun yet, which would otherwise look like one
    // that has finished. Yielding serves no events, so the report stays queued, and the deadline
    // keeps a stuck worker from hanging the test.
    while ((worker->Rounds() == 0 || worker->Running()) && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    QVERIFY(!worker->Running());
    // The user stops the check before the report is served: the report is stale.
    b.startUp.DisableCheckIpLink();
    // Delivers the queued report now. It must be dropped, as its check was stopped in the
    // meantime.
    QCoreApplication::processEvents();
    QCOMPARE(b.linkState.count(), 0);
    QCOMPARE(b.Count("\nConnected to VELDRIX IP"), 0);
    QVERIFY(!b.startUp.CheckRunning());
}

void TestLinkCheck::qualityErrorsKeepTrying()
{
    StartUpBench b;
    QVERIFY(b.Open());
    // 0x00030005 is 3 * 65536 + 5 = 196613, the number in the expected text. Both halves are
    // non-zero, so losing either one would show.
    b.SetFaults([](SimProbeLink::Faults &f) { f.qualityErrors = 0x00030005; });
    b.startUp.InitProbe();
    // A round tests each of the two lanes once, so four failures take more than one round.
    QTRY_VERIFY_WITH_TIMEOUT(b.Count("Link quality test failed with 196613 errors (Error : 0x80030105).") >= 4, Generous);
    QCOMPARE(b.linkState.count(), 0);
    // The fault is lifted while the check is still running; it has to recover without being
    // started again.
    b.SetFaults([](SimProbeLink::Faults &f) { f.qualityErrors = 0; });
    QTRY_COMPARE_WITH_TIMEOUT(b.linkState.count(), 1, Generous);
    QCOMPARE(b.logged.last(), QString("\nConnected to VELDRIX IP"));
}

void TestLinkCheck::outputPowerSwitch_data()
{
    QTest::addColumn<int>("connector");
    QTest::addColumn<bool>("enable");
    QTest::addColumn<bool>("probeConnected");
    QTest::addColumn<int>("bit");
    QTest::newRow("HDMI on") << 0 << true << true << 1;
    QTest::newRow("HDMI off") << 0 << false << true << 0;
    // Asking for power with an SFP connector still writes, but with the bit at 0.
    QTest::newRow("SFP asked on") << 1 << true << true << 0;
    // The -1 is no bit value; it tells the test to expect no write at all.
    QTest::newRow("no probe") << 0 << true << false << -1;
}

void TestLinkCheck::outputPowerSwitch()
{
    QFETCH(int, connector);
    QFETCH(bool, enable);
    QFETCH(bool, probeConnected);
    QFETCH(int, bit);
    StartUpBench b;
    QVERIFY(b.Open());
    b.Link()->Connector()->SetType(connector);
    AppRuntimeSettings::instance()->setValue("Probe/Connected", probeConnected);
    // Bit 1 is set beforehand to show that switching bit 0 leaves its neighbour alone: the
    // register must end as 3 when on and 2 when off.
    b.link.probe->SetRegister(18, 0x0002);
    b.equipment.link->TakeWrites();
    // Starts at a value other than 0, so the check after the call proves that the result was
    // really stored, even without a probe.
    qint32 res = -1;
    b.startUp.HdmiOutputPower(&res, enable);
    QCOMPARE(res, 0);
    quint16 flush = 0; // a read answers after every write sent before it
    QCOMPARE(b.link.mmr->Read(18, &flush), 0u);
    const QVector<SimProbeLink::RegisterWrite> writes = b.equipment.link->TakeWrites();
    if (bit < 0) {
        QVERIFY(writes.isEmpty());
        return;
    }
    QCOMPARE(writes.size(), 1);
    QCOMPARE(int(writes.first().address), 18);
    // The mask limits the write to bit 0. The off row needs this and the count above, since bit 0
    // is already 0 there and the register alone would not reveal a missing write.
    QCOMPARE(writes.first().mask, quint16(0x0001));
    QCOMPARE(b.link.probe->Register(18), quint16(0x0002 | bit));
}

QTEST_GUILESS_MAIN(TestLinkCheck)
#include "tst_LinkCheck.moc"
