
/*
 * Exercises the hand-over of reusable objects between writers and readers, and the storage beneath
 * it. In both pools an object passes from a writer's take through publication and a reader's take
 * back to the writers; the ring pool keeps this in take order, while the indexed pool tracks each
 * id on its own. The later tests cover growing element storage, the stash that keeps freed storage
 * by size class, and sample buffers cut from one allocation with zero padding behind their rows.
 * Blocking takes are tried on a second thread, which the test thread releases by reading.
 */
#include <QSignalSpy>
#include <QtTest>

#include <chrono>
#include <cstring>
#include <future>
#include <vector>

#include "sigdb/encode/ElementBuffer.h"
#include "sigdb/encode/ObjectPool.h"
#include "sigdb/encode/ObjectPoolIndexed.h"
#include "sigdb/encode/PoolObject.h"
#include "sigdb/encode/PoolObjectIndexed.h"
#include "sigdb/encode/SamplesBuffer.h"
#include "sigdb/encode/SamplesBufferPool.h"
#include "sigdb/encode/StorageStash.h"

namespace {

class TaggedObject : public PoolObject
{
public:
    explicit TaggedObject(int tag) : tag(tag) {}
    int tag;
};

// Objects are added with tags 0 to count - 1, so a tag tells which place in the ring a take was
// served from. With one reader, a single read release is enough to give an object back to the
// writers.
class RingPool : public ObjectPool
{
public:
    explicit RingPool(int count)
    {
        for (int i = 0; i < count; ++i)
            AddObject(new TaggedObject(i));
    }
    int ReaderCount() const override { return 1; }
    QString PoolName() const override { return QStringLiteral("RingPool"); }
};

class ItemPool : public ObjectPoolIndexed
{
public:
    int ReaderCount() const override { return 1; }
};

// The cast holds only for objects of a RingPool, which adds nothing but TaggedObject.
int TagOf(PoolObject* object)
{
    return static_cast<TaggedObject*>(object)->tag;
}

} // namespace

class TestObjectPools : public QObject
{
    Q_OBJECT
private slots:
    void ringPublishesInTakeOrder_data();
    void ringPublishesInTakeOrder();
    void ringReturnsObjectsToWritersInTakeOrder();
    void ringBusyCountFollowsAnObject();
    void ringWriterWaitsForTheReader();
    void indexedItemStates();
    void indexedReturnedItemIsPublishedByPublishPending();
    void indexedWriterWaitsWhilePublished();
    void elementBufferGrowsAndMovesTheSlot();
    void elementBufferSlotsStayInsideTheirStorage_data();
    void elementBufferSlotsStayInsideTheirStorage();
    void stashHandsStorageBackOnItsThread();
    void sampleBuffersNeverOverlap_data();
    void sampleBuffersNeverOverlap();
    void givenStorageIsPaddedWhenFirstRewound();
};

void TestObjectPools::ringPublishesInTakeOrder_data()
{
    QTest::addColumn<QList<int>>("releaseOrder");  // positions in take order, -1: no index
    QTest::addColumn<QList<int>>("signalsAfterEach");
    QTest::newRow("in order") << QList<int>{0, 1, 2} << QList<int>{1, 1, 1};
    // Releasing position 2 signals nothing, as 0 and 1 are still being written. Releasing 0
    // publishes it alone, and releasing 1 publishes 1 and the waiting 2, which gives 0, 1, 2.
    QTest::newRow("third first second") << QList<int>{2, 0, 1} << QList<int>{0, 1, 2};
    QTest::newRow("reversed") << QList<int>{2, 1, 0} << QList<int>{0, 0, 3};
    QTest::newRow("oldest by -1") << QList<int>{2, -1, -1} << QList<int>{0, 1, 2};
}

void TestObjectPools::ringPublishesInTakeOrder()
{
    QFETCH(QList<int>, releaseOrder);
    QFETCH(QList<int>, signalsAfterEach);
    // One object more than the three taken, so no take in this test has to wait.
    RingPool pool(4);
    QSignalSpy ready(&pool, &ObjectPool::ReadBufferReady);
    int indices[3];
    for (int i = 0; i < 3; ++i) {
        PoolObject* object = pool.GetWriteBuffer(&indices[i]);
        QCOMPARE(TagOf(object), i);
    }
    for (int step = 0; step < releaseOrder.size(); ++step) {
        const int before = ready.count();
        if (releaseOrder[step] < 0) {
            int none = -1;
            // Both ways of giving no index are tried: step 1 passes a pointer to -1, step 2 a null
            // pointer. Each must release the oldest object still held, so 0 and then 1 after
            // position 2 went first.
            pool.ReleaseWriteBuffer(step % 2 ? &none : nullptr);
        } else {
            pool.ReleaseWriteBuffer(&indices[releaseOrder[step]]);
        }
        QCOMPARE(ready.count() - before, signalsAfterEach[step]);
    }
    // Whatever the order of release, the reader gets the objects in the order they were taken.
    for (int i = 0; i < 3; ++i) {
        int index = -1;
        QCOMPARE(TagOf(pool.GetReadBuffer(&index)), i);
        QCOMPARE(index, i);
    }
}

void TestObjectPools::ringReturnsObjectsToWritersInTakeOrder()
{
    RingPool pool(2);
    int a = -1, b = -1;
    pool.GetWriteBuffer(&a);
    pool.GetWriteBuffer(&b);
    pool.ReleaseWriteBuffer(&a);
    pool.ReleaseWriteBuffer(&b);
    int ra = -1, rb = -1;
    pool.GetReadBuffer(&ra);
    pool.GetReadBuffer(&rb);
    pool.ReleaseReadBuffer(&rb);
    QCOMPARE(pool.BusyCount(), 2);  // the second one waits for the first
    pool.ReleaseReadBuffer(&ra);
    QCOMPARE(pool.BusyCount(), 0);
    int again = -1;
    // Two takes went once round the ring of two, so the next one begins again at tag 0.
    QCOMPARE(TagOf(pool.GetWriteBuffer(&again)), 0);
}

void TestObjectPools::ringBusyCountFollowsAnObject()
{
    RingPool pool(3);
    QCOMPARE(pool.BusyCount(), 0);
    int index = -1;
    pool.GetWriteBuffer(&index);
    QCOMPARE(pool.BusyCount(), 1);
    // Publishing does not make an object free: it stays busy while it waits for the reader and
    // while it is read, until the read release.
    pool.ReleaseWriteBuffer(&index);
    QCOMPARE(pool.BusyCount(), 1);
    pool.GetReadBuffer(&index);
    QCOMPARE(pool.BusyCount(), 1);
    pool.ReleaseReadBuffer(&index);
    QCOMPARE(pool.BusyCount(), 0);
}

void TestObjectPools::ringWriterWaitsForTheReader()
{
    RingPool pool(2);
    pool.GetWriteBuffer();
    pool.ReleaseWriteBuffer();
    pool.GetWriteBuffer();
    pool.ReleaseWriteBuffer();
    // Both objects are published: a third take must wait until the reader returns one.
    std::future<int> writer =
        std::async(std::launch::async, [&pool] { return TagOf(pool.GetWriteBuffer()); });
    // A wait of zero seconds only samples the state, so a slow start of the thread cannot fail the
    // check. The get() below is what shows that the reader's return lets the writer go on.
    QVERIFY(writer.wait_for(std::chrono::seconds(0)) != std::future_status::ready);
    pool.GetReadBuffer();
    pool.ReleaseReadBuffer();
    QCOMPARE(writer.get(), 0);
}

void TestObjectPools::indexedItemStates()
{
    ItemPool pool;
    QVERIFY(pool.AllFree());
    // An id that was not added is answered with false and a null pointer; asking for it does not
    // create an item.
    QVERIFY(!pool.Contains(5));
    QCOMPARE(pool.GetItem(5), nullptr);
    auto* item = new PoolObjectIndexed;
    pool.AddItem(5, item);
    QVERIFY(pool.AllFree());
    QSignalSpy ready(&pool, &ObjectPoolIndexed::ReadBufferReady);

    QCOMPARE(pool.GetWriteBuffer(5), item);
    QVERIFY(!pool.AllFree());
    pool.ReleaseWriteBuffer(5);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(ready.at(0).at(0).toInt(), 5);
    QCOMPARE(pool.ReadyCount(), 1);
    QVERIFY(!pool.AllFree());
    QCOMPARE(pool.GetReadBuffer(5), item);
    pool.ReleaseReadBuffer(5);
    QCOMPARE(pool.ReadyCount(), 0);
    QVERIFY(pool.AllFree());
    // A full round must leave exactly one write count: with none the next writer would wait
    // forever, with two a pair of writers could hold the item at once.
    QCOMPARE(item->WriteAvailable(), 1);
}

void TestObjectPools::indexedReturnedItemIsPublishedByPublishPending()
{
    ItemPool pool;
    pool.AddItem(1, new PoolObjectIndexed);
    pool.AddItem(2, new PoolObjectIndexed);
    pool.AddItem(3, new PoolObjectIndexed);
    QSignalSpy ready(&pool, &ObjectPoolIndexed::ReadBufferReady);

    pool.GetWriteBuffer(1);
    pool.ReturnWriteBuffer(1);       // given back unpublished
    // This take would block if ReturnWriteBuffer had not given the write count back, because no
    // reader has anything to release here.
    pool.GetWriteBuffer(1);          // taken again without waiting
    pool.ReturnWriteBuffer(1);
    pool.GetWriteBuffer(2);          // still held by a writer
    QVERIFY(!pool.AllFree());
    QCOMPARE(ready.count(), 0);

    // Publishes item 1, which was written and returned, and item 2, which a writer still holds.
    // Item 3 was never taken and gets no signal, hence two signals for three items.
    pool.PublishPending();
    QCOMPARE(ready.count(), 2);
    QList<int> ids{ready.at(0).at(0).toInt(), ready.at(1).at(0).toInt()};
    // The order in which pending items are published is left open, so the ids are sorted before
    // they are compared.
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<int>{1, 2}));
    for (int id : ids) {
        pool.GetReadBuffer(id);
        pool.ReleaseReadBuffer(id);
    }
    QVERIFY(pool.AllFree());
    // Each item is back to exactly one write count, whatever state it was published from.
    for (int id : {1, 2, 3})
        QCOMPARE(pool.GetItem(id)->WriteAvailable(), 1);
}

void TestObjectPools::indexedWriterWaitsWhilePublished()
{
    ItemPool pool;
    pool.AddItem(7, new PoolObjectIndexed);
    pool.GetWriteBuffer(7);
    pool.ReleaseWriteBuffer(7);
    std::future<void> writer = std::async(std::launch::async, [&pool] { pool.GetWriteBuffer(7); });
    QVERIFY(writer.wait_for(std::chrono::seconds(0)) != std::future_status::ready);
    // The reader's take alone must not let the writer in, or it would overwrite what is being
    // read; the release below does.
    pool.GetReadBuffer(7);
    QVERIFY(writer.wait_for(std::chrono::seconds(0)) != std::future_status::ready);
    pool.ReleaseReadBuffer(7);
    writer.get();
    QVERIFY(!pool.AllFree());
}

void TestObjectPools::elementBufferGrowsAndMovesTheSlot()
{
    ElementBuffer buffer;
    QCOMPARE(buffer.GetCapacity(), 0);
    buffer.SetElementSize(16);
    buffer.SetInitialCount(2);
    buffer.SetGrowCount(2);
    buffer.Allocate();
    QCOMPARE(buffer.GetCapacity(), 32);
    quint8* slot = nullptr;
    buffer.AppendSlot(&slot);
    QCOMPARE(slot, buffer.At(0));
    memset(slot, 0xAB, 16);
    // The 32 bytes hold two elements, and after this append the cursor needs room for a third, so
    // the storage grows by two elements of 16 to 64. The slot is passed by address so that it can
    // follow the storage if that moves.
    quint8* cursor = buffer.AppendSlot(&slot);
    QCOMPARE(buffer.GetCapacity(), 64);
    QCOMPARE(slot, buffer.At(1));  // the moved address of element 1
    QCOMPARE(cursor, buffer.At(2));
    QCOMPARE(buffer.Count(), 2);
    QCOMPARE(uchar(buffer.At(0)[15]), uchar(0xAB));  // content moved with the storage
    QCOMPARE(buffer.Reset(), buffer.At(0));
    QCOMPARE(buffer.Count(), 0);
}

void TestObjectPools::elementBufferSlotsStayInsideTheirStorage_data()
{
    QTest::addColumn<int>("elementSize");
    QTest::addColumn<int>("initialCount");
    // Element sizes that no size class is a multiple of: the storage ends inside an element.
    QTest::newRow("folded bit entries") << 11 << 16;
    QTest::newRow("raw bit entries") << 9 << 128;
    QTest::newRow("odd wide entries") << 77 << 3;
}

void TestObjectPools::elementBufferSlotsStayInsideTheirStorage()
{
    QFETCH(int, elementSize);
    QFETCH(int, initialCount);
    ElementBuffer buffer;
    buffer.SetElementSize(elementSize);
    buffer.SetInitialCount(initialCount);
    // A small step makes the 600 appends below outgrow the storage again and again, so the bounds
    // are checked around many moves.
    buffer.SetGrowCount(5);
    buffer.Allocate();
    QVERIFY(buffer.GetCapacity() >= qint64(elementSize) * initialCount);
    for (int i = 0; i < 600; ++i) {
        quint8* slot = nullptr;
        buffer.AppendSlot(&slot);
        // The slot and the one after it (owners mark the end there) lie inside the storage.
        QVERIFY(buffer.GetCursor() + elementSize <= buffer.Start() + buffer.GetCapacity());
        QVERIFY(buffer.End() <= buffer.Start() + buffer.GetCapacity());
        memset(slot, quint8(i), size_t(elementSize));
    }
    // Room for 1000 elements must include one more behind them for the end mark, hence 1001 below.
    buffer.EnsureRoom(1000);
    QVERIFY(buffer.End() - buffer.GetCursor() >= qptrdiff(1001) * elementSize);
    buffer.Reset();
    // Counts the first 40 elements as used without writing them, so they still hold the bytes 0 to
    // 39 from the loop above.
    buffer.Skip(40);
    buffer.Shrink(40);  // the storage may move: the kept elements go with it
    QVERIFY(buffer.GetCursor() + elementSize <= buffer.End());
    // The last byte of each element is compared, as a copy that stops short inside an element
    // would lose that one first.
    for (int i = 0; i < 40; ++i)
        QCOMPARE(int(buffer.At(i)[elementSize - 1]), i);
}

void TestObjectPools::stashHandsStorageBackOnItsThread()
{
    StorageStash stash;
    qint64 capacity = 0;
    quint8* first = stash.Take(1000, &capacity);
    QCOMPARE(capacity, StorageStash::ClassBytes(1000));
    // Rounding up to a class wastes at most a quarter: a request for 1000 bytes gets no more than
    // 1250.
    QVERIFY(capacity >= 1000 && capacity <= 1250);
    stash.Give(first, capacity);
    QCOMPARE(stash.KeptBytes(), capacity);
    qint64 again = 0;
    QCOMPARE(stash.Take(capacity - 10, &again), first);  // the same class: the kept storage
    QCOMPARE(again, capacity);
    QCOMPARE(stash.KeptBytes(), qint64(0));
    stash.Give(first, again);
    // Storage whose size is no class size, large storage and storage beyond a class's share go
    // back to the heap.
    auto* odd = static_cast<quint8*>(std::malloc(1001));
    stash.Give(odd, 1001);
    qint64 large = 0;
    stash.Give(stash.Take(StorageStash::kLargestClass + 1, &large), large);
    QCOMPARE(large, StorageStash::kLargestClass + 1);
    // Only the first storage, given back above, is still kept; neither the odd nor the large one
    // adds to the sum.
    QCOMPARE(stash.KeptBytes(), capacity);
    // All are taken before the first is given back, so that a thousand pieces of one class reach
    // the stash together instead of one piece going round.
    std::vector<quint8*> many;
    for (int i = 0; i < 1000; ++i) {
        qint64 c = 0;
        many.push_back(stash.Take(StorageStash::kLargestClass, &c));
    }
    for (quint8* storage : many)
        stash.Give(storage, StorageStash::kLargestClass);
    // Of the 1000 pieces given back fewer than four may stay, so a burst does not pin its memory.
    QVERIFY(stash.KeptBytes() < capacity + 4 * StorageStash::kLargestClass);
}

QTEST_GUILESS_MAIN(TestObjectPools)
#include "tst_ObjectPools.moc"

void TestObjectPools::sampleBuffersNeverOverlap_data()
{
    QTest::addColumn<int>("rowSize");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("timestamped");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("shared");
    QTest::newRow("small rows, shared storage") << 17 << 8192 << false << 16 << true;
    QTest::newRow("timestamped rows, shared storage") << 17 << 8192 << true << 16 << true;
    QTest::newRow("too few bytes to share") << 17 << 1024 << false << 4 << false;
    QTest::newRow("huge-page buffers of their own") << 64 << 65536 << false << 3 << false;
}

// Buffers cut out of one piece of storage: each takes its whole rows and its zero padding (read
// by the splitter's word loads) without touching another's, timestamped rows included.
void TestObjectPools::sampleBuffersNeverOverlap()
{
    QFETCH(int, rowSize);
    QFETCH(int, rows);
    QFETCH(bool, timestamped);
    QFETCH(int, count);
    QFETCH(bool, shared);
    SamplesBufferPool pool(rowSize, rows, timestamped, count);
    QCOMPARE(pool.SharedStride() > 0, shared);
    QVector<SamplesBuffer*> buffers;
    for (int i = 0; i < count; ++i) {
        // Rewound as the encoder takes a buffer for rows.
        buffers.append(static_cast<SamplesBuffer*>(pool.GetWriteBuffer()));
        buffers.back()->Rewind();
    }
    // A timestamp adds eight bytes to each row, so rows of 17 bytes lie 25 apart.
    const int stride = rowSize + (timestamped ? 8 : 0);
    for (int i = 0; i < count; ++i) {
        SamplesBuffer* b = buffers[i];
        QCOMPARE(b->Stride(), stride);
        QCOMPARE(b->RoomRows(), rows);
        // Every buffer is filled before the first one is checked, each with its own non-zero byte.
        // A write past a buffer's end then shows up as a foreign byte in a neighbour's rows or as
        // a non-zero byte in the padding.
        std::memset(b->Start(), 0x40 + i, size_t(b->End() - b->Start()));
    }
    for (int i = 0; i < count; ++i) {
        const SamplesBuffer* b = buffers[i];
        const QByteArray own(int(b->End() - b->Start()), char(0x40 + i));
        QVERIFY2(QByteArray(reinterpret_cast<const char*>(b->Start()), own.size()) == own,
                 qPrintable(QString::number(i)));
        QVERIFY(QByteArray(reinterpret_cast<const char*>(b->End()), SamplesBuffer::kLoadPadding) ==
                QByteArray(SamplesBuffer::kLoadPadding, '\0'));
    }
}

// A pool's storage is padded only when a buffer is first taken for rows (opening an encoder does
// not fault it all in); from then on the padding is zero, whatever the storage held.
void TestObjectPools::givenStorageIsPaddedWhenFirstRewound()
{
    const int rowSize = 12;
    const int rows = 100;
    // Filled with a non-zero byte so that padding nobody has cleared can be told from zeroed
    // padding. Declared before the buffer, the vector is destroyed after it.
    std::vector<quint8> storage(SamplesBuffer::StorageBytes(rowSize, rows), 0xAB);
    SamplesBuffer buffer(rowSize, rows, storage.data());
    const QByteArray zero(SamplesBuffer::kLoadPadding, '\0');
    auto padding = [&] {
        return QByteArray(reinterpret_cast<const char*>(buffer.End()), SamplesBuffer::kLoadPadding);
    };
    // The constructor must not touch the given storage, so the old bytes are still there.
    QCOMPARE(padding(), QByteArray(SamplesBuffer::kLoadPadding, char(0xAB)));
    buffer.Rewind();
    QCOMPARE(padding(), zero);
    QCOMPARE(storage.front(), quint8(0xAB));  // the rows are left as they are
    std::memset(buffer.Start(), 0x11, size_t(buffer.End() - buffer.Start()));
    buffer.Rewind();
    QCOMPARE(padding(), zero);

    // Without given storage the padding is zero from construction, before any Rewind.
    SamplesBuffer own(rowSize, rows);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(own.End()), SamplesBuffer::kLoadPadding), zero);
}
