// Error recovery: what each error type does to running captures, the link and the probe, in which
// order, and how a queue of errors is handled.

#include "capture/control/CaptureRecovery.h"
#include "capture/control/SystemError.h"
#include "foundation/app/AppRuntimeSettings.h"

#include <QMap>
#include <QMutex>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Records the recovery's actions on the GUI thread; stopping a unit and ending its capture clears
// its running flag as the controller does.
class FakeEngine : public CaptureRecovery
{
public:
    void StopCapture(QList<quint32> units, bool showBox) override
    {
        actions << QStringLiteral("stop %1%2").arg(units.value(0)).arg(showBox ? " box" : "");
    }
    void EndOfCapture(uint unit, uint count) override
    {
        actions << QStringLiteral("end %1 %2").arg(unit).arg(count);
        if (!failed.contains(unit))
            endedUnfailed << unit;
        QMutexLocker lock(&mutex);
        if (int(unit) < running.size())
            running[int(unit)] = false;
    }
    void CaptureFailed(uint unit, const QString &reason) override { failed.insert(unit, reason); }
    void IpLinkDown(bool check) override { actions << QStringLiteral("link down%1").arg(check ? " check" : ""); }
    QList<bool> RunningList() const override
    {
        QMutexLocker lock(&mutex);
        return running;
    }
    bool ProbeGone() const override { return gone; }

    mutable QMutex mutex;
    QList<bool> running;
    bool gone = false;
    QStringList actions;
    // The reason each failed capture was given, by unit.
    QMap<uint, QString> failed;
    // The units whose capture ended before it was failed: the page would read a plain stop first.
    QList<uint> endedUnfailed;
};

constexpr int kWait = 20000;

} // namespace

class TestSystemError : public QObject
{
    Q_OBJECT

private slots:
    void recoveryPerType_data();
    void recoveryPerType();
    void equalErrorsInARowGiveOneRecovery();
    void distinctErrorsAreHandledInOrder();
    void stoppedCapturesSayWhy_data();
    void stoppedCapturesSayWhy();
};

void TestSystemError::recoveryPerType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("ipConnected");
    QTest::addColumn<QList<bool>>("running");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<int>("disconnects");
    QTest::newRow("device lost, two units running")
        << 1 << true << QList<bool>{true, false, true}
        << QStringList{"stop 0", "end 0 0", "stop 2", "end 2 0", "link down"} << 1;
    QTest::newRow("link error while the link is up") << 2 << true << QList<bool>{false, false}
                                                     << QStringList{"link down check"} << 0;
    QTest::newRow("link error while the link is down") << 2 << false << QList<bool>{true}
                                                       << QStringList{"stop 0", "end 0 0", "link down"} << 0;
    QTest::newRow("other type: nothing") << 5 << true << QList<bool>{true} << QStringList{} << 0;
}

void TestSystemError::recoveryPerType()
{
    QFETCH(int, type);
    QFETCH(bool, ipConnected);
    QFETCH(QList<bool>, running);
    QFETCH(QStringList, actions);
    QFETCH(int, disconnects);
    AppRuntimeSettings::instance()->setValue(QStringLiteral("IP/Connected"), ipConnected);
    FakeEngine engine;
    engine.running = running;
    SystemError recovery(&engine);
    QSignalSpy disconnected(&recovery, &SystemError::DisconnectDevice);
    recovery.Error(ErrorInfo(type, 0));
    QVERIFY(QTest::qWaitFor([&] { return recovery.IsIdle(); }, kWait));
    QCOMPARE(engine.actions, actions);
    QCOMPARE(disconnected.size(), disconnects);
}

void TestSystemError::equalErrorsInARowGiveOneRecovery()
{
    AppRuntimeSettings::instance()->setValue(QStringLiteral("IP/Connected"), false);
    FakeEngine engine;
    engine.running = {true};
    SystemError recovery(&engine);
    recovery.Error(ErrorInfo(2, 0));
    recovery.Error(ErrorInfo(2, 0));
    QVERIFY(QTest::qWaitFor([&] { return recovery.IsIdle(); }, kWait));
    QCOMPARE(engine.actions, (QStringList{"stop 0", "end 0 0", "link down"}));
    // Once handled, the same error is accepted again.
    recovery.Error(ErrorInfo(2, 0));
    QVERIFY(QTest::qWaitFor([&] { return recovery.IsIdle(); }, kWait));
    QCOMPARE(engine.actions.size(), 4);
}

void TestSystemError::distinctErrorsAreHandledInOrder()
{
    AppRuntimeSettings::instance()->setValue(QStringLiteral("IP/Connected"), false);
    FakeEngine engine;
    engine.running = {false};
    SystemError recovery(&engine);
    QSignalSpy disconnected(&recovery, &SystemError::DisconnectDevice);
    recovery.Error(ErrorInfo(2, 0));
    recovery.Error(ErrorInfo(2, qint32(0x80030208)));
    recovery.Error(ErrorInfo(1, 0));
    QVERIFY(QTest::qWaitFor([&] { return recovery.IsIdle(); }, kWait));
    QCOMPARE(engine.actions, (QStringList{"link down", "link down", "link down"}));
    QCOMPARE(disconnected.size(), 1);
}

void TestSystemError::stoppedCapturesSayWhy_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("laterType"); // an error queued behind it; 0: none
    QTest::addColumn<int>("laterCode");
    QTest::addColumn<bool>("gone");     // the probe has left the bus, reported or not
    QTest::addColumn<QString>("cause");
    const QString statusRead = QStringLiteral("VELDRIX IP memory status access failed.\nMessage id : 0x80030208");
    const QString disconnected = QStringLiteral("the probe was disconnected.");
    QTest::newRow("device lost") << 1 << 0 << 0 << 0 << true << disconnected;
    QTest::newRow("failed status read") << 2 << int(0x80030208) << 0 << 0 << false << statusRead;
    QTest::newRow("probe error") << 2 << 0 << 0 << 0 << false << "the probe reported a link error; the log says which.";
    QTest::newRow("link lost") << 2 << int(0x80020607) << 0 << 0 << false
                               << "Upstream link lost.\nMessage id : 0x80020607";
    QTest::newRow("unplugged, then a failed status read queued")
        << 1 << 0 << 2 << int(0x80030208) << true << disconnected;
    QTest::newRow("failed status read, then unplugged") << 2 << int(0x80030208) << 1 << 0 << false << statusRead;
    // The read failed because the probe went, before its removal was reported.
    QTest::newRow("failed status read of a probe that has gone")
        << 2 << int(0x80030208) << 1 << 0 << true << disconnected;
}

// Each capture the recovery stops gets a log line with the cause of the error being handled (not
// of one queued behind it) and ends as failed with it; a unit not running gets neither.
void TestSystemError::stoppedCapturesSayWhy()
{
    QFETCH(int, type);
    QFETCH(int, code);
    QFETCH(int, laterType);
    QFETCH(int, laterCode);
    QFETCH(bool, gone);
    QFETCH(QString, cause);
    AppRuntimeSettings::instance()->setValue(QStringLiteral("IP/Connected"), false);
    FakeEngine engine;
    engine.running = {true, false, true};
    engine.gone = gone;
    SystemError recovery(&engine);
    QSignalSpy logs(&recovery, &SystemError::Log);
    recovery.Error(ErrorInfo(type, code));
    // Reported before the recovery of the first has stopped anything: it waits in the queue.
    if (laterType != 0)
        recovery.Error(ErrorInfo(laterType, laterCode));
    QVERIFY(QTest::qWaitFor([&] { return recovery.IsIdle(); }, kWait));
    QCOMPARE(logs.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(logs.at(i).at(0).toString(),
                 QStringLiteral("Capture of capture unit %1 stopped: %2").arg(2 * i).arg(cause));
        QCOMPARE(logs.at(i).at(1).toUInt(), 2u);
        QCOMPARE(logs.at(i).at(2).toBool(), false);
    }
    QCOMPARE(engine.failed, (QMap<uint, QString>{{0, cause}, {2, cause}}));
    QCOMPARE(engine.endedUnfailed, QList<uint>());
}

QTEST_GUILESS_MAIN(TestSystemError)
#include "tst_SystemError.moc"
