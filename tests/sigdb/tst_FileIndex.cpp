// The in-memory block index: finding the block of a sample, stepping between blocks, levels.

#include "sigdb/read/FileIndex.h"

#include "SdfTestFile.h"

#include <QtTest>

#include <memory>

using SdfTest::Request;

class tst_FileIndex : public QObject
{
    Q_OBJECT

private:
    static void AddBlocks(FileIndex &index, quint32 id, quint8 level, const QVector<quint64> &starts)
    {
        FileIndex::BlockList *list = index.GetOrCreateList(id, level);
        quint64 offset = 1024;
        for (quint64 start : starts) {
            list->emplace_back(offset, start, 10);
            offset += 100;
        }
    }

private slots:
    void findBlock_data()
    {
        QTest::addColumn<QVector<quint64>>("starts");
        QTest::addColumn<quint64>("sample");
        QTest::addColumn<int>("position");

        const QVector<quint64> three{0, 100, 200};
        QTest::newRow("at the first start") << three << quint64(0) << 0;
        QTest::newRow("inside the first") << three << quint64(99) << 0;
        QTest::newRow("at a start") << three << quint64(100) << 1;
        QTest::newRow("between starts") << three << quint64(150) << 1;
        QTest::newRow("past the last start") << three << quint64(5000) << 2;
        QTest::newRow("before the first block") << QVector<quint64>{50, 80} << quint64(10) << 0;
        // Equal starts: at the start the first of them, above it the last of them.
        QTest::newRow("at equal starts") << QVector<quint64>{0, 100, 100, 100, 300} << quint64(100) << 1;
        QTest::newRow("above equal starts") << QVector<quint64>{0, 100, 100, 100, 300} << quint64(101) << 3;
        QTest::newRow("one block") << QVector<quint64>{7} << quint64(3) << 0;
        QTest::newRow("top of the sample range") << three << ~quint64(0) << 2;
    }

    void findBlock()
    {
        QFETCH(QVector<quint64>, starts);
        QFETCH(quint64, sample);
        QFETCH(int, position);
        FileIndex index;
        AddBlocks(index, 3, 0, starts);
        index.SortLists();
        const SignalValueRequest r = Request(3, sample);
        const BlockIndexEntry *block = index.FindBlock(&r);
        QVERIFY(block);
        QCOMPARE(block->GetOffset(), quint64(1024 + 100 * position));
    }

    void stepsFromTheBlockFound()
    {
        FileIndex index;
        AddBlocks(index, 1, 0, {0, 100, 200});
        index.SortLists();
        const SignalValueRequest r = Request(1, 100);
        QCOMPARE(index.FindBlock(&r)->GetStartSample(), quint64(100));
        QCOMPARE(index.NextBlock()->GetStartSample(), quint64(200));
        QVERIFY(!index.NextBlock());
        QCOMPARE(index.PreviousBlock()->GetStartSample(), quint64(100));
        QCOMPARE(index.PreviousBlock()->GetStartSample(), quint64(0));
        QVERIFY(!index.PreviousBlock());
    }

    void emptyAndMissingLists()
    {
        FileIndex index;
        index.GetOrCreateList(4, 0);
        const SignalValueRequest empty = Request(4, 10);
        QVERIFY(!index.FindBlock(&empty));
        QVERIFY(!index.NextBlock());
        QVERIFY(!index.PreviousBlock());
        // A signal or level without a list, selected or searched: nothing to step to.
        const SignalValueRequest missing = Request(4, 10, 2);
        QVERIFY(!index.FindBlock(&missing));
        index.Select(&missing);
        QVERIFY(!index.NextBlock());
        QVERIFY(!index.PreviousBlock());
        // A search that finds no list leaves nothing to step, even after another signal's search.
        AddBlocks(index, 1, 0, {0, 100, 200});
        const SignalValueRequest found = Request(1, 100);
        QCOMPARE(index.FindBlock(&found)->GetStartSample(), quint64(100));
        QVERIFY(!index.FindBlock(&missing));
        QVERIFY(!index.NextBlock());
        QVERIFY(!index.PreviousBlock());
        // The found signal kept its place.
        index.Select(&found);
        QCOMPARE(index.NextBlock()->GetStartSample(), quint64(200));
    }

    void signalsSteppedInTurnKeepTheirPlaces()
    {
        FileIndex index;
        AddBlocks(index, 1, 0, {0, 100, 200, 300});
        AddBlocks(index, 2, 0, {0, 50, 60});
        index.SortLists();
        const SignalValueRequest a = Request(1, 250);
        const SignalValueRequest b = Request(2, 0);
        QCOMPARE(index.FindBlock(&a)->GetStartSample(), quint64(200));
        QCOMPARE(index.FindBlock(&b)->GetStartSample(), quint64(0));
        index.Select(&a);
        QCOMPARE(index.NextBlock()->GetStartSample(), quint64(300));
        index.Select(&b);
        QCOMPARE(index.NextBlock()->GetStartSample(), quint64(50));
        index.Select(&a);
        QCOMPARE(index.PreviousBlock()->GetStartSample(), quint64(200));
        // A key selected but never searched stands on its first block.
        AddBlocks(index, 5, 1, {0, 4096});
        const SignalValueRequest c = Request(5, 0, 1);
        index.Select(&c);
        QCOMPARE(index.NextBlock()->GetStartSample(), quint64(4096));
    }

    void levelsAndSignals()
    {
        FileIndex index;
        AddBlocks(index, 1, 0, {0});
        AddBlocks(index, 1, 1, {0});
        AddBlocks(index, 1, 3, {0});
        AddBlocks(index, 9, 2, {0});
        index.Finalise();
        QCOMPARE(int(index.GetMaxFoldingLevel(1)), 3);
        QCOMPARE(int(index.GetMaxFoldingLevel(77)), 0);
        QVERIFY(index.HasSignal(1));
        QVERIFY(!index.HasSignal(9)); // lists above level 0 only
        QCOMPARE(index.BlockCount(), qint64(4));
    }

    void sortingKeepsTheFileOrderOfEqualStarts()
    {
        FileIndex index;
        FileIndex::BlockList *list = index.GetOrCreateList(1, 0);
        list->emplace_back(30, 200, 1);
        list->emplace_back(10, 100, 1);
        list->emplace_back(20, 100, 1);
        index.SortLists();
        QCOMPARE((*list)[0].GetOffset(), quint64(10));
        QCOMPARE((*list)[1].GetOffset(), quint64(20));
        QCOMPARE((*list)[2].GetOffset(), quint64(30));
    }

    // A block's bytes run to the next block in the file, whatever its signal or level; blocks
    // listed at one offset end at the next offset; the last block ends with the file.
    void spansReachTheNextBlock()
    {
        FileIndex index;
        index.GetOrCreateList(1, 0)->emplace_back(100, 0, 5);
        index.GetOrCreateList(2, 0)->emplace_back(160, 0, 5);
        index.GetOrCreateList(1, 0)->emplace_back(300, 50, 5);
        index.GetOrCreateList(1, 1)->emplace_back(230, 0, 5);
        index.GetOrCreateList(2, 0)->emplace_back(230, 70, 5);
        index.SortLists();
        index.MeasureSpans(1000);
        struct Case
        {
            quint32 id;
            quint8 level;
            int block;
            quint32 span;
        };
        const Case cases[] = {{1, 0, 0, 60}, {2, 0, 0, 70}, {1, 1, 0, 70}, {2, 0, 1, 70}, {1, 0, 1, 700}};
        for (const Case &c : cases)
            QCOMPARE((*index.List(c.id, c.level))[size_t(c.block)].GetByteSpan(), c.span);
        // A block past the end of the file has no known span.
        index.GetOrCreateList(3, 0)->emplace_back(2000, 0, 1);
        index.MeasureSpans(1000);
        QCOMPARE((*index.List(3, 0))[0].GetByteSpan(), 0u);
        QCOMPARE((*index.List(1, 0))[1].GetByteSpan(), 1700u); // up to the block past the end
        QVERIFY(!index.List(4, 0));
    }

    // Lists taken over from another index are read-only, outlive it and keep positions of their
    // own; Clear gives the index writable lists of its own again.
    void adoptedListsOutliveTheirFirstIndex()
    {
        std::unique_ptr<FileIndex> origin(new FileIndex);
        AddBlocks(*origin, 1, 0, {0, 100, 200});
        AddBlocks(*origin, 1, 2, {0});
        origin->Finalise();
        FileIndex other;
        other.Adopt(origin->Share());
        QVERIFY(other.IsAdopted());
        QVERIFY(!other.GetOrCreateList(5, 0));
        QVERIFY(!origin->GetOrCreateList(5, 0));
        other.MeasureSpans(10000);
        QCOMPARE((*other.List(1, 0))[0].GetByteSpan(), 0u);
        const SignalValueRequest r = Request(1, 150);
        QCOMPARE(origin->FindBlock(&r)->GetStartSample(), quint64(100));
        origin.reset();

        QCOMPARE(int(other.GetMaxFoldingLevel(1)), 2);
        QCOMPARE(other.BlockCount(), qint64(4));
        const SignalValueRequest first = Request(1, 0);
        QCOMPARE(other.FindBlock(&first)->GetStartSample(), quint64(0));
        QCOMPARE(other.NextBlock()->GetStartSample(), quint64(100));
        // Forgotten positions: stepping needs a search first.
        other.ForgetPositions();
        QVERIFY(!other.NextBlock());
        QVERIFY(!other.PreviousBlock());

        other.Clear();
        QVERIFY(!other.IsAdopted());
        QCOMPARE(other.BlockCount(), qint64(0));
        QVERIFY(other.GetOrCreateList(5, 0));
    }

    void clearDropsTheSelection()
    {
        FileIndex index;
        AddBlocks(index, 1, 0, {0, 100});
        const SignalValueRequest r = Request(1, 0);
        QVERIFY(index.FindBlock(&r));
        index.Clear();
        QVERIFY(!index.NextBlock());
        QVERIFY(!index.HasSignal(1));
    }
};

QTEST_GUILESS_MAIN(tst_FileIndex)
#include "tst_FileIndex.moc"
