// Error recovery: what each error type does to running captures, the link and the probe, in which
// order, and how a queue of errors is handled.

#include "capture/control/CaptureRecovery.h"
#include "capture/control/SystemError.h"
#include "foundation/app/AppRuntimeSettings.h"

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
        QMutexLocker lock(&mutex);
        if (int(unit) < running.size())
            running[int(unit)] = false;
    }
    void IpLinkDown(bool check) override { actions << QStringLiteral("link down%1").arg(check ? " check" : ""); }
    QList<bool> RunningList() const override
    {
        QMutexLocker lock(&mutex);
        return running;
    }

    mutable QMutex mutex;
    QList<bool> running;
    QStringList actions;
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

QTEST_GUILESS_MAIN(TestSystemError)
#include "tst_SystemError.moc"
