// The outside tools the program runs end with every process they started, when one is killed, when
// its object goes, and all together when the program is told to end (after which none starts).
// Each row kills what it started when it ends, and a call that waits on a tool that does not end
// is cut short: a failing row fails at once and leaves nothing for the next.

#include "foundation/platform/ToolProcess.h"
#include "support/Processes.h"
#include "support/WaitVerify.h"
#include "support/Waits.h"

#include <QtTest>

#include <memory>

namespace {

using Processes::Ended;
using Processes::EndsWithinMs;
using Processes::Reaper;

// A shell that starts a process of its own and waits for it; the shell's first output line is the
// id of that process.
void StartShellWithChild(ToolProcess &tool)
{
    tool.Start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 300 & echo $!; wait")});
}

qint64 ChildOf(ToolProcess &tool)
{
    while (!tool.canReadLine())
        if (!tool.waitForReadyRead(Waits::ReplyMs))
            return 0;
    return tool.readLine().trimmed().toLongLong();
}

bool OnRecord(qint64 pid)
{
    for (const ToolProcess::Running &tool : ToolProcess::RunningTools())
        if (tool.pid == pid)
            return true;
    return false;
}

} // namespace

class TestToolProcess : public QObject
{
    Q_OBJECT

private slots:
    void theToolEndsWithItsChildren_data();
    void theToolEndsWithItsChildren();
    void theRecordHoldsTheRunningTools();
    // Last: after it, no tool starts in this process.
    void stopAllEndsEveryToolAndStartsNoMore();
};

void TestToolProcess::theToolEndsWithItsChildren_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("killed") << false;
    QTest::newRow("its object deleted") << true;
}

void TestToolProcess::theToolEndsWithItsChildren()
{
    QFETCH(bool, deleted);
    auto tool = std::make_unique<ToolProcess>();
    // Goes before the tool's object: what the row started is gone before that object waits on it.
    Reaper reaper;
    StartShellWithChild(*tool);
    QVERIFY(tool->waitForStarted(Waits::ReplyMs));
    const qint64 shell = tool->processId();
    reaper.Add(shell);
    const qint64 child = ChildOf(*tool);
    reaper.Add(child);
    QVERIFY(child > 0);
    QVERIFY(!Ended(child));
    if (deleted) {
        QVERIFY(reaper.ReturnsWithin(EndsWithinMs, [&tool] { tool.reset(); }));
    } else {
        tool->KillGroup();
        QVERIFY(tool->waitForFinished(EndsWithinMs));
        QCOMPARE(tool->exitStatus(), QProcess::CrashExit);
    }
    VEL_WAIT_VERIFY(Ended(child), EndsWithinMs);
    QVERIFY(Ended(shell));
    QVERIFY(!OnRecord(shell));
}

void TestToolProcess::theRecordHoldsTheRunningTools()
{
    ToolProcess tool;
    Reaper reaper;
    tool.Start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("read line")});
    QVERIFY(tool.waitForStarted(Waits::ReplyMs));
    reaper.Add(tool.processId());
    const QList<ToolProcess::Running> running = ToolProcess::RunningTools();
    QCOMPARE(running.size(), 1);
    QCOMPARE(running.first().program, QStringLiteral("sh"));
    QCOMPARE(running.first().pid, tool.processId());
    // A tool that ends by itself leaves the record.
    tool.write("done\n");
    QVERIFY(tool.waitForFinished(EndsWithinMs));
    QCOMPARE(tool.exitCode(), 0);
    QVERIFY(ToolProcess::RunningTools().isEmpty());

    // So does one that never started.
    ToolProcess missing;
    missing.Start(QStringLiteral("/nonexistent/tool"), {});
    QVERIFY(!missing.waitForStarted(Waits::ReplyMs));
    QCOMPARE(missing.error(), QProcess::FailedToStart);
    QVERIFY(ToolProcess::RunningTools().isEmpty());

    // Nor one refused within Start itself (no program named): its failure is reported while the
    // start is under way.
    ToolProcess unnamed;
    QSignalSpy failed(&unnamed, &QProcess::errorOccurred);
    unnamed.Start(QString(), {});
    QCOMPARE(failed.size(), 1);
    QCOMPARE(unnamed.error(), QProcess::FailedToStart);
    QVERIFY(ToolProcess::RunningTools().isEmpty());
}

void TestToolProcess::stopAllEndsEveryToolAndStartsNoMore()
{
    ToolProcess first;
    ToolProcess second;
    ToolProcess late;
    Reaper reaper;
    StartShellWithChild(first);
    second.Start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("read line")});
    QVERIFY(first.waitForStarted(Waits::ReplyMs) && second.waitForStarted(Waits::ReplyMs));
    reaper.Add(first.processId());
    reaper.Add(second.processId());
    const qint64 child = ChildOf(first);
    reaper.Add(child);
    QVERIFY(child > 0);

    QList<qint64> stopped;
    for (const ToolProcess::Running &tool : ToolProcess::StopAll())
        stopped.append(tool.pid);
    std::sort(stopped.begin(), stopped.end());
    QList<qint64> started{first.processId(), second.processId()};
    std::sort(started.begin(), started.end());
    QCOMPARE(stopped, started);
    QVERIFY(first.waitForFinished(EndsWithinMs) && second.waitForFinished(EndsWithinMs));
    VEL_WAIT_VERIFY(Ended(child), EndsWithinMs);

    // The program is ending: a tool asked for now does not start, and says so.
    QSignalSpy failed(&late, &QProcess::errorOccurred);
    late.Start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("read line")});
    reaper.Add(late.processId());
    QCOMPARE(late.state(), QProcess::NotRunning);
    QVERIFY(!late.waitForStarted(Waits::ReplyMs));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().first().value<QProcess::ProcessError>(), QProcess::FailedToStart);
    QVERIFY(late.errorString().contains("/bin/sh"));
    QVERIFY(ToolProcess::RunningTools().isEmpty());
}

QTEST_GUILESS_MAIN(TestToolProcess)
#include "tst_ToolProcess.moc"
