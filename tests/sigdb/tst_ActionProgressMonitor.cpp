#include "sigdb/actions/ActionProgressMonitor.h"

#include "support/Waits.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <thread>

class TestActionProgressMonitor : public QObject
{
    Q_OBJECT

private slots:
    void publishesToAReaderOnAnotherThread_data();
    void publishesToAReaderOnAnotherThread();
};

void TestActionProgressMonitor::publishesToAReaderOnAnotherThread_data()
{
    QTest::addColumn<quint64>("current");
    QTest::addColumn<quint64>("samples");
    QTest::addColumn<int>("percent");
    QTest::newRow("half") << quint64(500) << quint64(1000) << 50;
    QTest::newRow("rounded down") << quint64(2) << quint64(3) << 66;
    // A sample count past the total (the last block's rounding) never shows more than 100.
    QTest::newRow("past the end") << quint64(1500) << quint64(1000) << 100;
}

// The panel's poller reads the byte on its own thread while the monitor writes it: both sides
// access it as one atomic byte (a thread-sanitizer build reports a plain write there).
void TestActionProgressMonitor::publishesToAReaderOnAnotherThread()
{
    QFETCH(quint64, current);
    QFETCH(quint64, samples);
    QFETCH(int, percent);
    std::atomic<quint64> position{current};
    qint8 byte = -1;
    ActionProgressMonitor monitor(&position, samples, &byte, 1);
    std::atomic<int> seen{-1};
    std::thread reader([&byte, &seen, percent] {
        QElapsedTimer timer;
        timer.start();
        int value = -1;
        while (value != percent && timer.elapsed() < Waits::ReplyMs) {
            value = __atomic_load_n(&byte, __ATOMIC_RELAXED);
            std::this_thread::yield();
        }
        seen.store(value);
    });
    monitor.Start();
    reader.join();
    monitor.Stop();
    QCOMPARE(seen.load(), percent);
    QCOMPARE(int(byte), percent);
}

QTEST_GUILESS_MAIN(TestActionProgressMonitor)
#include "tst_ActionProgressMonitor.moc"
