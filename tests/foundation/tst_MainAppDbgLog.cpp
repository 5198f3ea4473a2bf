/*
 * Exercises a debug log that appends text to a file, hands out line numbers and formats elapsed
 * time. Failed appends are reported through the log's own signal, so the file tests attach a spy
 * before the first append. Each test builds its own log, because the failure count and the line
 * counter belong to the object and start afresh with it.
 */
#include "foundation/messages/MainAppDbgLog.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>
#include <vector>

class tst_MainAppDbgLog : public QObject
{
    Q_OBJECT

private slots:
    void failedAppendsAreReportedFiveTimes()
    {
        QTemporaryDir dir;
        // The folder "missing" is never created, so the file cannot be opened for any append.
        const QString path = dir.filePath(QStringLiteral("missing/dbg.log"));
        MainAppDbgLog log;
        log.SetFilePath(path);
        // Names the parameter types to pick one signal among the overloads of Log.
        QSignalSpy spy(&log, qOverload<const QString &, uint, bool>(&MainAppDbgLog::Log));
        // Six failures for five reports: the fifth carries the notice that more are discarded, and
        // the sixth must stay silent.
        for (int i = 0; i < 6; ++i)
            log.AppendToFile(QStringLiteral("line\n"));

        QCOMPARE(spy.count(), 5);
        const QString plain = QStringLiteral("Failed to append file \"%1\".").arg(path);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(spy[i][0].toString(), plain);
        QCOMPARE(spy[4][0].toString(), plain + " Following such messages will be discarded.");
        for (const QList<QVariant> &args : qAsConst(spy)) {
            QCOMPARE(args[1].toUInt(), 2u);
            QCOMPARE(args[2].toBool(), false);
        }
    }

    void appendsUtf8Text()
    {
        QTemporaryDir dir;
        MainAppDbgLog log;
        log.SetFilePath(dir.filePath(QStringLiteral("dbg.log")));
        QSignalSpy spy(&log, qOverload<const QString &, uint, bool>(&MainAppDbgLog::Log));
        // "µ" takes two bytes in UTF-8, so writing in another encoding would show in the
        // comparison of raw bytes below.
        log.AppendToFile(QStringLiteral("µ 1\n"));
        log.AppendToFile(QStringLiteral("2\n"));
        QFile f(log.FilePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QStringLiteral("µ 1\n2\n").toUtf8());
        QCOMPARE(spy.count(), 0);
    }

    void lineNumbersAreZeroPaddedAndNeverCut()
    {
        MainAppDbgLog log;
        QCOMPARE(log.NextLineNumber(), QStringLiteral("000000"));
        QCOMPARE(log.NextLineNumber(), QStringLiteral("000001"));
        // Takes 000002 to 999998, which leaves 999999, the last number of six digits, for the next
        // call.
        for (int i = 2; i < 999999; ++i)
            log.NextLineNumber();
        QCOMPARE(log.NextLineNumber(), QStringLiteral("999999"));
        QCOMPARE(log.NextLineNumber(), QStringLiteral("1000000"));
    }

    void lineNumbersFromManyThreadsAreDistinct()
    {
        // std::thread: its join is a hand-over the thread sanitizer sees (QThread's wait is not).
        constexpr int Threads = 8;
        constexpr int PerThread = 5000;
        MainAppDbgLog log;
        // Sized before the threads start, so no element moves, and each thread appends to its own
        // list without a lock.
        std::vector<QStringList> taken(Threads);
        std::vector<std::thread> workers;
        for (int t = 0; t < Threads; ++t) {
            workers.emplace_back([&log, &taken, t] {
                for (int i = 0; i < PerThread; ++i)
                    taken[size_t(t)] << log.NextLineNumber();
            });
        }
        // The lists may be read only after every thread has been joined.
        for (std::thread &worker : workers)
            worker.join();

        QSet<QString> numbers;
        for (const QStringList &list : taken)
            for (const QString &n : list)
                numbers.insert(n);
        // The set drops duplicates, so a number handed out twice would make it smaller than 40000.
        QCOMPARE(numbers.size(), Threads * PerThread);
        // The next number is "040000", which shows that none was skipped either.
        QCOMPARE(log.NextLineNumber(), QString::number(Threads * PerThread).rightJustified(6, '0'));
    }

    void elapsedTextHasMinutesSecondsMilliseconds()
    {
        MainAppDbgLog log;
        // Without a file path the text is exactly zero. Once one is set, only the form is checked,
        // since the time passed cannot be foreseen.
        QCOMPARE(log.ElapsedText(), QStringLiteral("00:00:000"));
        log.SetFilePath(QStringLiteral("dbg.log"));
        QVERIFY(QRegularExpression(QStringLiteral("^[0-5]\\d:[0-5]\\d:\\d{3}$"))
                    .match(log.ElapsedText())
                    .hasMatch());
    }
};

QTEST_GUILESS_MAIN(tst_MainAppDbgLog)
#include "tst_MainAppDbgLog.moc"
