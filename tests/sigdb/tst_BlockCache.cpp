// Block decoding, the block cache with its cursor and eviction, and the value objects.

#include "foundation/files/VelFileLocal.h"
#include "sigdb/read/BlockCache.h"
#include "sigdb/read/BlockDecoderSet.h"
#include "sigdb/read/BlockLoadRequest.h"
#include "sigdb/read/BlockStorage.h"
#include "sigdb/read/DecodedBlock.h"
#include "sigdb/read/FileBuffer.h"
#include "sigdb/read/SignalTable.h"
#include "sigdb/read/SignalValueFoldedBit.h"
#include "sigdb/read/SignalValueFoldedBus.h"
#include "sigdb/read/SignalValueRaw.h"
#include "sigdb/read/SignalValueRequest.h"

#include "SdfTestFile.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

using SdfTest::Request;

SignalDefinition *Def(quint32 id, quint32 width)
{
    auto *d = new SignalDefinition;
    d->SetId(id);
    d->SetFlags(width == 1 ? 1 : 2);
    d->SetWidthInBits(width);
    return d;
}

} // namespace

class tst_BlockCache : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    BlockDecoderSet m_decoders;

    // Opens a file holding the given bytes; the buffer is set up as for block loads.
    struct Opened
    {
        VelFileLocal file;
        std::unique_ptr<FileBuffer> buffer;
    };

    std::unique_ptr<Opened> Open(const QByteArray &bytes)
    {
        static int n = 0;
        const QString path = m_dir.filePath(QStringLiteral("blocks-%1.bin").arg(++n));
        if (!SdfTest::WriteFile(path, bytes))
            return nullptr;
        std::unique_ptr<Opened> o(new Opened);
        o->file.setFileName(path);
        if (!o->file.open(QIODevice::ReadOnly))
            return nullptr;
        o->buffer.reset(new FileBuffer(&o->file));
        o->buffer->SetWindowSize(0x10000);
        o->buffer->SetRefillThreshold(1024);
        return o;
    }

    // One block of 4096 entries of a 64-bit bus: 64 KiB once decoded.
    static QByteArray Block64()
    {
        QByteArray bytes;
        for (int i = 0; i < 4096; ++i)
            bytes += SdfTest::Compact(quint64(i), 8) + QByteArray(8, char(i));
        return bytes;
    }

    bool Load(BlockCache &cache, FileBuffer *buffer, quint32 id, quint32 level, quint32 width,
              qint64 offset, quint64 start, quint32 count)
    {
        if (buffer->Seek(offset) != 0)
            return false;
        BlockLoadRequest r;
        r.signalId = id;
        r.level = level;
        r.startSample = start;
        r.buffer = buffer;
        r.count = count;
        r.decoder = m_decoders.Select(level, width);
        return cache.AddBlock(&r);
    }

private slots:
    void valueSizes_data()
    {
        QTest::addColumn<quint32>("level");
        QTest::addColumn<quint32>("width");
        QTest::addColumn<int>("size");
        QTest::newRow("raw 12-bit") << 0u << 12u << 2;
        QTest::newRow("raw bit") << 0u << 1u << 1;
        QTest::newRow("folded 12-bit bus") << 1u << 12u << 8;
        QTest::newRow("folded bit") << 3u << 1u << 1;
        QTest::newRow("raw 2000-bit") << 0u << 2000u << 250;
        QTest::newRow("folded 600-bit bus") << 2u << 600u << 300;
    }

    void valueSizes()
    {
        QFETCH(quint32, level);
        QFETCH(quint32, width);
        QFETCH(int, size);
        QCOMPARE(int(m_decoders.Select(level, width)->ValueSize(width)), size);
    }

    void decodesAndStepsThroughABlock()
    {
        // A raw 12-bit block at sample 1000 with offsets 0, 5, 9.
        QByteArray bytes("\x10\xBC\x0A\x15\x01\x02\x19\x03\x04", 9);
        auto o = Open(bytes);
        QVERIFY(o);
        SignalTable table;
        table.Add(Def(7, 12));
        BlockCache cache(&table);
        QVERIFY(Load(cache, o->buffer.get(), 7, 0, 12, 0, 1000, 3));

        struct Case
        {
            quint64 sample;
            qint64 found;
        };
        for (const Case &c : {Case{1007, 1005}, Case{1009, 1009}, Case{999, 1000}, Case{1000, 1000}, Case{5000, 1009}}) {
            const SignalValueRequest r = Request(7, c.sample);
            BlockEntry e;
            QVERIFY(cache.FindEntry(&r, &e));
            QCOMPARE(*e.sample, c.found);
        }
        const SignalValueRequest first = Request(7, 1000);
        BlockEntry e;
        QVERIFY(cache.FindEntry(&first, &e));
        QCOMPARE(int(e.value[0]), 0xBC);
        QCOMPARE(int(e.value[1]), 0x0A);
        QCOMPARE(*cache.NextEntry().sample, qint64(1005));
        QCOMPARE(*cache.NextEntry().sample, qint64(1009));
        // Past the last entry, and back to it.
        QVERIFY(cache.NextEntry().IsNull());
        QCOMPARE(*cache.PreviousEntry().sample, qint64(1009));
        QCOMPARE(*cache.PreviousEntry().sample, qint64(1005));
        QCOMPARE(*cache.PreviousEntry().sample, qint64(1000));
        QVERIFY(cache.PreviousEntry().IsNull());
        QCOMPARE(*cache.CurrentEntry().sample, qint64(1000));
    }

    void refusesBlocksCutShort_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<quint32>("count");
        QTest::newRow("value cut off") << QByteArray("\x10\xBC\x0A\x15\x01", 5) << 2u;
        QTest::newRow("offset cut off") << QByteArray("\x10\xBC\x0A\x40\x01", 5) << 2u;
        QTest::newRow("more entries than bytes") << QByteArray("\x10\xBC\x0A", 3) << 1000u;
    }

    void refusesBlocksCutShort()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(quint32, count);
        auto o = Open(bytes);
        QVERIFY(o);
        SignalTable table;
        table.Add(Def(7, 12));
        BlockCache cache(&table);
        QVERIFY(!Load(cache, o->buffer.get(), 7, 0, 12, 0, 0, count));
        QCOMPARE(cache.TotalBytes(), size_t(0));
    }

    void crossesCachedBlocks()
    {
        // Two bit blocks: samples 0, 3 and 10, 12.
        QByteArray bytes("\x10\x01\x13\x00\x10\x01\x12\x00", 8);
        auto o = Open(bytes);
        QVERIFY(o);
        SignalTable table;
        table.Add(Def(1, 1));
        BlockCache cache(&table);
        QVERIFY(Load(cache, o->buffer.get(), 1, 0, 1, 0, 0, 2));
        QVERIFY(Load(cache, o->buffer.get(), 1, 0, 1, 4, 10, 2));
        const SignalValueRequest r = Request(1, 3);
        BlockEntry e;
        QVERIFY(cache.FindEntry(&r, &e));
        QVERIFY(cache.NextEntry().IsNull());
        QVERIFY(cache.MoveToNextBlock());
        QCOMPARE(*cache.FirstEntry().sample, qint64(10));
        QVERIFY(!cache.MoveToNextBlock());
        QVERIFY(cache.MoveToPreviousBlock());
        // The earlier block's cursor is where it was left: past its last entry.
        QCOMPARE(*cache.PreviousEntry().sample, qint64(3));
        QVERIFY(!cache.MoveToPreviousBlock());
    }

    void keepHoldsEverythingAndTrimSparesCurrentBlocks()
    {
        // One block of 4096 entries of a 64-bit bus decodes to 64 KiB; it is loaded under many starts.
        auto o = Open(Block64());
        QVERIFY(o);
        SignalTable table;
        table.Add(Def(1, 64));
        table.Add(Def(2, 64));
        BlockCache cache(&table);
        const size_t blockBytes = 4096 * 16;
        cache.SetKeep(true);
        // Signal 2 has one block, made current by a search; signal 1 gets 299.
        QVERIFY(Load(cache, o->buffer.get(), 2, 0, 64, 0, 0, 4096));
        const SignalValueRequest two = Request(2, 5);
        BlockEntry e;
        QVERIFY(cache.FindEntry(&two, &e));
        for (quint64 b = 0; b < 299; ++b)
            QVERIFY(Load(cache, o->buffer.get(), 1, 0, 64, 0, b * 10000, 4096));
        const SignalValueRequest one = Request(1, 10000 * 150);
        QVERIFY(cache.FindEntry(&one, &e));
        QCOMPARE(cache.TotalBytes(), 300 * blockBytes);
        // Clearing keep trims at once, oldest loads first, but not the current blocks.
        bool keep = false;
        cache.SetKeep(keep);
        QVERIFY(cache.TotalBytes() < BlockCache::kTrimTo);
        QVERIFY(cache.TotalBytes() >= BlockCache::kTrimTo - blockBytes);
        QVERIFY(cache.FindEntry(&two, &e)); // the oldest load, but current
        QCOMPARE(*e.sample, qint64(5));
        BlockLoadRequest probe;
        probe.signalId = 1;
        probe.startSample = 0;
        QVERIFY(!cache.HasBlock(&probe));
        probe.startSample = 298 * 10000;
        QVERIFY(cache.HasBlock(&probe));
        probe.startSample = 150 * 10000;
        QVERIFY(cache.HasBlock(&probe));
    }

    void withoutKeepTheSizeIsCheckedEvery129thLoad()
    {
        auto o = Open(Block64());
        QVERIFY(o);
        SignalTable table;
        table.Add(Def(1, 64));
        BlockCache cache(&table);
        const size_t blockBytes = 4096 * 16;
        size_t largest = 0;
        for (quint64 b = 0; b < 400; ++b) {
            QVERIFY(Load(cache, o->buffer.get(), 1, 0, 64, 0, b * 10000, 4096));
            largest = qMax(largest, cache.TotalBytes());
        }
        QVERIFY(largest <= BlockCache::kTrimAbove + 129 * blockBytes);
        QVERIFY(cache.TotalBytes() < 400 * blockBytes);
    }

    void ownBudgetIsCheckedAtEveryLoad_data()
    {
        QTest::addColumn<int>("budgetBlocks");
        QTest::newRow("4 blocks") << 4;
        QTest::newRow("16 blocks") << 16;
        QTest::newRow("40 blocks") << 40;
    }

    void ownBudgetIsCheckedAtEveryLoad()
    {
        // 64-KiB blocks of one signal: the cache never holds more than its budget and the block just
        // loaded, evicts the oldest first, keeps the newest, and is not emptied below 15/16 of it.
        QFETCH(int, budgetBlocks);
        auto o = Open(Block64());
        QVERIFY(o);
        SignalTable table;
        table.Add(Def(1, 64));
        BlockCache cache(&table);
        const size_t blockBytes = 4096 * 16;
        const size_t budget = size_t(budgetBlocks) * blockBytes + blockBytes / 2;
        cache.SetBudget(budget);
        size_t largest = 0;
        for (quint64 b = 0; b < 200; ++b) {
            QVERIFY(Load(cache, o->buffer.get(), 1, 0, 64, 0, b * 10000, 4096));
            largest = qMax(largest, cache.TotalBytes());
        }
        QVERIFY(largest <= budget + blockBytes);
        QVERIFY(cache.TotalBytes() >= budget - budget / 16 - blockBytes);
        BlockLoadRequest probe;
        probe.signalId = 1;
        probe.startSample = 199 * 10000;
        QVERIFY(cache.HasBlock(&probe));
        probe.startSample = (199 - quint64(budgetBlocks) + 1) * 10000;
        QVERIFY(cache.HasBlock(&probe));
        probe.startSample = (199 - quint64(budgetBlocks) - 1) * 10000;
        QVERIFY(!cache.HasBlock(&probe));

        // Kept, it holds everything; a smaller budget given later trims at once once no longer kept.
        cache.SetKeep(true);
        for (quint64 b = 200; b < 260; ++b)
            QVERIFY(Load(cache, o->buffer.get(), 1, 0, 64, 0, b * 10000, 4096));
        QVERIFY(cache.TotalBytes() >= 60 * blockBytes);
        cache.SetBudget(2 * blockBytes);
        QVERIFY(cache.TotalBytes() >= 60 * blockBytes);
        cache.SetKeep(false);
        QVERIFY(cache.TotalBytes() <= 2 * blockBytes);
        probe.startSample = 259 * 10000;
        QVERIFY(cache.HasBlock(&probe));
    }

    void evictsTheLeastRecentlyUsedOnceNoPositionHoldsThem()
    {
        // Four 64-KiB blocks of one signal fit the budget; block 0, loaded first but searched
        // since, outlives block 1 when two more come. A search pins nothing once the positions
        // are forgotten.
        auto o = Open(Block64());
        QVERIFY(o);
        SignalTable table;
        table.Add(Def(1, 64));
        table.Add(Def(2, 64));
        BlockCache cache(&table);
        const size_t blockBytes = 4096 * 16;
        cache.SetBudget(4 * blockBytes + blockBytes / 2);
        for (quint64 b = 0; b < 4; ++b)
            QVERIFY(Load(cache, o->buffer.get(), 1, 0, 64, 0, b * 10000, 4096));
        const SignalValueRequest early = Request(1, 5);
        BlockEntry e;
        QVERIFY(cache.FindEntry(&early, &e));
        cache.ForgetPositions();
        QVERIFY(cache.CurrentEntry().IsNull());
        for (quint64 b = 4; b < 6; ++b)
            QVERIFY(Load(cache, o->buffer.get(), 1, 0, 64, 0, b * 10000, 4096));
        BlockLoadRequest probe;
        probe.signalId = 1;
        for (const auto &c : {std::make_pair(0, true), std::make_pair(1, false), std::make_pair(2, true),
                              std::make_pair(5, true)}) {
            probe.startSample = quint64(c.first) * 10000;
            QVERIFY2(cache.HasBlock(&probe) == c.second, qPrintable(QString::number(c.first)));
        }

        // Nothing held: a smaller budget empties the cache.
        cache.SetBudget(blockBytes);
        QCOMPARE(cache.TotalBytes(), size_t(0));
        // One block per signal searched: without forgetting, each one stays held past the budget.
        QVERIFY(Load(cache, o->buffer.get(), 1, 0, 64, 0, 0, 4096));
        QVERIFY(cache.FindEntry(&early, &e));
        QVERIFY(Load(cache, o->buffer.get(), 2, 0, 64, 0, 0, 4096));
        const SignalValueRequest two = Request(2, 5);
        QVERIFY(cache.FindEntry(&two, &e));
        QVERIFY(Load(cache, o->buffer.get(), 2, 0, 64, 0, 10000, 4096));
        QCOMPARE(cache.TotalBytes(), 3 * blockBytes);
        cache.ForgetPositions();
        QVERIFY(Load(cache, o->buffer.get(), 2, 0, 64, 0, 20000, 4096));
        QCOMPARE(cache.TotalBytes(), blockBytes);
    }

    void storageKeepsGivenBackChunksWithinItsLimit_data()
    {
        // Steps on a storage with a limit of 4 chunks: "t" takes a chunk, "g<n>" gives back the
        // chunk of the n-th take, "l<chunks>" sets the limit. A take expects the chunk of an
        // earlier take ("=n") or a new one ("new"); after every step the chunks in use and spare.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expect");
        QTest::addColumn<QList<int>>("inUse");
        QTest::addColumn<QList<int>>("spare");
        QTest::newRow("given back, taken again")
            << QStringList{"t", "t", "g0", "g1", "t", "t"} << QStringList{"new", "new", "", "", "=1", "=0"}
            << QList<int>{1, 2, 1, 0, 1, 2} << QList<int>{0, 0, 1, 2, 1, 0};
        QTest::newRow("spares beyond the limit go")
            << QStringList{"t", "t", "t", "g0", "g1", "t", "t", "t", "t", "g2"}
            << QStringList{"new", "new", "new", "", "", "=1", "=0", "new", "new", ""}
            << QList<int>{1, 2, 3, 2, 1, 2, 3, 4, 5, 4} << QList<int>{0, 0, 0, 1, 2, 1, 0, 0, 0, 0};
        QTest::newRow("a lower limit lets spares go at once")
            << QStringList{"t", "t", "t", "g0", "g1", "g2", "l1", "l0"} << QStringList{"new", "new", "new", "", "", "", "", ""}
            << QList<int>{1, 2, 3, 2, 1, 0, 0, 0} << QList<int>{0, 0, 0, 1, 2, 3, 1, 0};
    }

    void storageKeepsGivenBackChunksWithinItsLimit()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expect);
        QFETCH(QList<int>, inUse);
        QFETCH(QList<int>, spare);
        BlockStorage storage(4 * BlockStorage::kChunkBytes);
        std::vector<uchar *> taken;
        std::vector<bool> given;
        for (int i = 0; i < steps.size(); ++i) {
            const QString step = steps[i];
            const int n = step.mid(1).toInt();
            if (step == QLatin1String("t")) {
                uchar *chunk = storage.Take();
                QVERIFY(chunk);
                // Every byte of it can be written (those of a spare too).
                std::memset(chunk, 0x5A, BlockStorage::kChunkBytes);
                if (expect[i] == QLatin1String("new")) {
                    for (size_t j = 0; j < taken.size(); ++j)
                        QVERIFY2(!given[j] || taken[j] != chunk || storage.SpareBytes() == 0, qPrintable(step));
                } else {
                    QCOMPARE(chunk, taken[size_t(expect[i].mid(1).toInt())]);
                }
                taken.push_back(chunk);
                given.push_back(false);
            } else if (step.startsWith('l')) {
                storage.SetLimit(size_t(n) * BlockStorage::kChunkBytes);
            } else {
                storage.Give(taken[size_t(n)]);
                given[size_t(n)] = true;
            }
            QVERIFY2(storage.InUseBytes() == size_t(inUse[i]) * BlockStorage::kChunkBytes, qPrintable(step));
            QVERIFY2(storage.SpareBytes() == size_t(spare[i]) * BlockStorage::kChunkBytes, qPrintable(step));
        }
        for (size_t j = 0; j < taken.size(); ++j) {
            if (!given[j])
                storage.Give(taken[j]);
        }
        QCOMPARE(storage.InUseBytes(), size_t(0));
    }

    void blockInChunksIsSearchedAndSteppedAcrossThem_data()
    {
        // 5000 entries of a 12-bit value (10 bytes an entry): 1638 to a chunk, 4 chunks. Entry i
        // is at sample 2i and holds i, but for entry 1638 (the first of the second chunk), which
        // repeats the sample of the last of the first. Located sample -> entry.
        QTest::addColumn<qint64>("sample");
        QTest::addColumn<int>("entry");
        QTest::newRow("before all") << qint64(-5) << 0;
        QTest::newRow("first") << qint64(0) << 0;
        QTest::newRow("between") << qint64(1) << 0;
        QTest::newRow("last of a chunk") << qint64(2 * 1637) << 1637;
        QTest::newRow("after the repeat") << qint64(2 * 1637 + 1) << 1638;
        QTest::newRow("next after the repeat") << qint64(2 * 1639) << 1639;
        QTest::newRow("first of a chunk") << qint64(2 * 3276) << 3276;
        QTest::newRow("just before a chunk") << qint64(2 * 3276 - 1) << 3275;
        QTest::newRow("last") << qint64(2 * 4999) << 4999;
        QTest::newRow("after all") << qint64(2 * 4999 + 7) << 4999;
    }

    void blockInChunksIsSearchedAndSteppedAcrossThem()
    {
        QFETCH(qint64, sample);
        QFETCH(int, entry);
        BlockStorage storage(size_t(1) << 20);
        std::unique_ptr<DecodedBlock> block(DecodedBlock::Create(2, 5000, &storage));
        QVERIFY(block);
        QCOMPARE(block->ByteSize(), 4 * BlockStorage::kChunkBytes);
        QCOMPARE(storage.InUseBytes(), block->ByteSize());
        for (int i = 0; i < 5000; ++i) {
            const quint16 value = quint16(i);
            QVERIFY(block->Append(i == 1638 ? 2 * 1637 : 2 * qint64(i), reinterpret_cast<const uchar *>(&value)));
        }
        const quint16 over = 0;
        QVERIFY(!block->Append(10000, reinterpret_cast<const uchar *>(&over)));
        const auto index = [](const BlockEntry &e) {
            quint16 v = 0;
            std::memcpy(&v, e.value, 2);
            return int(v);
        };
        BlockEntry e = block->Locate(sample);
        QVERIFY(!e.IsNull());
        QCOMPARE(index(e), entry);
        QCOMPARE(*e.sample, entry == 1638 ? 2 * 1637 : 2 * qint64(entry));
        // One step back and on again, over chunk borders too.
        if (entry > 0) {
            QCOMPARE(index(block->Previous()), entry - 1);
            QCOMPARE(index(block->Next()), entry);
        }
        // The run from here ends with its chunk (or the block).
        const BlockRun run = block->TakeRest();
        const int end = qMin(5000, (entry / 1638 + 1) * 1638);
        QCOMPARE(int(run.count), end - entry);
        quint16 last = 0;
        std::memcpy(&last, run.values + size_t(run.count - 1) * run.valueSize, 2);
        QCOMPARE(int(last), end - 1);
        QCOMPARE(run.samples[run.count - 1], end - 1 == 1638 ? 2 * 1637 : 2 * qint64(end - 1));
        const BlockEntry next = block->Next();
        QCOMPARE(next.IsNull(), end == 5000);
        if (!next.IsNull())
            QCOMPARE(index(next), end);
        // Its chunks go back to the storage with it.
        block.reset();
        QCOMPARE(storage.InUseBytes(), size_t(0));
        QCOMPARE(storage.SpareBytes(), 4 * BlockStorage::kChunkBytes);
    }

    void blocksLiveInTheCachesStorage()
    {
        // 64-KiB blocks under a budget of 6.5 blocks: what is in use is what the cache counts, and
        // what the storage holds besides never takes it beyond a quarter more than the budget;
        // blocks decoded into the pages of evicted ones read right.
        auto o = Open(Block64());
        QVERIFY(o);
        SignalTable table;
        table.Add(Def(1, 64));
        table.Add(Def(2, 1));
        BlockCache cache(&table);
        const size_t blockBytes = 4096 * 16;
        const size_t budget = 6 * blockBytes + blockBytes / 2;
        cache.SetBudget(budget);
        for (quint64 b = 0; b < 100; ++b) {
            QVERIFY(Load(cache, o->buffer.get(), 1, 0, 64, 0, b * 10000, 4096));
            const BlockStorage &storage = cache.Storage();
            QCOMPARE(storage.InUseBytes(), cache.TotalBytes());
            QVERIFY(storage.InUseBytes() + storage.SpareBytes() <= budget + budget / 4);
            const SignalValueRequest request = Request(1, b * 10000 + 77);
            BlockEntry e;
            QVERIFY(cache.FindEntry(&request, &e));
            QCOMPARE(*e.sample, qint64(b * 10000 + 77));
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(e.value), 8), QByteArray(8, char(77)));
            cache.ForgetPositions();
        }
        // A batch held with keep goes beyond the budget; once it is trimmed, the pages it leaves
        // (up to the quarter) are what the next blocks take.
        const size_t before = cache.Storage().InUseBytes();
        cache.SetKeep(true);
        for (quint64 b = 100; b < 110; ++b)
            QVERIFY(Load(cache, o->buffer.get(), 1, 0, 64, 0, b * 10000, 4096));
        QCOMPARE(cache.Storage().InUseBytes(), before + 10 * blockBytes);
        cache.SetKeep(false);
        // 6 blocks stay cached, 2 spare: as many blocks as a quarter more than the budget holds.
        const size_t spare = cache.Storage().SpareBytes();
        QCOMPARE(cache.Storage().InUseBytes(), 6 * blockBytes);
        QCOMPARE(spare, 2 * blockBytes);
        QVERIFY(Load(cache, o->buffer.get(), 1, 0, 64, 0, 110 * 10000, 4096));
        QCOMPARE(cache.Storage().SpareBytes(), spare - blockBytes);
        // A short block of a bit (9 bytes an entry) takes a piece of its own, counted as it is.
        QVERIFY(Load(cache, o->buffer.get(), 2, 0, 1, 0, 0, 100));
        QCOMPARE(cache.TotalBytes() - cache.Storage().InUseBytes(), size_t(100 * 9));
    }

    void valueParts_data()
    {
        QTest::addColumn<int>("kind"); // 0 raw, 1 folded bus, 2 folded bit
        QTest::addColumn<quint32>("width");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<quint32>("selector");
        QTest::addColumn<quint32>("radix");
        QTest::addColumn<QString>("text");

        QTest::newRow("hex of 12 bits") << 0 << 12u << QByteArray("\xBC\x0A", 2) << 0u << 2u << "ABC";
        QTest::newRow("binary of 3 bits") << 0 << 3u << QByteArray("\x05", 1) << 1u << 1u << "101";
        QTest::newRow("radix 0") << 0 << 3u << QByteArray("\x05", 1) << 0u << 0u << "";
        QTest::newRow("radix 6") << 0 << 3u << QByteArray("\x05", 1) << 0u << 6u << "";
        QTest::newRow("unsigned") << 0 << 8u << QByteArray("\xFF", 1) << 7u << 3u << "255";
        QTest::newRow("two's complement") << 0 << 8u << QByteArray("\xFF", 1) << 0u << 4u << "-1";
        QTest::newRow("sign and magnitude") << 0 << 8u << QByteArray("\xFF", 1) << 0u << 5u << "-127";
        QTest::newRow("hex keeps leading zeros") << 0 << 16u << QByteArray("\x0F\x00", 2) << 0u << 2u << "000F";
        QTest::newRow("hex of 5 bits") << 0 << 5u << QByteArray("\x1F", 1) << 0u << 2u << "1F";
        QTest::newRow("wide unsigned") << 0 << 72u << QByteArray("\x00\x00\x00\x00\x00\x00\x00\x00\x01", 9) << 0u << 3u
                                       << "18446744073709551616";

        const QByteArray planes("\x02\x01\x00\x02\xFF\x00\x00\x02", 8); // first 0x0102 last 0x0200 min 0x00FF max 0x0200
        QTest::newRow("bus first") << 1 << 16u << planes << 1u << 2u << "0102";
        QTest::newRow("bus last") << 1 << 16u << planes << 0u << 2u << "0200";
        QTest::newRow("bus last again") << 1 << 16u << planes << 2u << 2u << "0200";
        QTest::newRow("bus minimum") << 1 << 16u << planes << 4u << 2u << "00FF";
        QTest::newRow("bus maximum") << 1 << 16u << planes << 5u << 2u << "0200";
        QTest::newRow("bus beyond") << 1 << 16u << planes << 6u << 2u << "";
        QTest::newRow("bus changed") << 1 << 8u << QByteArray("\x01\x01\x01\x02", 4) << 3u << 3u << "1";
        QTest::newRow("bus unchanged") << 1 << 8u << QByteArray("\x01\x01\x01\x01", 4) << 3u << 3u << "0";
        // The change flag is one byte: no text for a bus whose value is wider.
        QTest::newRow("wide bus changed flag") << 1 << 16u << planes << 3u << 2u << "";

        QTest::newRow("bit first") << 2 << 1u << QByteArray("\x05", 1) << 1u << 1u << "1";
        QTest::newRow("bit last") << 2 << 1u << QByteArray("\x05", 1) << 0u << 1u << "0";
        QTest::newRow("bit transition") << 2 << 1u << QByteArray("\x05", 1) << 3u << 1u << "1";
        QTest::newRow("bit minimum") << 2 << 1u << QByteArray("\x05", 1) << 4u << 1u << "";
    }

    void valueParts()
    {
        QFETCH(int, kind);
        QFETCH(quint32, width);
        QFETCH(QByteArray, stored);
        QFETCH(quint32, selector);
        QFETCH(quint32, radix);
        QFETCH(QString, text);
        std::unique_ptr<SignalDefinition> definition(Def(1, width));
        std::unique_ptr<SignalValue> value;
        if (kind == 0)
            value.reset(new SignalValueRaw(definition.get()));
        else if (kind == 1)
            value.reset(new SignalValueFoldedBus(definition.get()));
        else
            value.reset(new SignalValueFoldedBit(definition.get()));
        QCOMPARE(value->GetSample(), qint64(-1));
        QVERIFY(value->GetText(selector, radix).isEmpty());
        const qint64 sample = 42;
        BlockEntry entry;
        entry.sample = &sample;
        entry.value = reinterpret_cast<const uchar *>(stored.constData());
        value->SetPosition(entry);
        QCOMPARE(value->GetSample(), qint64(42));
        QCOMPARE(value->GetText(selector, radix), text);
    }
};

QTEST_GUILESS_MAIN(tst_BlockCache)
#include "tst_BlockCache.moc"
