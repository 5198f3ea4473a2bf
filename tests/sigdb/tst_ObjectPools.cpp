
#include <QSignalSpy>
#include <QtTest>

#include <chrono>
#include <future>

#include "sigdb/encode/ElementBuffer.h"
#include "sigdb/encode/ObjectPool.h"
#include "sigdb/encode/ObjectPoolIndexed.h"
#include "sigdb/encode/PoolObject.h"
#include "sigdb/encode/PoolObjectIndexed.h"

namespace {

class TaggedObject : public PoolObject
{
public:
    explicit TaggedObject(int tag) : tag(tag) {}
    int tag;
};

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
};

void TestObjectPools::ringPublishesInTakeOrder_data()
{
    QTest::addColumn<QList<int>>("releaseOrder");  // positions in take order, -1: no index
    QTest::addColumn<QList<int>>("signalsAfterEach");
    QTest::newRow("in order") << QList<int>{0, 1, 2} << QList<int>{1, 1, 1};
    QTest::newRow("third first second") << QList<int>{2, 0, 1} << QList<int>{0, 1, 2};
    QTest::newRow("reversed") << QList<int>{2, 1, 0} << QList<int>{0, 0, 3};
    QTest::newRow("oldest by -1") << QList<int>{2, -1, -1} << QList<int>{0, 1, 2};
}

void TestObjectPools::ringPublishesInTakeOrder()
{
    QFETCH(QList<int>, releaseOrder);
    QFETCH(QList<int>, signalsAfterEach);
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
            pool.ReleaseWriteBuffer(step % 2 ? &none : nullptr);
        } else {
            pool.ReleaseWriteBuffer(&indices[releaseOrder[step]]);
        }
        QCOMPARE(ready.count() - before, signalsAfterEach[step]);
    }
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
    QCOMPARE(TagOf(pool.GetWriteBuffer(&again)), 0);
}

void TestObjectPools::ringBusyCountFollowsAnObject()
{
    RingPool pool(3);
    QCOMPARE(pool.BusyCount(), 0);
    int index = -1;
    pool.GetWriteBuffer(&index);
    QCOMPARE(pool.BusyCount(), 1);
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
    QVERIFY(writer.wait_for(std::chrono::seconds(0)) != std::future_status::ready);
    pool.GetReadBuffer();
    pool.ReleaseReadBuffer();
    QCOMPARE(writer.get(), 0);
}

void TestObjectPools::indexedItemStates()
{
    ItemPool pool;
    QVERIFY(pool.AllFree());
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
    pool.GetWriteBuffer(1);          // taken again without waiting
    pool.ReturnWriteBuffer(1);
    pool.GetWriteBuffer(2);          // still held by a writer
    QVERIFY(!pool.AllFree());
    QCOMPARE(ready.count(), 0);

    pool.PublishPending();
    QCOMPARE(ready.count(), 2);
    QList<int> ids{ready.at(0).at(0).toInt(), ready.at(1).at(0).toInt()};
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
    quint8* cursor = buffer.AppendSlot(&slot);
    QCOMPARE(buffer.GetCapacity(), 64);
    QCOMPARE(slot, buffer.At(1));  // the moved address of element 1
    QCOMPARE(cursor, buffer.At(2));
    QCOMPARE(buffer.Count(), 2);
    QCOMPARE(uchar(buffer.At(0)[15]), uchar(0xAB));  // content moved with the storage
    QCOMPARE(buffer.Reset(), buffer.At(0));
    QCOMPARE(buffer.Count(), 0);
}

QTEST_GUILESS_MAIN(TestObjectPools)
#include "tst_ObjectPools.moc"
