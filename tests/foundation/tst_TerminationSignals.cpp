// The signals that end the program reach its GUI thread as a Qt signal, once; a program whose
// thread never comes back to its events still ends, with 128 + the signal, after the grace time,
// which a second signal neither re-arms nor changes the status of.

#include "foundation/platform/TerminationSignals.h"
#include "support/Waits.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace {

constexpr int kStuckGraceSeconds = 1;
// The stuck program ends a second after the signal, whatever the machine's load; one that has not
// ended long after that never will, and its row fails then rather than after a reply's wait.
constexpr int kStuckEndsWithinMs = 20000;

// The grace time of the stuck program that gets a second signal late in it: long enough that the
// end it gives (the first signal's grace time over) and the one a re-armed grace time would give
// (a grace time after the second) lie seconds apart, whatever the machine's load.
constexpr int kLongGraceSeconds = 4;
// When the second signal comes, after the first.
constexpr int kSecondSignalAfterMs = 3000;

// The program whose thread is stuck: it takes the signals with a short grace time (or the one
// given), says "ready" and never again serves its events.
int RunStuck(int graceSeconds)
{
    // As a program is started: the signals' own handling (a test run may have been started with
    // one of them ignored).
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, SIG_DFL);
    TerminationSignals signals_(nullptr, graceSeconds);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

} // namespace

class TestTerminationSignals : public QObject
{
    Q_OBJECT

private slots:
    void theFirstSignalReachesTheThread_data();
    void theFirstSignalReachesTheThread();
    void aSignalIgnoredFromTheStartStaysIgnored();
    void aStuckProgramEndsAfterTheGraceTime_data();
    void aStuckProgramEndsAfterTheGraceTime();
    void aSecondSignalChangesNeitherTheEndNorTheStatus();

private:
    // Starts the stuck program; whether it came up and said it is ready.
    static bool StartStuck(QProcess &stuck, int graceSeconds);
};

bool TestTerminationSignals::StartStuck(QProcess &stuck, int graceSeconds)
{
    stuck.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    stuck.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--stuck"), QString::number(graceSeconds)});
    while (!stuck.canReadLine()) {
        if (!stuck.waitForReadyRead(Waits::ReplyMs))
            return false;
    }
    return stuck.readLine().trimmed() == "ready";
}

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

void TestTerminationSignals::aStuckProgramEndsAfterTheGraceTime_data()
{
    theFirstSignalReachesTheThread_data();
}

void TestTerminationSignals::aStuckProgramEndsAfterTheGraceTime()
{
    QFETCH(int, signal);
    QProcess stuck;
    const auto ended = qScopeGuard([&stuck] {
        stuck.kill();
        stuck.waitForFinished(Waits::ReplyMs);
    });
    QVERIFY(StartStuck(stuck, kStuckGraceSeconds));
    QCOMPARE(::kill(pid_t(stuck.processId()), signal), 0);
    QVERIFY(stuck.waitForFinished(kStuckEndsWithinMs));
    QCOMPARE(stuck.exitStatus(), QProcess::NormalExit);
    QCOMPARE(stuck.exitCode(), 128 + signal);
}

void TestTerminationSignals::aSecondSignalChangesNeitherTheEndNorTheStatus()
{
    // A user presses Ctrl+C, then, as nothing seems to happen, sends SIGTERM late in the grace
    // time: the program ends when the first signal's grace time is over (not a grace time after the
    // second), with the first signal's status.
    QProcess stuck;
    const auto ended = qScopeGuard([&stuck] {
        stuck.kill();
        stuck.waitForFinished(Waits::ReplyMs);
    });
    QVERIFY(StartStuck(stuck, kLongGraceSeconds));
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    QCOMPARE(::kill(pid_t(stuck.processId()), SIGINT), 0);
    QVERIFY2(!stuck.waitForFinished(kSecondSignalAfterMs), "the program ended before its grace time was over");
    QCOMPARE(::kill(pid_t(stuck.processId()), SIGTERM), 0);
    QVERIFY(stuck.waitForFinished(kStuckEndsWithinMs));
    const qint64 endedAfter = sinceFirst.elapsed();
    QCOMPARE(stuck.exitStatus(), QProcess::NormalExit);
    QCOMPARE(stuck.exitCode(), 128 + SIGINT);
    // Half-way between the first signal's grace time and the end a re-armed one would give.
    const qint64 bound = kLongGraceSeconds * 1000 + kSecondSignalAfterMs / 2;
    QVERIFY2(endedAfter < bound, qPrintable(QStringLiteral("ended %1 ms after the first signal").arg(endedAfter)));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--stuck") == 0)
        return RunStuck(argc > 2 ? QByteArray(argv[2]).toInt() : kStuckGraceSeconds);
    TestTerminationSignals test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_TerminationSignals.moc"
