// The hand-over of parsed pieces from the VCD reader's parser threads to the thread that applies
// them: in order whatever order the parsers finish in, with any number of slots, and a stop that
// releases every waiting thread.

#include "import/VcdChunk.h"
#include "import/VcdChunkQueue.h"

#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

class TestVcdChunkQueue : public QObject
{
    Q_OBJECT

private slots:
    void piecesComeInOrder_data();
    void piecesComeInOrder();
    void stopReleasesWaiters();
};

void TestVcdChunkQueue::piecesComeInOrder_data()
{
    QTest::addColumn<int>("slotCount");
    QTest::addColumn<int>("producers");
    QTest::newRow("one slot, many producers") << 1 << 16;
    QTest::newRow("one slot, one producer") << 1 << 1;
    QTest::newRow("three slots, many producers") << 3 << 16;
    QTest::newRow("more slots than pieces in flight") << 64 << 8;
}

void TestVcdChunkQueue::piecesComeInOrder()
{
    QFETCH(int, slotCount);
    QFETCH(int, producers);
    constexpr int kPieces = 3000;
    std::vector<VcdChunk> pieces(kPieces);
    VcdChunkQueue queue(slotCount);
    // Each producer takes the next number and puts its piece; a producer whose piece is not due
    // yet waits while the others go on, so pieces arrive out of order.
    std::atomic<int> next{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&] {
            for (int i = next++; i < kPieces; i = next++) {
                if (!queue.Put(quint64(i), &pieces[size_t(i)]))
                    ++refused;
            }
        });
    }
    bool inOrder = true;
    for (int i = 0; i < kPieces; ++i)
        inOrder = inOrder && queue.Take() == &pieces[size_t(i)];
    for (std::thread& t : threads)
        t.join();
    QVERIFY(inOrder);
    QCOMPARE(refused.load(), 0);
}

void TestVcdChunkQueue::stopReleasesWaiters()
{
    VcdChunk piece;
    VcdChunkQueue queue(1);
    // Piece 1 is not due while piece 0 is missing; the taker waits for piece 0.
    std::atomic<int> putResult{-1};
    std::thread producer([&] { putResult = queue.Put(1, &piece) ? 1 : 0; });
    VcdChunk* taken = &piece;
    std::thread taker([&] { taken = queue.Take(); });
    queue.Stop();
    producer.join();
    taker.join();
    QCOMPARE(putResult.load(), 0);
    QCOMPARE(taken, static_cast<VcdChunk*>(nullptr));
    QVERIFY(!queue.Put(0, &piece));
}

QTEST_GUILESS_MAIN(TestVcdChunkQueue)
#include "tst_VcdChunkQueue.moc"
