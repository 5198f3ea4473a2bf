// The signals that end the program reach its GUI thread as a Qt signal, once.

#include "foundation/platform/TerminationSignals.h"
#include "support/Waits.h"

#include <QSignalSpy>
#include <QtTest>

#include <csignal>

class TestTerminationSignals : public QObject
{
    Q_OBJECT

private slots:
    void theFirstSignalReachesTheThread_data();
    void theFirstSignalReachesTheThread();
    void aSignalIgnoredFromTheStartStaysIgnored();
};

void TestTerminationSignals::theFirstSignalReachesTheThread_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("name");
    QTest::newRow("SIGTERM") << int(SIGTERM) << "SIGTERM";
    QTest::newRow("SIGINT") << int(SIGINT) << "SIGINT";
    QTest::newRow("SIGHUP") << int(SIGHUP) << "SIGHUP";
}

void TestTerminationSignals::theFirstSignalReachesTheThread()
{
    QFETCH(int, signal);
    TerminationSignals signals_;
    QVERIFY(signals_.IsInstalled());
    QSignalSpy received(&signals_, &TerminationSignals::Received);
    // Without the handler the signal would end this test program.
    QCOMPARE(std::raise(signal), 0);
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, Waits::ReplyMs);
    QCOMPARE(received.first().first().toInt(), signal);
    QTEST(TerminationSignals::Name(signal), "name");
}

void TestTerminationSignals::aSignalIgnoredFromTheStartStaysIgnored()
{
    // As nohup starts a program: SIGHUP ignored.
    std::signal(SIGHUP, SIG_IGN);
    {
        TerminationSignals signals_;
        QSignalSpy received(&signals_, &TerminationSignals::Received);
        QCOMPARE(std::raise(SIGHUP), 0);
        QCOMPARE(std::raise(SIGTERM), 0);
        // The pipe keeps their order: had SIGHUP been taken, it would have come first.
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, Waits::ReplyMs);
        QCOMPARE(received.first().first().toInt(), int(SIGTERM));
    }
    // Still ignored once the object has gone.
    QVERIFY(std::signal(SIGHUP, SIG_DFL) == SIG_IGN);
}

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_TerminationSignals.moc"
