// The in-memory block index: finding the block of a sample, stepping between blocks, levels.

#include "sigdb/read/FileIndex.h"

#include "sigdb/format/SamplesInfo.h"
#include "sigdb/read/FileBuffer.h"
#include "sigdb/read/FileReader.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalTable.h"

#include "SdfTestFile.h"

#include <QTemporaryDir>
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

    // A block handed out knows how far its list goes on: the bytes up to the next block of the
    // list and the samples up to that block's start; the last block's samples run to the end of
    // the samples. A next block that does not lie after it leaves the bytes unknown (0).
    void blocksKnowTheNextBlockOfTheirList()
    {
        FileIndex index;
        index.GetOrCreateList(1, 0)->emplace_back(100, 0, 5);
        index.GetOrCreateList(2, 0)->emplace_back(160, 0, 5);
        index.GetOrCreateList(1, 0)->emplace_back(300, 50, 5);
        index.GetOrCreateList(1, 1)->emplace_back(230, 0, 5);
        index.GetOrCreateList(2, 0)->emplace_back(130, 70, 5); // stored before the block ahead of it
        index.GetOrCreateList(2, 0)->emplace_back(130, 70, 5); // the same start twice
        index.SortLists();
        index.SetSampleCount(1000);
        struct Case
        {
            quint32 id;
            quint8 level;
            quint64 block;
            quint32 bytes;
            quint64 samples;
        };
        const Case cases[] = {{1, 0, 0, 200, 50}, {1, 0, 1, 0, 950}, {1, 1, 0, 0, 1000},
                              {2, 0, 0, 0, 70},   {2, 0, 1, 0, 0},   {2, 0, 2, 0, 930}};
        for (const Case &c : cases) {
            BlockIndexEntry block;
            QVERIFY(index.GetBlock(c.id, c.level, c.block, &block));
            QCOMPARE(block.GetByteSpan(), c.bytes);
            QCOMPARE(block.GetSampleSpan(), c.samples);
        }
        BlockIndexEntry none;
        QVERIFY(!index.GetBlock(1, 0, 2, &none));
        QVERIFY(!index.GetBlock(4, 0, 0, &none));
        QCOMPARE(index.ListSize(2, 0), qint64(3));
        QCOMPARE(index.ListSize(4, 0), qint64(-1));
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

    // Lists read from the file's records, a page of blocks at a time, answer as the same blocks
    // listed in memory: every search, the steps through all blocks both ways, and what each block
    // knows of the next; also for a reader that takes them over. Short lists, lists of several
    // records and lists out of order are kept whole. Pages are read exactly, past the chunk cache.
    void listsInTheFileAnswerAsListsInMemory_data()
    {
        QTest::addColumn<QVector<quint64>>("starts"); // in the order written
        QTest::addColumn<QVector<int>>("sections");   // empty: all in the first
        QTest::addColumn<quint32>("pageBlocks");
        QTest::newRow("one page") << QVector<quint64>{0, 10, 20} << QVector<int>() << 4u;
        QTest::newRow("last page full") << QVector<quint64>{0, 10, 20, 30, 40, 50, 60, 70, 80} << QVector<int>() << 3u;
        QTest::newRow("last page short") << QVector<quint64>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90} << QVector<int>()
                                         << 3u;
        QTest::newRow("a block a page") << QVector<quint64>{0, 10, 20} << QVector<int>() << 1u;
        QTest::newRow("short list, kept whole") << QVector<quint64>{0, 10, 20, 30} << QVector<int>() << 16u;
        QTest::newRow("equal starts across pages") << QVector<quint64>{0, 10, 10, 10, 10, 20, 30} << QVector<int>()
                                                   << 3u;
        QTest::newRow("all starts equal") << QVector<quint64>{5, 5, 5, 5, 5} << QVector<int>() << 2u;
        QTest::newRow("out of order") << QVector<quint64>{0, 30, 10, 20, 40} << QVector<int>() << 2u;
        QTest::newRow("two records") << QVector<quint64>{0, 20, 10, 30, 30} << QVector<int>{0, 0, 1, 1, 0} << 2u;
    }

    void listsInTheFileAnswerAsListsInMemory()
    {
        QFETCH(QVector<quint64>, starts);
        QFETCH(QVector<int>, sections);
        QFETCH(quint32, pageBlocks);
        SdfTest::Database db;
        SdfTest::Signal clk;
        clk.id = 1;
        clk.name = "clk";
        db.AddSignal(clk);
        quint64 last = 0;
        for (int i = 0; i < starts.size(); ++i) {
            SdfTest::Block block;
            block.id = 1;
            block.start = starts[i];
            SdfTest::Entry entry;
            entry.sample = starts[i];
            entry.first = SdfTest::Value(1, char(i & 1));
            block.entries = {entry};
            block.section = sections.isEmpty() ? 0 : sections[i];
            db.sectionCount = qMax(db.sectionCount, block.section + 1);
            db.blocks.append(block);
            last = qMax(last, starts[i]);
        }
        db.samples = last + 10;
        QTemporaryDir dir;
        const QString path = dir.filePath("pages.sdf");
        QVERIFY(SdfTest::WriteFile(path, db.Build()));

        // The same blocks in memory, in the order the records are read.
        FileIndex memory;
        for (int section = 0; section < db.sectionCount; ++section) {
            for (const SdfTest::Block &block : db.blocks) {
                if (block.section == section)
                    memory.GetOrCreateList(1, 0)->emplace_back(block.offset, block.start, 1);
            }
        }
        memory.SortLists();
        memory.SetSampleCount(db.samples);

        SignalTable table;
        FileIndex index;
        index.SetPageBlocks(pageBlocks);
        SamplesInfo info;
        FileReader reader(&table, &index, &info);
        SdfFileLocal file(path);
        QCOMPARE(reader.Open(&file), 0);
        SignalTable otherTable;
        FileIndex other;
        SamplesInfo otherInfo;
        FileReader otherReader(&otherTable, &other, &otherInfo);
        SdfFileLocal otherFile(path);
        QCOMPARE(otherReader.Open(&otherFile, index.Share()), 0);
        QVERIFY(other.IsAdopted());

        const qint64 n = qint64(starts.size());
        for (FileIndex *read : {&index, &other}) {
            QCOMPARE(read->ListSize(1, 0), n);
            QCOMPARE(read->BlockCount(), n);
            QVector<quint64> samples;
            for (quint64 sample = 0; sample <= last + 2; ++sample)
                samples.append(sample);
            samples.append(~quint64(0));
            for (quint64 sample : samples) {
                const SignalValueRequest r = SdfTest::Request(1, sample);
                const BlockIndexEntry *expected = memory.FindBlock(&r);
                const BlockIndexEntry *found = read->FindBlock(&r);
                QVERIFY(expected && found);
                QCOMPARE(found->GetOffset(), expected->GetOffset());
                QCOMPARE(read->Search(1, 0, sample), memory.Search(1, 0, sample));
            }
            for (qint64 i = 0; i < n; ++i) {
                BlockIndexEntry expected;
                BlockIndexEntry found;
                QVERIFY(memory.GetBlock(1, 0, quint64(i), &expected));
                QVERIFY(read->GetBlock(1, 0, quint64(i), &found));
                QCOMPARE(found.GetOffset(), expected.GetOffset());
                QCOMPARE(found.GetStartSample(), expected.GetStartSample());
                QCOMPARE(found.GetByteSpan(), expected.GetByteSpan());
                QCOMPARE(found.GetSampleSpan(), expected.GetSampleSpan());
            }
            // From the first block to the last and back.
            const SignalValueRequest first = SdfTest::Request(1, 0);
            QCOMPARE(read->FindBlock(&first)->GetOffset(), memory.FindBlock(&first)->GetOffset());
            for (qint64 i = 1; i < n; ++i)
                QCOMPARE(read->NextBlock()->GetOffset(), memory.NextBlock()->GetOffset());
            QVERIFY(!read->NextBlock());
            for (qint64 i = 1; i < n; ++i)
                QCOMPARE(read->PreviousBlock()->GetOffset(), memory.PreviousBlock()->GetOffset());
            QVERIFY(!read->PreviousBlock());
        }
        QCOMPARE(reader.GetBuffer()->Cache().ChunkCount(), 0);
        QCOMPARE(otherReader.GetBuffer()->Cache().ChunkCount(), 0);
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
