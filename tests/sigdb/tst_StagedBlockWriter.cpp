#include "SdfWriterTestSupport.h"
#include "support/FailingFile.h"

#include "sigdb/encode/MemoryAccount.h"
#include "sigdb/encode/PipelineStatus.h"
#include "sigdb/encode/SpareStorage.h"
#include "sigdb/encode/StagedBlockWriter.h"
#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/format/SdfFormat.h"
#include "sigdb/write/BlockRecord.h"
#include "sigdb/write/SdfFileWriter.h"
#include "sigdb/write/SignalIndices.h"
#include "sigdb/write/SignalSectionWriter.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr qint64 kBatch = StagedBlockWriter::kCollectBytes;

// Block b of thread t: its thread and number in the first four bytes, then bytes that depend on
// both and on the position, so that a block written over, cut or misplaced shows.
QByteArray Payload(int t, int b, int length)
{
    QByteArray bytes(qMax(length, 4), '\0');
    bytes[0] = char(t);
    bytes[1] = char(b & 0xff);
    bytes[2] = char(b >> 8);
    bytes[3] = char(0xA5);
    for (int i = 4; i < bytes.size(); ++i)
        bytes[i] = char(t * 31 + b * 7 + i);
    return bytes;
}

// Writes of several threads through one staged writer into one file: each thread writes the
// blocks of its own signal (id thread + 1) in order.
struct StagedRun
{
    StagedRun(int threads, std::unique_ptr<QFile> file = std::make_unique<QFile>())
        : writer(std::move(file)), threadCount(threads)
    {
        for (int t = 0; t < threads; ++t)
            list.Add(makeDefinition(t + 1, SdfFormat::kFlagBus, 8, QStringLiteral("s%1").arg(t)));
        writer.SetFileName(dir.filePath(QStringLiteral("staged.sdf")));
        writer.SetSignalDefinitions(&list);
    }

    // Every thread writes the payloads of lengths(t, b) for b < blocks, handing over what it
    // collected every `handEvery` blocks and at its end. With spare storage, blocks of
    // kDirectBytes and more are built in storage taken from it and handed over in it. Returns the
    // blocks refused per thread.
    std::vector<int> Write(StagedBlockWriter& staged, int blocks, int handEvery,
                           int (*lengths)(int, int), SpareStorage* spare = nullptr)
    {
        payloads.assign(size_t(threadCount), {});
        std::vector<int> refused(size_t(threadCount), 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t) {
            for (int b = 0; b < blocks; ++b)
                payloads[size_t(t)].push_back(Payload(t, b, lengths(t, b)));
            threads.emplace_back([&, t] {
                for (int b = 0; b < blocks; ++b) {
                    const QByteArray& payload = payloads[size_t(t)][size_t(b)];
                    BlockRecord r = makeBlock(payload, list.Find(t + 1), quint64(b) * 1000, 1);
                    int result = 0;
                    if (spare && payload.size() >= StagedBlockWriter::kDirectBytes) {
                        // The storage comes back to the spare once written and is taken again
                        // by the next block of any thread, which writes its own bytes over it.
                        qint64 capacity = 0;
                        quint8* storage = spare->Take(payload.size(), &capacity);
                        std::memcpy(storage, payload.constData(), size_t(payload.size()));
                        r.bytes = storage;
                        result = staged.HandOverBlock(r, storage, capacity, spare);
                    } else {
                        result = staged.WriteBlock(r);
                    }
                    if (result != 0)
                        ++refused[size_t(t)];
                    if ((b + 1) % handEvery == 0)
                        staged.WriteCollected();
                }
                staged.WriteCollected();
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        return refused;
    }

    // The blocks from the first one on: each thread's blocks whole, in its order, back to back
    // with the others'. Empty when they are; else what is wrong.
    QString CheckBlocks(const QByteArray& file) const
    {
        std::vector<size_t> next(size_t(threadCount), 0);
        qint64 at = SdfFormat::kHeaderReservedSize;
        const qint64 end = writer.GetWritePosition();
        while (at < end) {
            if (at + 4 > file.size() || file.at(int(at) + 3) != char(0xA5))
                return QStringLiteral("no block starts at %1").arg(at);
            const int t = quint8(file.at(int(at)));
            const int b = quint8(file.at(int(at) + 1)) | quint8(file.at(int(at) + 2)) << 8;
            if (t >= threadCount || size_t(b) != next[size_t(t)])
                return QStringLiteral("block %1 of thread %2 at %3 is out of order").arg(b).arg(t).arg(at);
            const QByteArray& expected = payloads[size_t(t)][size_t(b)];
            if (file.mid(int(at), expected.size()) != expected)
                return QStringLiteral("block %1 of thread %2 is damaged").arg(b).arg(t);
            at += expected.size();
            ++next[size_t(t)];
        }
        for (int t = 0; t < threadCount; ++t) {
            if (next[size_t(t)] != payloads[size_t(t)].size())
                return QStringLiteral("thread %1: %2 blocks of %3 in the file")
                    .arg(t).arg(next[size_t(t)]).arg(payloads[size_t(t)].size());
        }
        return at == end ? QString() : QStringLiteral("the blocks end at %1, not %2").arg(at).arg(end);
    }

    QTemporaryDir dir;
    EncSignalDefinitionList list;
    SdfFileWriter writer;
    PipelineStatus status;
    MemoryAccount account;
    int threadCount;
    std::vector<std::vector<QByteArray>> payloads;
};

int SmallBlocks(int t, int b)
{
    return 1 + (b * 37 + t * 11) % 700;
}

// Mostly small, now and then a dense signal's block, and one larger than a batch.
int MixedBlocks(int t, int b)
{
    if (b == 20 + t)
        return int(kBatch + kBatch / 2);
    return b % 9 == 4 ? 200 * 1024 + t * 999 : SmallBlocks(t, b);
}

int DenseBlocks(int t, int b)
{
    return 300 * 1024 + (t * 7 + b) % 500;
}

} // namespace

class tst_StagedBlockWriter : public QObject
{
    Q_OBJECT

private slots:
    void blocksReachTheFileWholeAndInOrder_data();
    void blocksReachTheFileWholeAndInOrder();
    void blocksHandedOverInTheirStorageKeepTheirPlace_data();
    void blocksHandedOverInTheirStorageKeepTheirPlace();
    void heldBytesStayBoundedWhileTheFileIsStalled();
    void aFailedWriteStopsTheWritingAndIsReported_data();
    void aFailedWriteStopsTheWritingAndIsReported();
};

void tst_StagedBlockWriter::blocksReachTheFileWholeAndInOrder_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("batches");
    QTest::addColumn<int>("handEvery");
    QTest::addColumn<bool>("mixed");
    QTest::newRow("one thread, small blocks") << 1 << 2 << 1000 << false;
    QTest::newRow("four threads, mixed sizes") << 4 << 8 << 7 << true;
    QTest::newRow("eight threads, two batches, mixed sizes") << 8 << 2 << 5 << true;
    QTest::newRow("eight threads handing over every block") << 8 << 16 << 1 << false;
}

// Large blocks handed over in the storage they were built in, between blocks copied into the
// threads' batches: each thread's blocks reach the file whole and in its order, and the storage
// goes back to the spare only once its block is in the file (another thread's block is built in
// it right after).
void tst_StagedBlockWriter::blocksHandedOverInTheirStorageKeepTheirPlace_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("batches");
    QTest::addColumn<bool>("mixed");
    QTest::newRow("eight threads, dense blocks, the file the bottleneck") << 8 << 2 << false;
    QTest::newRow("four threads, small and large blocks") << 4 << 8 << true;
}

void tst_StagedBlockWriter::blocksHandedOverInTheirStorageKeepTheirPlace()
{
    QFETCH(int, threads);
    QFETCH(int, batches);
    QFETCH(bool, mixed);
    const int blocks = 60;
    StagedRun run(threads);
    QCOMPARE(run.writer.Open(false), 0);
    {
        // Room for a few blocks only: most are handed back and taken again.
        SpareStorage spare(3 * kBatch, &run.account);
        StagedBlockWriter staged(&run.writer, &run.status, batches * kBatch, &run.account);
        const std::vector<int> refused =
            run.Write(staged, blocks, 1000, mixed ? MixedBlocks : DenseBlocks, &spare);
        QCOMPARE(refused, std::vector<int>(size_t(threads), 0));
        staged.WaitWritten();
        QVERIFY(!run.status.Failed());
        // Handed-over storage stays within the limit while it waits for the file.
        QVERIFY(run.account.Peak() <= batches * kBatch + 3 * kBatch + threads * 2 * kBatch);
    }
    QCOMPARE(run.account.Held(), qint64(0));
    QCOMPARE(run.writer.Close(), 0);
    const QString problem = run.CheckBlocks(readAll(run.writer.GetFileName()));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void tst_StagedBlockWriter::blocksReachTheFileWholeAndInOrder()
{
    QFETCH(int, threads);
    QFETCH(int, batches);
    QFETCH(int, handEvery);
    QFETCH(bool, mixed);
    const int blocks = 120;
    StagedRun run(threads);
    QCOMPARE(run.writer.Open(false), 0);
    {
        StagedBlockWriter staged(&run.writer, &run.status, batches * kBatch, &run.account);
        const std::vector<int> refused =
            run.Write(staged, blocks, handEvery, mixed ? MixedBlocks : SmallBlocks);
        QCOMPARE(refused, std::vector<int>(size_t(threads), 0));
        staged.WaitWritten();
        QVERIFY(!run.status.Failed());
    }
    // The batches' storage was given back when the staged writer went.
    QCOMPARE(run.account.Held(), qint64(0));
    const auto& table = run.writer.GetSignalSectionWriter()->GetIndexTable();
    for (int id = 1; id <= threads; ++id)
        QCOMPARE(table.value(SignalSectionWriter::IndexKey(0, quint32(id)))->GetNrOfValues(),
                 quint64(3 * blocks));
    QCOMPARE(run.writer.Close(), 0);
    const QString problem = run.CheckBlocks(readAll(run.writer.GetFileName()));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void tst_StagedBlockWriter::heldBytesStayBoundedWhileTheFileIsStalled()
{
    // The file takes nothing until every batch there may be is filled: the threads, with far
    // more to write than that, must wait for the file instead of taking more memory.
    const int threads = 4;
    const qint64 limit = 4 * kBatch;
    StagedRun run(threads);
    std::atomic<int> calls{0};
    run.writer.SetBlockWriteHook([&] {
        if (calls++ == 0) {
            while (run.account.Held() < limit)
                std::this_thread::yield();
        }
    });
    QCOMPARE(run.writer.Open(false), 0);
    {
        StagedBlockWriter staged(&run.writer, &run.status, limit, &run.account);
        const std::vector<int> refused = run.Write(staged, 40, 1000, DenseBlocks);
        QCOMPARE(refused, std::vector<int>(size_t(threads), 0));
        staged.WaitWritten();
    }
    QCOMPARE(run.account.Peak(), limit);
    QCOMPARE(run.account.Held(), qint64(0));
    QCOMPARE(calls.load(), threads * 40);
    QCOMPARE(run.writer.Close(), 0);
    const QString problem = run.CheckBlocks(readAll(run.writer.GetFileName()));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void tst_StagedBlockWriter::aFailedWriteStopsTheWritingAndIsReported_data()
{
    // Write 1 reserves the header; the batches follow.
    QTest::addColumn<int>("failAt");
    QTest::addColumn<bool>("handOver");
    QTest::newRow("the first batch") << 2 << false;
    QTest::newRow("a later batch") << 6 << false;
    QTest::newRow("a block handed over in its storage") << 4 << true;
}

void tst_StagedBlockWriter::aFailedWriteStopsTheWritingAndIsReported()
{
    QFETCH(int, failAt);
    QFETCH(bool, handOver);
    const int threads = 4;
    int writes = 0;
    auto file = std::make_unique<FailingFile>(failAt, &writes);
    FailingFile* failing = file.get();
    StagedRun run(threads, std::move(file));
    run.writer.SetGatheredWrite([failing](int fd, const iovec* pieces, int count, qint64 offset) {
        return failing->WriteGathered(fd, pieces, count, offset);
    });
    QCOMPARE(run.writer.Open(false), 0);
    std::vector<int> refused;
    {
        // Handed-over storage comes back to the spare whether its block was written or dropped.
        SpareStorage spare(2 * kBatch, &run.account);
        StagedBlockWriter staged(&run.writer, &run.status, 4 * kBatch, &run.account);
        refused = run.Write(staged, 60, 1000, DenseBlocks, handOver ? &spare : nullptr);
        staged.WaitWritten();
        QVERIFY(run.status.Failed());
        BlockRecord late = makeBlock(Payload(0, 0, 10), run.list.Find(1), 0, 1);
        QCOMPARE(staged.WriteBlock(late), -1);
    }
    QCOMPARE(run.account.Held(), qint64(0));
    // No write reached the file after the failed one; some blocks were refused outright.
    QCOMPARE(writes, failAt);
    int refusedBlocks = 0;
    for (int r : refused)
        refusedBlocks += r;
    QVERIFY(refusedBlocks > 0);
    QVERIFY(run.writer.HasError());
    QCOMPARE(run.writer.Close(), -1);
}

QTEST_GUILESS_MAIN(tst_StagedBlockWriter)
#include "tst_StagedBlockWriter.moc"
