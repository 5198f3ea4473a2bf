#include "sigdb/encode/BlockEncoder.h"
#include "sigdb/encode/FoldLevel.h"
#include "sigdb/encode/PipelineStatus.h"
#include "sigdb/encode/SignalList.h"
#include "sigdb/encode/SpareStorage.h"
#include "sigdb/encode/StoreAndFold.h"
#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/write/BlockRecord.h"
#include "sigdb/write/BlockWriter.h"

#include <QtTest>

#include <memory>
#include <random>
#include <vector>

namespace {

// Keeps a copy of every level-0 block written.
class LevelZeroBlocks : public BlockWriter
{
public:
    struct Block
    {
        quint64 startSample;
        quint32 entries;
        std::vector<quint8> bytes;
    };
    std::vector<Block> blocks;

    int WriteBlock(BlockRecord& block) override
    {
        if (block.foldingLevel == 0)
            blocks.push_back({block.startSample, block.nrOfEntries,
                              std::vector<quint8>(block.bytes, block.bytes + block.length)});
        return 0;
    }
};

// Keeps every block written, of every level, in the order written.
class AllBlocks : public BlockWriter
{
public:
    QStringList blocks;  // level, start, entries and bytes of each

    int WriteBlock(BlockRecord& block) override
    {
        const QByteArray bytes(reinterpret_cast<const char*>(block.bytes), int(block.length));
        blocks << QStringLiteral("level %1 start %2 entries %3 %4")
                      .arg(block.foldingLevel)
                      .arg(block.startSample)
                      .arg(block.nrOfEntries)
                      .arg(QString::fromLatin1(bytes.toHex()));
        return 0;
    }
};

// A one-bit signal's value in each row.
std::vector<quint8> BitRows(const QString& pattern, int count)
{
    std::vector<quint8> values(size_t(count), 0);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    quint8 value = 1;
    for (int r = 0; r < count; ++r) {
        double flip = 0;
        if (pattern == QLatin1String("every row"))
            flip = 1;
        else if (pattern == QLatin1String("sparse"))
            flip = 0.02;
        else if (pattern == QLatin1String("bursts"))
            flip = (r >= 1000 && r < 3000) || (r >= 40000 && r < 41000) ? 1 : 0.001;
        else if (pattern == QLatin1String("every 8 rows"))
            flip = r % 8 == 0 ? 1 : 0;
        else if (pattern == QLatin1String("every row, then far apart"))
            flip = r < 40000 || r % 5000 == 0 ? 1 : 0;
        if (r > 0 && chance(random) < flip)
            value ^= 1;
        values[size_t(r)] = value;
    }
    return values;
}

} // namespace

class TestStoreAndFold : public QObject
{
    Q_OBJECT
private slots:
    void openBlocksStoreEveryEntryTaken_data();
    void openBlocksStoreEveryEntryTaken();
    void bitsStoreWhatTheirListWould_data();
    void bitsStoreWhatTheirListWould();
};

void TestStoreAndFold::openBlocksStoreEveryEntryTaken_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("distance");
    QTest::addColumn<QList<int>>("takes");  // entries per take
    QTest::addColumn<int>("takenBack");     // the take that is taken back and taken again (-1: none)

    // A sparse signal's block stays packed until it is written; a dense one's is stored once it
    // may outgrow the storage kept between blocks, which a take taken back may have crossed.
    QTest::newRow("sparse bits") << 1 << 97 << QList<int>{200, 300, 250} << -1;
    QTest::newRow("sparse bus, a take taken back") << 12 << 50 << QList<int>{100, 100, 100} << 1;
    QTest::newRow("dense bits, stored at once") << 1 << 1 << QList<int>{20000, 5000} << -1;
    QTest::newRow("dense bits, stored later") << 1 << 1 << QList<int>{1500, 1500, 1500, 1500} << -1;
    QTest::newRow("taken back across the change to stored")
        << 1 << 1 << QList<int>{1500, 1500, 1500, 1500} << 2;
    QTest::newRow("taken back before it") << 1 << 1 << QList<int>{1500, 1500, 1500, 1500} << 1;
    QTest::newRow("dense bus, taken back across it")
        << 16 << 3 << QList<int>{1500, 1500, 1500} << 2;
    QTest::newRow("far apart, taken back") << 8 << 1 << QList<int>{1000, 5000, 100} << 1;
}

void TestStoreAndFold::openBlocksStoreEveryEntryTaken()
{
    QFETCH(int, width);
    QFETCH(int, distance);
    QFETCH(QList<int>, takes);
    QFETCH(int, takenBack);
    EncSignalDefinition definition;
    definition.SetId(1);
    definition.SetWidth(width);

    for (bool spare : {false, true}) {
        const QString where = spare ? QStringLiteral("spare storage") : QStringLiteral("own storage");
        SignalList list(&definition, SignalList::Raw);
        list.Rewind();
        LevelZeroBlocks writer;
        PipelineStatus status;
        SpareStorage spareStorage(1 << 20, nullptr);
        StoreAndFold store(&writer, &list, nullptr, &status);
        if (spare)
            store.SetSpareStorage(&spareStorage);
        // Two blocks of the same takes; every entry differs from the one before it.
        quint64 sample = 5;
        int index = 0;
        std::vector<std::vector<quint8>> expected;
        for (int block = 0; block < 2; ++block) {
            SignalList entries(&definition, SignalList::Raw);
            entries.Rewind();
            for (int t = 0; t < takes.size(); ++t) {
                std::vector<quint8> added;
                for (int i = 0; i < takes[t]; ++i, ++index) {
                    // Every fifth distance a long one.
                    sample += quint64(distance) * (index % 5 == 4 ? 300 : 1);
                    quint8 entry[8 + 8] = {};
                    SignalList::SetPresentSample(entry, sample);
                    for (int b = 0; b < list.PlaneSize(); ++b)
                        entry[8 + b] = width == 1 ? quint8(index & 1) : quint8(index * 7 + b);
                    if (width < 8)
                        entry[8] &= quint8((1u << width) - 1);
                    added.insert(added.end(), entry, entry + list.ElementSize());
                }
                auto add = [&] {
                    for (size_t at = 0; at < added.size(); at += size_t(list.ElementSize())) {
                        std::memcpy(list.Current(), added.data() + at, size_t(list.ElementSize()));
                        list.Append();
                    }
                };
                if (t == takenBack) {
                    StoreAndFold::Mark mark;
                    store.SetMark(&mark);
                    add();
                    store.Take();
                    store.Restore(mark);
                }
                add();
                store.Take();
                for (size_t at = 0; at < added.size(); at += size_t(list.ElementSize())) {
                    std::memcpy(entries.Current(), added.data() + at, size_t(list.ElementSize()));
                    entries.Append();
                }
            }
            std::vector<quint8> stored(size_t(entries.Count()) * size_t(9 + list.PlaneSize()));
            const quint8* first = entries.Entries().Start();
            const quint8* end = BlockEncoder::EncodeRawEntries(
                first, first + qptrdiff(entries.Count() - 1) * list.ElementSize(),
                list.ElementSize(), list.PlaneSize(), SignalList::Sample(first), stored.data());
            stored.resize(size_t(end - stored.data()));
            expected.push_back(stored);
            // A sparse block is held in less than its stored bytes.
            const qint64 open = store.UsedBytes() - store.FirstLevel()->HeldBytes();
            if (distance > 1 && width == 1)
                QVERIFY2(open < qint64(stored.size()), qPrintable(where));
            store.Close();
        }
        QVERIFY(!status.Failed());
        QCOMPARE(writer.blocks.size(), size_t(2));
        for (size_t b = 0; b < 2; ++b) {
            QVERIFY2(writer.blocks[b].bytes == expected[b],
                     qPrintable(QStringLiteral("%1, block %2").arg(where).arg(b)));
            int count = 0;
            for (int t : takes)
                count += t;
            QCOMPARE(writer.blocks[b].entries, quint32(count));
        }
    }
}

void TestStoreAndFold::bitsStoreWhatTheirListWould_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QList<int>>("takes");      // rows per take, repeated; none crosses a batch
    QTest::addColumn<int>("takenBack");         // the take taken back and taken again (-1: none)
    QTest::addColumn<QList<int>>("listTakes");  // takes through the list on both sides

    // A block of a batch in one take, and in takes of every size (within a word, several words,
    // not a whole number of words); the blocks end at the batches' ends.
    QTest::newRow("every row, a batch at once") << "every row" << 140000 << QList<int>{65536} << -1
                                                << QList<int>{};
    QTest::newRow("every row, small takes") << "every row" << 70000
                                            << QList<int>{256, 640, 100, 3000, 1, 63} << -1
                                            << QList<int>{};
    QTest::newRow("every 8 rows") << "every 8 rows" << 80000 << QList<int>{16384, 5000} << -1
                                  << QList<int>{};
    // A sparse block stays open over the batch ends until it holds enough entries.
    QTest::newRow("sparse") << "sparse" << 150000 << QList<int>{4096, 700} << -1 << QList<int>{};
    QTest::newRow("bursts") << "bursts" << 100000 << QList<int>{2048, 777} << -1 << QList<int>{};
    QTest::newRow("constant") << "constant" << 70000 << QList<int>{4096} << -1 << QList<int>{};
    // Level 1 writes a block where the first batch ends; the next batch begins with a repeat of the
    // last value, its first change more than a fold's 64 words later.
    QTest::newRow("every row, then far apart") << "every row, then far apart" << 140000
                                               << QList<int>{65536} << -1 << QList<int>{};
    // Taken back while packed, and across the change to the stored form.
    QTest::newRow("taken back, packed") << "sparse" << 30000 << QList<int>{1000} << 3
                                        << QList<int>{};
    QTest::newRow("taken back, stored since") << "every row" << 30000 << QList<int>{1000} << 5
                                              << QList<int>{};
    // The same signal through its list now and then.
    QTest::newRow("through the list between") << "bursts" << 70000 << QList<int>{500}
                                              << -1 << QList<int>{1, 2, 3, 60, 80};
}

void TestStoreAndFold::bitsStoreWhatTheirListWould()
{
    QFETCH(QString, pattern);
    QFETCH(int, rowCount);
    QFETCH(QList<int>, takes);
    QFETCH(int, takenBack);
    QFETCH(QList<int>, listTakes);
    EncSignalDefinition definition;
    definition.SetId(1);
    definition.SetWidth(1);
    const std::vector<quint8> values = BitRows(pattern, rowCount);
    constexpr int kBatch = 65536;

    QStringList written[2];
    for (int bits = 0; bits < 2; ++bits) {
        SignalList list(&definition, SignalList::Raw);
        list.Rewind();
        AllBlocks writer;
        PipelineStatus status;
        SpareStorage spare(1 << 20, nullptr);
        StoreAndFold store(&writer, &list, nullptr, &status);
        store.SetSpareStorage(&spare);
        int take = 0;
        for (int row = 0; row < rowCount; ++take) {
            const int batchEnd = qMin(rowCount, (row / kBatch + 1) * kBatch);
            const int count = qMin(takes[take % takes.size()], batchEnd - row);
            if (bits && !listTakes.contains(take)) {
                std::vector<quint64> words(size_t((count + 63) / 64), 0);
                for (int r = 0; r < 64 * int(words.size()); ++r)
                    words[size_t(r / 64)] |= quint64(values[size_t(row + qMin(r, count - 1))]) << (r % 64);
                if (take == takenBack) {
                    StoreAndFold::Mark mark;
                    store.SetMark(&mark);
                    store.TakeBits(words.data(), count, quint64(row), quint64(batchEnd));
                    store.Restore(mark);
                }
                store.TakeBits(words.data(), count, quint64(row), quint64(batchEnd));
            } else {
                // As the row splitter fills the list: a row that differs from the list's last
                // entry, or the first one when the list is empty.
                for (int r = row; r < row + count; ++r) {
                    const quint8 value = values[size_t(r)];
                    if (list.Count() > 0 && list.Entries().At(list.Count() - 1)[8] == value)
                        continue;
                    SignalList::SetPresentSample(list.Current(), quint64(r));
                    list.Current()[8] = value;
                    list.Append();
                }
                store.Take(quint64(batchEnd));
            }
            row += count;
            // Blocks end where batches end, once they hold enough entries; at the end in any case.
            if (row == rowCount || (row == batchEnd && store.Pending() >= 1024))
                store.Close();
        }
        store.FlushLevels();
        QVERIFY(!status.Failed());
        written[bits] = writer.blocks;
    }
    QVERIFY(!written[0].isEmpty());
    QCOMPARE(written[1], written[0]);
}

QTEST_GUILESS_MAIN(TestStoreAndFold)
#include "tst_StoreAndFold.moc"
