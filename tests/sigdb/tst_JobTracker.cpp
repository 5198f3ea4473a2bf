/*
 * Checks that RunInShares splits a range of indices into half-open spans that neither overlap nor
 * leave a gap, and that it returns after the last span is done.
 */
#include "sigdb/encode/JobTracker.h"

#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

class TestJobTracker : public QObject
{
    Q_OBJECT

private slots:
    void runInSharesTakesEveryIndexOnce_data();
    void runInSharesTakesEveryIndexOnce();
};

void TestJobTracker::runInSharesTakesEveryIndexOnce_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("shares");
    QTest::newRow("nothing to do") << 0 << 8;
    QTest::newRow("fewer items than shares") << 3 << 8;
    QTest::newRow("uneven shares") << 1001 << 8;
    QTest::newRow("one share") << 50 << 1;
    QTest::newRow("no share asked for") << 10 << 0;
}

// Every index is worked on exactly once, the calling thread taking a share and the pool the
// others, and everything the shares wrote is seen once the call returns.
void TestJobTracker::runInSharesTakesEveryIndexOnce()
{
    QFETCH(int, count);
    QFETCH(int, shares);
    // A machine with few cores would otherwise give a small global pool, and the check for more
    // than one thread could not hold.
    QThreadPool::globalInstance()->setMaxThreadCount(8);
    std::vector<int> visits(size_t(count), 0);
    std::mutex mutex;
    std::set<QThread*> threads;
    std::atomic<int> calls{0};
    JobTracker tracker;
    tracker.RunInShares(size_t(count), shares, [&](size_t first, size_t end) {
        ++calls;
        for (size_t i = first; i < end; ++i)
            ++visits[i];
        std::lock_guard<std::mutex> lock(mutex);
        threads.insert(QThread::currentThread());
    });
    for (int i = 0; i < count; ++i)
        QCOMPARE(visits[size_t(i)], 1);
    QCOMPARE(tracker.Running(), 0);
    QVERIFY(calls.load() <= qMax(1, shares));
    // This holds for a count of 0 too, so the callable runs on the calling thread even with
    // nothing to do, then with an empty span. Zero shares count as one, hence the qMax above.
    QVERIFY(threads.count(QThread::currentThread()) == 1);
    if (shares > 1 && count > 1)
        QVERIFY(threads.size() > 1);
}

QTEST_GUILESS_MAIN(TestJobTracker)
#include "tst_JobTracker.moc"
