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

} // namespace

class TestStoreAndFold : public QObject
{
    Q_OBJECT
private slots:
    void openBlocksStoreEveryEntryTaken_data();
    void openBlocksStoreEveryEntryTaken();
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

QTEST_GUILESS_MAIN(TestStoreAndFold)
#include "tst_StoreAndFold.moc"
