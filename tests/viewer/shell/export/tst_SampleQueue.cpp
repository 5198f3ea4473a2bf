#include "viewer/shell/export/reading/SampleQueue.h"

#include <QtTest>

#include <random>
#include <set>
#include <utility>
#include <vector>

class TestSampleQueue : public QObject
{
    Q_OBJECT

private slots:
    void walksLikeASortedSet_data();
    void walksLikeASortedSet();
    void dueIndexesComeAscending();
    void takesNewSamplesAfterDraining();
};

// The export's use: every reader is due at some sample; the due ones are taken together and
// pushed again at their next sample. The queue must hand out the same (sample, indexes) as a
// sorted set at every step.
void TestSampleQueue::walksLikeASortedSet_data()
{
    QTest::addColumn<int>("readers");
    QTest::addColumn<quint64>("start");
    QTest::addColumn<quint64>("maxGap");
    QTest::addColumn<int>("steps");

    QTest::newRow("many readers, short gaps") << 300 << quint64(0) << quint64(4) << 4000;
    QTest::newRow("few readers, unit and long gaps") << 3 << quint64(5) << quint64(1) << 4000;
    QTest::newRow("gaps across high bits") << 40 << quint64(0x7ffffffffff0) << quint64(1) << 2000;
    QTest::newRow("samples near the top of 64 bits")
        << 17 << (~quint64(0) - 100000) << quint64(50) << 1500;
    QTest::newRow("wide spread") << 64 << quint64(1) << (quint64(1) << 40) << 3000;
}

void TestSampleQueue::walksLikeASortedSet()
{
    QFETCH(int, readers);
    QFETCH(quint64, start);
    QFETCH(quint64, maxGap);
    QFETCH(int, steps);

    std::mt19937_64 rng(quint64(readers) * 7919 + maxGap);
    auto gap = [&] {
        // Mostly short gaps with now and then a long one, so entries come from every bucket.
        const quint64 g = (rng() % 8 == 0) ? rng() % (maxGap * 1000 + 1) : rng() % maxGap;
        return g + 1;
    };
    SampleQueue queue;
    std::set<std::pair<quint64, int>> reference;
    const quint64 end = ~quint64(0) - 1;
    for (int i = 0; i < readers; ++i) {
        const quint64 s = start + rng() % (maxGap * 3 + 1);
        queue.Push(s, i);
        reference.insert({s, i});
    }
    std::vector<int> due;
    for (int step = 0; step < steps && !reference.empty(); ++step) {
        const quint64 top = reference.begin()->first;
        std::vector<int> expected;
        while (!reference.empty() && reference.begin()->first == top) {
            expected.push_back(reference.begin()->second);
            reference.erase(reference.begin());
        }
        QVERIFY(!queue.Empty());
        QCOMPARE(queue.Top(), top);
        queue.TakeTop(due);
        QCOMPARE(due, expected);
        for (int i : due) {
            const quint64 g = gap();
            if (end - top < g)
                continue; // this reader ends
            queue.Push(top + g, i);
            reference.insert({top + g, i});
        }
    }
    QCOMPARE(queue.Empty(), reference.empty());
}

void TestSampleQueue::dueIndexesComeAscending()
{
    SampleQueue queue;
    // Pushed descending and interleaved with a later sample, spread over several 64-bit words.
    for (int i = 199; i >= 0; --i) {
        queue.Push(1000, i);
        queue.Push(1001, i);
    }
    std::vector<int> due;
    for (quint64 sample : {quint64(1000), quint64(1001)}) {
        QCOMPARE(queue.Top(), sample);
        queue.TakeTop(due);
        QCOMPARE(int(due.size()), 200);
        QVERIFY(std::is_sorted(due.begin(), due.end()));
        QCOMPARE(due.front(), 0);
        QCOMPARE(due.back(), 199);
    }
    QVERIFY(queue.Empty());
    queue.TakeTop(due);
    QVERIFY(due.empty());
}

void TestSampleQueue::takesNewSamplesAfterDraining()
{
    // A second range starts earlier than where the first ended: a drained queue takes any sample.
    SampleQueue queue;
    queue.Push(500, 1);
    std::vector<int> due;
    queue.TakeTop(due);
    QVERIFY(queue.Empty());
    queue.Push(20, 4);
    queue.Push(7, 2);
    queue.Push(20, 3);
    QCOMPARE(queue.Top(), quint64(7));
    queue.TakeTop(due);
    QCOMPARE(due, std::vector<int>{2});
    QCOMPARE(queue.Top(), quint64(20));
    queue.TakeTop(due);
    QCOMPARE(due, (std::vector<int>{3, 4}));

    queue.Push(9, 0);
    queue.Clear();
    QVERIFY(queue.Empty());
    queue.Push(3, 5);
    QCOMPARE(queue.Top(), quint64(3));
}

QTEST_GUILESS_MAIN(TestSampleQueue)
#include "tst_SampleQueue.moc"
