#include "SdfWriterTestSupport.h"
#include "support/FailingFile.h"
#include "support/FileSizeLimit.h"

#include "sigdb/write/BlockRecord.h"
#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/write/SamplesInfoSectionWriter.h"
#include "sigdb/write/SdfCloseOptions.h"
#include "sigdb/write/SdfFileWriter.h"
#include "sigdb/format/SdfFormat.h"
#include "sigdb/write/SdfHeaderBuilder.h"
#include "sigdb/write/SdfHeaderSelection.h"
#include "sigdb/write/SignalIndices.h"
#include "sigdb/write/SignalSectionWriter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <sys/uio.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The database of the golden file: one 12-bit bus "count" with four changes.
struct OneSignal
{
    OneSignal()
    {
        list.Add(makeDefinition(1, SdfFormat::kFlagBus, 12, "count"));
        info.SetNrOfSamples(400);
        info.SetNrOfCaptures(1);
        info.SetTriggerPosition(50);
        block = level0Block(2, {{0, 0x005}, {3, 0x0A0}, {17, 0xFFF}, {300, 0x010}});
    }
    // Writes the database; returns the Finish result (or the first failure before it).
    int write(const QString &path, std::unique_ptr<QFile> file = std::make_unique<QFile>())
    {
        SdfFileWriter writer(std::move(file));
        writer.SetFileName(path);
        writer.SetSignalDefinitions(&list);
        writer.SetSamplesInfo(&info);
        if (writer.Open(false) != 0)
            return -1;
        BlockRecord b = makeBlock(block, list.Find(1), 0, 4);
        if (writer.WriteBlock(b) != 0 || b.fileOffset != 1024)
            return -1;
        SdfCloseOptions options;
        options.Clear();
        options.SetNewFileDefaults();
        return writer.Finish(options);
    }
    EncSignalDefinitionList list;
    SamplesInfo info;
    QByteArray block;
};

// Appends a derived bit with one block to the golden database at path, as an action does; returns
// the Finish result (or the first failure before it).
int AppendDerived(const QString &path, std::unique_ptr<QFile> file)
{
    EncSignalDefinitionList derived;
    derived.Add(makeDefinition(2, SdfFormat::kFlagBit, 1, "d"));
    SdfFileWriter writer(std::move(file));
    writer.SetFileName(path);
    writer.SetSignalDefinitions(&derived);
    if (writer.Open(true) != 0)
        return -1;
    const QByteArray payload(300, '\x01');
    BlockRecord b = makeBlock(payload, derived.Find(2), 0, 1);
    if (writer.WriteBlock(b) != 0)
        return -1;
    SdfCloseOptions options;
    options.Clear();
    options.SetWriteSignalSection(true);
    options.SetUpdateSectionList(true);
    options.SetSectionListPosition(29);
    return writer.Finish(options);
}

} // namespace

class tst_SdfFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void headerBuilder_data();
    void headerBuilder();
    void goldenOneSignal();
    void newFileWithoutBlocks();
    void concurrentBlocksDoNotOverlap_data();
    void concurrentBlocksDoNotOverlap();
    void appendSection_data();
    void appendSection();
    void definitions_data();
    void definitions();
    void triggerPosition_data();
    void triggerPosition();
    void unstorableSamplesInfoLeavesFileUnfinished();
    void unwritableFolder_data();
    void unwritableFolder();
    void failureHalfway_data();
    void failureHalfway();
    void failedAppendKeepsOldFile();
    void everyFailedWriteOfANewFileLeavesItUnfinished();
    void everyFailedWriteOfAnAppendKeepsTheOldDatabase();
    void largeFileEndsAtItsLastByte_data();
    void largeFileEndsAtItsLastByte();
    void gatheredWritesLandWhereIndexed_data();
    void gatheredWritesLandWhereIndexed();
    void aFailureSaysWhy_data();
    void aFailureSaysWhy();
};

void tst_SdfFileWriter::headerBuilder_data()
{
    QTest::addColumn<int>("records"); // bits: 1 uuid, 2 version, 4 sections, 8 samples info
    QTest::addColumn<QVector<qint64>>("sections");
    QTest::addColumn<qint64>("samplesInfo");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("result");

    const QByteArray fixed = QByteArray::fromHex("01389C884868D4E911BB652A2AE2DBCCE4" "0201000101");
    QTest::newRow("one section 5000") << 4 << QVector<qint64>{5000} << qint64(0)
                                      << QByteArray::fromHex("0340138800") << 0;
    QTest::newRow("complete") << 15 << QVector<qint64>{1038} << qint64(1058)
                              << fixed + QByteArray::fromHex("03340E" "043422" "00") << 0;
    // The longest header of a capture file: both offsets take nine bytes.
    QTest::newRow("complete, far offsets")
        << 15 << QVector<qint64>{qint64(0x00FFFFFFFFFFFFFF)} << qint64(0x00FFFFFFFFFFFFFE)
        << fixed + QByteArray::fromHex("03E0FFFFFFFFFFFFFF" "04E0FFFFFFFFFFFFFE" "00") << 0;
    QTest::newRow("two sections") << 4 << QVector<qint64>{1038, 0x20000} << qint64(0)
                                  << QByteArray::fromHex("03340E" "03520000" "00") << 0;
    QTest::newRow("nothing selected") << 0 << QVector<qint64>{1038} << qint64(5)
                                      << QByteArray::fromHex("00") << 0;
    QTest::newRow("offset the format cannot hold")
        << 4 << QVector<qint64>{qint64(1) << 60} << qint64(0) << QByteArray() << -1;
    // A section record takes at most nine bytes; 113 of them and two short ones fill the
    // reserved area exactly with the end tag, one byte more does not fit.
    QVector<qint64> full(113, qint64(0x00FFFFFFFFFFFFFF));
    full << 1038 << 1038;
    QTest::newRow("exactly the reserved area")
        << 4 << full << qint64(0)
        << QByteArray::fromHex("03E0FFFFFFFFFFFFFF").repeated(113) + QByteArray::fromHex("03340E03340E00") << 0;
    full.last() = 0x20000;
    QTest::newRow("one byte past the reserved area") << 4 << full << qint64(0) << QByteArray() << -1;
}

void tst_SdfFileWriter::headerBuilder()
{
    QFETCH(int, records);
    QFETCH(QVector<qint64>, sections);
    QFETCH(qint64, samplesInfo);
    QFETCH(QByteArray, expected);
    QFETCH(int, result);

    SdfHeaderSelection selection;
    selection.Clear();
    selection.SetUuid(records & 1);
    selection.SetVersion(records & 2);
    selection.SetSectionOffsets(records & 4);
    selection.SetSamplesInfoOffset(records & 8);
    SdfHeaderBuilder builder;
    builder.SetSectionOffsets(sections);
    builder.SetSamplesInfoOffset(samplesInfo);
    const quint8 *bytes = nullptr;
    quint32 length = 0;
    QCOMPARE(builder.Build(selection, &bytes, &length), result);
    QVERIFY(length <= 1024);
    if (result == 0)
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(bytes), int(length)), expected);
}

void tst_SdfFileWriter::goldenOneSignal()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("one.sdf");
    // A longer file of the same name is overwritten in place.
    QVERIFY(writeFile(path, QByteArray(3000, '\x5A')));
    OneSignal db;
    QCOMPARE(db.write(path), 0);
    const QByteArray golden = readAll(VEL_TEST_FIXTURES "/sigdb/one_signal.sdf");
    QCOMPARE(golden.size(), 1067);
    QCOMPARE(readAll(path).left(golden.size()), golden);
}

void tst_SdfFileWriter::newFileWithoutBlocks()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("empty.sdf");
    EncSignalDefinitionList list;
    list.Add(makeDefinition(1, SdfFormat::kFlagBit, 1, "a"));
    SamplesInfo info;
    info.SetNrOfSamples(10);
    info.SetNrOfCaptures(1);
    SdfFileWriter writer;
    writer.SetFileName(path);
    writer.SetSignalDefinitions(&list);
    writer.SetSamplesInfo(&info);
    QCOMPARE(writer.Open(false), 0);
    SdfCloseOptions options;
    options.SetNewFileDefaults();
    QCOMPARE(writer.Finish(options), 0);
    QVERIFY(!writer.IsOpen());

    const QByteArray file = readAll(path);
    const QByteArray section = QByteArray::fromHex("01" "11" "11" "11" "11" "11") + "a" + QByteArray(1, '\0');
    const QByteArray samplesInfo = QByteArray::fromHex("01" "1A" "02" "11" "03" "10" "00"); // 10, 1, 0
    QCOMPARE(file.size(), 1024 + section.size() + samplesInfo.size());
    QCOMPARE(file.mid(1024, section.size()), section);
    QCOMPARE(file.mid(1024 + section.size()), samplesInfo);
    QCOMPARE(file.mid(22, 7), QByteArray::fromHex("033400" "043408" "00")); // 1024, 1032
    QCOMPARE(file.mid(29, 1024 - 29), QByteArray(1024 - 29, '\0'));
}

void tst_SdfFileWriter::concurrentBlocksDoNotOverlap_data()
{
    // The write of the file that fails half way (0: none).
    QTest::addColumn<int>("threadCount");
    QTest::addColumn<int>("failAt");
    QTest::newRow("every block written") << 4 << 0;
    QTest::newRow("a write fails half way") << 6 << 40;
}

// Threads writing blocks at once: each lands where it is indexed, packed and never overlapping
// the others. When a write fails, every block reported written is in the file before the failed
// one, every block after it is refused, the threads all come back and the file stays unfinished.
void tst_SdfFileWriter::concurrentBlocksDoNotOverlap()
{
    QFETCH(int, threadCount);
    QFETCH(int, failAt);
    QTemporaryDir dir;
    const QString path = dir.filePath("many.sdf");
    EncSignalDefinitionList list;
    const int kThreads = threadCount;
    const int kBlocks = 150;
    for (int id = 1; id <= kThreads; ++id)
        list.Add(makeDefinition(id, SdfFormat::kFlagBus, 8 * id, QString("s%1").arg(id)));
    SdfFileWriter writer(std::make_unique<FailingFile>(failAt));
    writer.SetFileName(path);
    writer.SetSignalDefinitions(&list);
    QCOMPARE(writer.Open(false), 0);

    // Each block is filled with a pattern naming its signal and number, of varying length.
    std::vector<std::vector<QByteArray>> payloads(kThreads);
    std::vector<std::vector<qint64>> offsets(kThreads);
    std::vector<int> refusedFrom(kThreads, kBlocks);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        for (int b = 0; b < kBlocks; ++b)
            payloads[t].push_back(QByteArray(1 + (b * 37 + t * 11) % 700, char(t * 40 + b % 40)));
        threads.emplace_back([&, t] {
            for (int b = 0; b < kBlocks; ++b) {
                BlockRecord r = makeBlock(payloads[t][b], list.Find(t + 1), quint64(b) * 1000, 1);
                if (writer.WriteBlock(r) != 0)
                    refusedFrom[t] = qMin(refusedFrom[t], b);
                else if (refusedFrom[t] == kBlocks)
                    offsets[t].push_back(r.fileOffset);
                else
                    offsets[t].push_back(-1);  // written after a refusal: counted as a fault below
            }
        });
    }
    for (auto &th : threads)
        th.join();
    const qint64 blocksEnd = writer.GetWritePosition();
    QCOMPARE(writer.Close(), failAt > 0 ? -1 : 0);

    const QByteArray file = readAll(path);
    qint64 total = 0;
    std::vector<QPair<qint64, qint64>> ranges;
    for (int t = 0; t < kThreads; ++t) {
        QCOMPARE(int(offsets[t].size()), failAt > 0 ? refusedFrom[t] : kBlocks);
        for (int b = 0; b < int(offsets[t].size()); ++b) {
            const QByteArray &p = payloads[t][b];
            QVERIFY(offsets[t][b] >= 1024 && offsets[t][b] + p.size() <= blocksEnd);
            QCOMPARE(file.mid(offsets[t][b], p.size()), p);
            ranges.push_back({offsets[t][b], offsets[t][b] + p.size()});
            total += p.size();
            if (b > 0)
                QVERIFY(offsets[t][b] > offsets[t][b - 1]); // one signal's blocks ascend
        }
    }
    std::sort(ranges.begin(), ranges.end());
    QCOMPARE(ranges.front().first, qint64(1024));
    for (size_t i = 1; i < ranges.size(); ++i)
        QCOMPARE(ranges[i].first, ranges[i - 1].second); // packed, never overlapping
    QCOMPARE(blocksEnd, 1024 + total);
    if (failAt > 0) {
        QVERIFY(writer.HasError());
        QCOMPARE(file.at(0), char(0x00));  // unfinished
        QVERIFY(int(ranges.size()) < kThreads * kBlocks);
        return;
    }
    // Every block is indexed under its signal at level 0: three values per block.
    const auto &table = writer.GetSignalSectionWriter()->GetIndexTable();
    QCOMPARE(table.size(), kThreads);
    for (int id = 1; id <= kThreads; ++id)
        QCOMPARE(table.value(SignalSectionWriter::IndexKey(0, quint32(id)))->GetNrOfValues(),
                 quint64(3 * kBlocks));
}

void tst_SdfFileWriter::appendSection_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("after the header's end tag") << 29 << true;
    QTest::newRow("last record ends at 1024") << 1021 << true;
    QTest::newRow("record runs past 1024") << 1022 << false;
    QTest::newRow("would overwrite byte 0") << 1 << false;
}

void tst_SdfFileWriter::appendSection()
{
    QFETCH(int, position);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    const QString path = dir.filePath("append.sdf");
    const QByteArray golden = readAll(VEL_TEST_FIXTURES "/sigdb/one_signal.sdf");
    QVERIFY(writeFile(path, golden));

    EncSignalDefinitionList derived;
    derived.Add(makeDefinition(2, SdfFormat::kFlagBit | SdfFormat::kFlagBitOfBus, 1, "count[0]"));
    derived.Find(2)->SetSourceId(1);
    const QByteArray block = level0Block(1, {{0, 1}, {3, 0}, {300, 1}});

    SdfFileWriter writer;
    writer.SetFileName(path);
    writer.SetSignalDefinitions(&derived);
    QCOMPARE(writer.Open(true), 0);
    QCOMPARE(readAll(path).at(0), char(0x81)); // unfinished while appending
    QCOMPARE(writer.GetWritePosition(), qint64(golden.size()));
    BlockRecord b = makeBlock(block, derived.Find(2), 0, 3);
    QCOMPARE(writer.WriteBlock(b), 0);
    QCOMPARE(b.fileOffset, qint64(golden.size()));
    SdfCloseOptions options;
    options.Clear();
    options.SetWriteSignalSection(true);
    options.SetUpdateSectionList(true);
    options.SetSectionListPosition(position);
    QCOMPARE(writer.Finish(options), accepted ? 0 : -1);

    const QByteArray file = readAll(path);
    const qint64 sectionOffset = golden.size() + block.size(); // 1067 + 7 = 1074 = 0x432
    QCOMPARE(file.at(0), char(0x01));
    QCOMPARE(file.mid(golden.size(), block.size()), block);
    QCOMPARE(file.mid(int(sectionOffset)),
             QByteArray::fromHex("01" "11" "12" "15" "11" "11" "18") + "count[0]"
                 + QByteArray::fromHex("02" "12" "10" "13" "34 2B 10 13" "00"));
    if (accepted) {
        QCOMPARE(file.mid(position - 1, 4), QByteArray::fromHex("033432" "00"));
        QCOMPARE(file.mid(1, position - 2), golden.mid(1, position - 2));
        QCOMPARE(file.mid(position + 3, 1024 - position - 3), golden.mid(position + 3, 1024 - position - 3));
    } else {
        // Refused: the header is as it was and the file reads as before the append.
        QCOMPARE(file.left(1024), golden.left(1024));
    }
    QCOMPARE(file.mid(1024, golden.size() - 1024), golden.mid(1024));
}

void tst_SdfFileWriter::definitions_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("sourceId");
    QTest::addColumn<QList<int>>("members");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("expected"); // the one definition after id 5; empty: refused

    QTest::newRow("bit, empty name") << 0x1 << 1 << 0 << QList<int>{} << QString()
                                     << QByteArray::fromHex("11" "11" "10");
    QTest::newRow("bus of three bits") << 0x0A << 3 << 0 << QList<int>{7, 8, 300} << QString("b")
                                       << QByteArray::fromHex("1A" "13" "17" "18" "312C" "11" "62");
    QTest::newRow("bit of a bus") << 0x05 << 1 << 9 << QList<int>{} << QString("x")
                                  << QByteArray::fromHex("15" "19" "11" "11" "78");
    QTest::newRow("swapped copy") << 0x2012 << 16 << 4 << QList<int>{} << QString("y")
                                  << QByteArray::fromHex("402012" "14" "2010" "11" "79");
    // A name outside ASCII is stored as UTF-8 bytes, its length counted in bytes.
    QTest::newRow("non-ASCII name") << 0x1 << 1 << 0 << QList<int>{} << QString::fromUtf8("\xC2\xB5s")
                                    << QByteArray::fromHex("11" "11" "13" "C2B5" "73");
    QTest::newRow("members do not match width") << 0x0A << 4 << 0 << QList<int>{7, 8, 9} << QString("b")
                                                << QByteArray();
}

void tst_SdfFileWriter::definitions()
{
    QFETCH(int, flags);
    QFETCH(int, width);
    QFETCH(int, sourceId);
    QFETCH(QList<int>, members);
    QFETCH(QString, name);
    QFETCH(QByteArray, expected);

    EncSignalDefinitionList list;
    EncSignalDefinition d = makeDefinition(5, flags, width, name);
    d.SetSourceId(sourceId);
    for (int m : members)
        d.AddMember(m);
    list.Add(d);
    SignalSectionWriter writer;
    writer.SetDefinitions(&list);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const int result = writer.WriteSection(&out);
    if (expected.isEmpty()) {
        QCOMPARE(result, -1);
        return;
    }
    QCOMPARE(result, 0);
    QCOMPARE(out.data(), QByteArray::fromHex("01" "11" "15") + expected + QByteArray(1, '\0'));
}

void tst_SdfFileWriter::triggerPosition_data()
{
    QTest::addColumn<quint64>("trigger");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("sample 50") << quint64(50) << QByteArray::fromHex("2032");
    QTest::newRow("sample 0") << quint64(0) << QByteArray::fromHex("10");
    QTest::newRow("immediate run (-1)") << quint64(qint64(-1)) << QByteArray::fromHex("FFFFFFFFFFFFFFFF");
    QTest::newRow("last sample number") << SdfFormat::kSampleMask << QByteArray::fromHex("E0FFFFFFFFFFFFFF");
    QTest::newRow("cannot be stored") << (quint64(1) << 60) << QByteArray();
}

void tst_SdfFileWriter::triggerPosition()
{
    QFETCH(quint64, trigger);
    QFETCH(QByteArray, stored);
    SamplesInfo info;
    info.SetNrOfSamples(4096);
    info.SetNrOfCaptures(2);
    info.SetTriggerPosition(trigger);
    SamplesInfoSectionWriter writer(info);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    if (stored.isEmpty()) {
        QCOMPARE(writer.WriteSection(&out), -1);
        return;
    }
    QCOMPARE(writer.WriteSection(&out), 0);
    const QByteArray expected = QByteArray::fromHex("01" "401000" "02" "12" "03") + stored + QByteArray(1, '\0');
    QCOMPARE(out.data(), expected);
    QCOMPARE(writer.GetBytesWritten(), qint64(expected.size()));
    // What a reader decodes from the stored field gives the caller's value back.
    quint64 decoded = 0;
    QCOMPARE(CompactInt::DecodeValue(reinterpret_cast<const quint8 *>(stored.constData()), stored.size(), 8,
                                     &decoded),
             stored.size());
    QCOMPARE(SdfFormat::TriggerPositionFromStored(decoded), trigger);
}

void tst_SdfFileWriter::unstorableSamplesInfoLeavesFileUnfinished()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.sdf");
    OneSignal db;
    db.info.SetTriggerPosition(quint64(1) << 60);
    QCOMPARE(db.write(path), -1);
    const QByteArray file = readAll(path);
    QCOMPARE(file.at(0), char(0x00));
    QCOMPARE(file.mid(1, 1023), QByteArray(1023, '\0')); // no header over a broken section
}

void tst_SdfFileWriter::unwritableFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("under a regular file") << "file";
    QTest::newRow("read-only folder") << "readonly";
}

void tst_SdfFileWriter::unwritableFolder()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path;
    if (kind == "file") {
        QVERIFY(writeFile(dir.filePath("plain"), "x"));
        path = dir.filePath("plain/capture.sdf");
    } else {
        if (geteuid() == 0)
            QSKIP("permissions do not stop the superuser");
        QVERIFY(QDir(dir.path()).mkdir("ro"));
        QVERIFY(QFile::setPermissions(dir.filePath("ro"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        path = dir.filePath("ro/capture.sdf");
    }
    OneSignal db;
    SdfFileWriter writer;
    writer.SetFileName(path);
    writer.SetSignalDefinitions(&db.list);
    writer.SetSamplesInfo(&db.info);
    QCOMPARE(writer.Open(false), -1);
    BlockRecord b = makeBlock(db.block, db.list.Find(1), 0, 4);
    QCOMPARE(writer.WriteBlock(b), -1);
    SdfCloseOptions options;
    options.SetNewFileDefaults();
    QCOMPARE(writer.Finish(options), -1);
    QVERIFY(!QFile::exists(path));
    QFile::setPermissions(dir.filePath("ro"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                 | QFileDevice::ExeOwner);
}

void tst_SdfFileWriter::failureHalfway_data()
{
    // The file size limit stops the writing in the blocks, in the signal section or in the
    // SamplesInfo section. Blocks: 1024 + 3 x 500 = 2524; section 2524..2547; SamplesInfo after.
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("failedBlocks");
    QTest::newRow("in the second block") << 1800 << 2;
    QTest::newRow("in the signal section") << 2530 << 0;
    QTest::newRow("in the SamplesInfo section") << 2550 << 0;
}

void tst_SdfFileWriter::failureHalfway()
{
    QFETCH(int, limit);
    QFETCH(int, failedBlocks);
    QTemporaryDir dir;
    const QString path = dir.filePath("limited.sdf");

    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Child: write under the limit and report in the exit code what the writer returned.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl;
        rl.rlim_cur = rl.rlim_max = rlim_t(limit);
        setrlimit(RLIMIT_FSIZE, &rl);
        EncSignalDefinitionList list;
        list.Add(makeDefinition(1, SdfFormat::kFlagBus, 16, "wide"));
        SamplesInfo info;
        info.SetNrOfSamples(1000);
        info.SetNrOfCaptures(1);
        SdfFileWriter writer;
        writer.SetFileName(path);
        writer.SetSignalDefinitions(&list);
        writer.SetSamplesInfo(&info);
        if (writer.Open(false) != 0)
            _exit(100);
        const QByteArray payload(500, '\x33');
        int failed = 0;
        for (int i = 0; i < 3; ++i) {
            BlockRecord b = makeBlock(payload, list.Find(1), quint64(i) * 100, 1);
            if (writer.WriteBlock(b) != 0)
                ++failed;
        }
        SdfCloseOptions options;
        options.SetNewFileDefaults();
        const int finish = writer.Finish(options);
        _exit(failed * 10 + (finish == -1 ? 1 : 0));
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), failedBlocks * 10 + 1); // Finish reported the failure
    const QByteArray file = readAll(path);
    QVERIFY(file.size() <= limit);
    QCOMPARE(file.at(0), char(0x00)); // never marked finished
    QCOMPARE(file.mid(1, 1023), QByteArray(1023, '\0'));
}

void tst_SdfFileWriter::failedAppendKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("append-limited.sdf");
    const QByteArray golden = readAll(VEL_TEST_FIXTURES "/sigdb/one_signal.sdf");
    QVERIFY(writeFile(path, golden));

    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl;
        rl.rlim_cur = rl.rlim_max = rlim_t(golden.size() + 100);
        setrlimit(RLIMIT_FSIZE, &rl);
        EncSignalDefinitionList derived;
        derived.Add(makeDefinition(2, SdfFormat::kFlagBit, 1, "d"));
        SdfFileWriter writer;
        writer.SetFileName(path);
        writer.SetSignalDefinitions(&derived);
        if (writer.Open(true) != 0)
            _exit(100);
        const QByteArray payload(300, '\x01');
        BlockRecord b = makeBlock(payload, derived.Find(2), 0, 1);
        const int block = writer.WriteBlock(b);
        SdfCloseOptions options;
        options.Clear();
        options.SetWriteSignalSection(true);
        options.SetUpdateSectionList(true);
        options.SetSectionListPosition(29);
        _exit((block == -1 ? 10 : 0) + (writer.Finish(options) == -1 ? 1 : 0));
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 11);
    // The old database is intact and finished; only unreferenced bytes follow it.
    QCOMPARE(readAll(path).left(golden.size()), golden);
}

void tst_SdfFileWriter::everyFailedWriteOfANewFileLeavesItUnfinished()
{
    QTemporaryDir dir;
    OneSignal db;
    int writes = 0;
    QCOMPARE(db.write(dir.filePath("whole.sdf"), std::make_unique<FailingFile>(0, &writes)), 0);
    QVERIFY(writes >= 5); // header area, block, two sections, header, finished mark
    for (int n = 1; n <= writes; ++n) {
        const QString path = dir.filePath(QStringLiteral("fail%1.sdf").arg(n));
        QCOMPARE(db.write(path, std::make_unique<FailingFile>(n)), -1);
        // Whatever was written before, the header included, the file is never marked finished.
        QVERIFY2(readAll(path).left(1) == QByteArray(1, '\0'), qPrintable(QStringLiteral("write %1").arg(n)));
    }
}

void tst_SdfFileWriter::everyFailedWriteOfAnAppendKeepsTheOldDatabase()
{
    QTemporaryDir dir;
    const QByteArray golden = readAll(VEL_TEST_FIXTURES "/sigdb/one_signal.sdf");
    const QString whole = dir.filePath("whole.sdf");
    QVERIFY(writeFile(whole, golden));
    int writes = 0;
    QCOMPARE(AppendDerived(whole, std::make_unique<FailingFile>(0, &writes)), 0);
    QVERIFY(writes >= 4); // unfinished mark, block, section, section list, finished mark

    int intact = 0;
    int unfinished = 0;
    for (int n = 1; n <= writes; ++n) {
        const QString path = dir.filePath(QStringLiteral("fail%1.sdf").arg(n));
        QVERIFY(writeFile(path, golden));
        QCOMPARE(AppendDerived(path, std::make_unique<FailingFile>(n)), -1);
        const QByteArray file = readAll(path);
        const QString what = QStringLiteral("write %1").arg(n);
        if (file.at(0) == char(0x81)) {
            ++unfinished; // the header was touched: refused as unfinished
        } else {
            // Only bytes past the old end were written: the old database, finished, as it was.
            QVERIFY2(file.left(golden.size()) == golden, qPrintable(what));
            ++intact;
        }
    }
    QVERIFY(intact > 0);
    QVERIFY(unfinished > 0);
}

QTEST_GUILESS_MAIN(tst_SdfFileWriter)
#include "tst_SdfFileWriter.moc"

void tst_SdfFileWriter::largeFileEndsAtItsLastByte_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<bool>("finish");
    QTest::newRow("new file, finished") << false << true;
    QTest::newRow("new file, left unfinished") << false << false;
    QTest::newRow("append, finished") << true << true;
}

// Past a few MiB the writer keeps the file's tail extended ahead of its writes (allocated on the
// disk): blocks of every size, one of them longer than the tail, land where they are indexed,
// and the file ends at its last byte whether it was finished or not.
void tst_SdfFileWriter::largeFileEndsAtItsLastByte()
{
    QFETCH(bool, append);
    QFETCH(bool, finish);
    QTemporaryDir dir;
    const QString path = dir.filePath("large.sdf");
    const QByteArray golden = readAll(VEL_TEST_FIXTURES "/sigdb/one_signal.sdf");
    if (append)
        QVERIFY(writeFile(path, golden));
    EncSignalDefinitionList list;
    list.Add(makeDefinition(append ? 2 : 1, SdfFormat::kFlagBus, 32, "wide"));
    SamplesInfo info;
    info.SetNrOfSamples(1000000);
    info.SetNrOfCaptures(1);

    std::vector<QByteArray> payloads;
    for (int i = 0; i < 40; ++i)
        payloads.push_back(QByteArray(150000 + 7919 * i, char('a' + i % 26)));
    payloads.insert(payloads.begin() + 30, QByteArray(20 << 20, 'Z'));
    std::vector<qint64> offsets;
    bool extended = false;
    qint64 end = 0;
    {
        SdfFileWriter writer;
        writer.SetFileName(path);
        writer.SetSignalDefinitions(&list);
        writer.SetSamplesInfo(&info);
        QCOMPARE(writer.Open(append), 0);
        for (size_t i = 0; i < payloads.size(); ++i) {
            BlockRecord b = makeBlock(payloads[i], list.Find(append ? 2 : 1), quint64(i) * 100, 1);
            QCOMPARE(writer.WriteBlock(b), 0);
            offsets.push_back(b.fileOffset);
            extended = extended || QFileInfo(path).size() > writer.GetWritePosition();
        }
        end = writer.GetWritePosition();
        if (finish) {
            SdfCloseOptions options;
            options.Clear();
            if (append) {
                options.SetWriteSignalSection(true);
                options.SetUpdateSectionList(true);
                options.SetSectionListPosition(29);
            } else {
                options.SetNewFileDefaults();
            }
            QCOMPARE(writer.Finish(options), 0);
            QVERIFY(QFileInfo(path).size() > end); // the sections follow the blocks
        }
    }
    struct statfs fs;
    if (statfs(qPrintable(dir.path()), &fs) == 0 && fs.f_type == 0xEF53)
        QVERIFY(extended); // ext4 keeps a tail ahead of the writes: the allocation did take place

    const QByteArray file = readAll(path);
    if (finish)
        QVERIFY(!file.endsWith(QByteArray(64, '\0'))); // the sections end the file, no zero tail
    else
        QCOMPARE(qint64(file.size()), end);
    QCOMPARE(file.at(0), finish ? char(0x01) : char(0x00));
    qint64 at = append ? golden.size() : 1024;
    for (size_t i = 0; i < payloads.size(); ++i) {
        QCOMPARE(offsets[i], at);
        QVERIFY2(file.mid(int(at), payloads[i].size()) == payloads[i], qPrintable(QString::number(i)));
        at += payloads[i].size();
    }
    if (append)
        QCOMPARE(file.mid(1024, golden.size() - 1024), golden.mid(1024));
}

void tst_SdfFileWriter::gatheredWritesLandWhereIndexed_data()
{
    // Most bytes one write call takes (0: all it is given); whether the first call is interrupted
    // by a signal; the call that fails (0: none).
    QTest::addColumn<qint64>("most");
    QTest::addColumn<bool>("interrupted");
    QTest::addColumn<int>("failAt");
    // The block that is refused (a negative length; -1: none).
    QTest::addColumn<int>("refusedAt");
    QTest::newRow("whole pieces") << qint64(0) << false << 0 << -1;
    QTest::newRow("short writes that end inside pieces") << qint64(1000) << false << 0 << -1;
    QTest::newRow("interrupted, then short writes") << qint64(65537) << true << 0 << -1;
    QTest::newRow("a write fails in the middle") << qint64(0) << false << 3 << -1;
    QTest::newRow("a block refused in the middle of a gathered write") << qint64(0) << false << 0 << 450;
}

// Blocks in runs of their own buffers and back to back in one buffer, more of them than one write
// call takes pieces, one larger than a gathered write: each lands at the offset it is indexed
// with, whatever the write calls took at a time; the writes gather the blocks, none over the
// limit but for the large block alone; a failed write fails the call and leaves the file
// unfinished.
void tst_SdfFileWriter::gatheredWritesLandWhereIndexed()
{
    QFETCH(qint64, most);
    QFETCH(bool, interrupted);
    QFETCH(int, failAt);
    QFETCH(int, refusedAt);
    QTemporaryDir dir;
    const QString path = dir.filePath("gathered.sdf");
    EncSignalDefinitionList list;
    list.Add(makeDefinition(1, SdfFormat::kFlagBus, 16, "bus"));
    SamplesInfo info;
    info.SetNrOfSamples(1000000);
    info.SetNrOfCaptures(1);

    std::vector<QByteArray> own;  // blocks in buffers of their own
    for (int i = 0; i < 600; ++i)
        own.push_back(QByteArray(100 + (i * 37) % 900, char('a' + i % 26)));
    QByteArray run(3 << 20, '\0');  // blocks back to back in one buffer
    for (int i = 0; i < run.size(); ++i)
        run[i] = char(i * 13 + i / 4093);
    const QByteArray large(int(SdfFileWriter::kGatherBytes) + 12345, 'L');
    std::vector<BlockRecord> blocks;
    const EncSignalDefinition *d = list.Find(1);
    for (size_t i = 0; i < 300; ++i)
        blocks.push_back(makeBlock(own[i], d, i, 1));
    for (qint64 at = 0, n = 0; at < run.size(); at += n) {
        n = qMin<qint64>(run.size() - at, 3000 + (at / 3000) % 7 * 20000);
        BlockRecord b = makeBlock(run, d, quint64(blocks.size()), 1);
        b.bytes += at;
        b.length = n;
        blocks.push_back(b);
    }
    blocks.push_back(makeBlock(large, d, blocks.size(), 1));
    for (size_t i = 300; i < own.size(); ++i)
        blocks.push_back(makeBlock(own[i], d, blocks.size(), 1));

    if (refusedAt >= 0)
        blocks[size_t(refusedAt)].length = -1;

    int calls = 0;
    std::vector<qint64> asked;
    SdfFileWriter writer;
    writer.SetFileName(path);
    writer.SetSignalDefinitions(&list);
    writer.SetSamplesInfo(&info);
    writer.SetGatheredWrite([&](int fd, const iovec *pieces, int count, qint64 offset) -> qint64 {
        ++calls;
        qint64 length = 0;
        for (int i = 0; i < count; ++i)
            length += qint64(pieces[i].iov_len);
        asked.push_back(length);
        if (interrupted && calls == 1) {
            errno = EINTR;
            return -1;
        }
        if (calls == failAt) {
            errno = EIO;
            return -1;
        }
        if (most == 0)
            return ::pwritev(fd, pieces, count, off_t(offset));
        // The first pieces up to `most` bytes, the last of them cut.
        std::vector<iovec> part;
        qint64 left = most;
        for (int i = 0; i < count && left > 0; ++i) {
            part.push_back(pieces[i]);
            part.back().iov_len = size_t(qMin<qint64>(left, qint64(pieces[i].iov_len)));
            left -= qint64(part.back().iov_len);
        }
        return ::pwritev(fd, part.data(), int(part.size()), off_t(offset));
    });
    QCOMPARE(writer.Open(false), 0);
    const int result = writer.WriteBlocks(blocks.data(), int(blocks.size()));
    if (failAt > 0) {
        QCOMPARE(result, -1);
        QVERIFY(writer.HasError());
        QCOMPARE(calls, failAt);
        QCOMPARE(writer.Close(), -1);
        QCOMPARE(readAll(path).at(0), char(0x00));  // unfinished
        return;
    }
    QCOMPARE(result, refusedAt >= 0 ? -1 : 0);
    if (refusedAt >= 0) {
        // The blocks before it are written and indexed, from the first; none after it.
        for (size_t i = size_t(refusedAt); i < blocks.size(); ++i)
            QCOMPARE(blocks[i].fileOffset, qint64(-1));
        blocks.resize(size_t(refusedAt));
    }
    if (most == 0 && refusedAt < 0) {
        // Gathered: far fewer calls than blocks, none over the limit but the large block's own.
        QVERIFY2(calls < int(blocks.size()) / 20, qPrintable(QString::number(calls)));
        for (qint64 length : asked)
            QVERIFY(length <= SdfFileWriter::kGatherBytes || length == large.size());
        QVERIFY(std::find(asked.begin(), asked.end(), qint64(large.size())) != asked.end());
    }
    SdfCloseOptions options;
    options.Clear();
    options.SetNewFileDefaults();
    QCOMPARE(writer.Finish(options), 0);

    const QByteArray file = readAll(path);
    QCOMPARE(file.at(0), char(0x01));
    qint64 at = 1024;
    for (size_t i = 0; i < blocks.size(); ++i) {
        QCOMPARE(blocks[i].fileOffset, at);
        const QByteArray expected(reinterpret_cast<const char *>(blocks[i].bytes), int(blocks[i].length));
        if (file.mid(int(at), int(blocks[i].length)) != expected)
            QFAIL(qPrintable(QStringLiteral("block %1 differs").arg(i)));
        at += blocks[i].length;
    }
    QVERIFY(file.size() > at);  // the sections follow the blocks
}


void tst_SdfFileWriter::aFailureSaysWhy_data()
{
    // How the writing fails; what the writer then says (the system's words where it gave them).
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    QTest::newRow("nothing fails") << "none" << QString();
    QTest::newRow("the folder is a file") << "folder" << qt_error_string(ENOTDIR);
    QTest::newRow("a write of the file fails") << "write" << "write 2 fails on purpose";
    QTest::newRow("the disk is full in a gathered write") << "gathered" << qt_error_string(ENOSPC);
    QTest::newRow("the file may not grow") << "limit" << qt_error_string(EFBIG);
    // The file takes part of a section's write and then no more (its signal section lies at 1052
    // to 1076, its samples section at 1077 to 1085).
    QTest::newRow("the file takes part of the signal section") << "limit 1060" << qt_error_string(EFBIG);
    QTest::newRow("the file takes part of the samples section") << "limit 1079" << qt_error_string(EFBIG);
}

// A database that cannot be written says why, as the system said it, and keeps the first reason
// through the failures that follow it (the close of an unfinished file).
void tst_SdfFileWriter::aFailureSaysWhy()
{
    QFETCH(QString, how);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("plain"), "x"));
    const QString path = how == "folder" ? dir.filePath("plain/capture.sdf") : dir.filePath("capture.sdf");
    const auto write = [&]() -> QByteArray {
        OneSignal db;
        SdfFileWriter writer(how == "write" ? std::make_unique<FailingFile>(2) : std::make_unique<QFile>());
        if (how == "gathered")
            writer.SetGatheredWrite([](int, const iovec *, int, qint64) -> qint64 {
                errno = ENOSPC;
                return -1;
            });
        writer.SetFileName(path);
        writer.SetSignalDefinitions(&db.list);
        writer.SetSamplesInfo(&db.info);
        QByteArray results;
        results += writer.Open(false) == 0 ? '0' : 'F';
        BlockRecord blocks[2] = {makeBlock(db.block, db.list.Find(1), 0, 4),
                                 makeBlock(db.block, db.list.Find(1), 400, 4)};
        results += writer.WriteBlock(blocks[0]) == 0 ? '0' : 'F';
        results += writer.WriteBlocks(blocks + 1, 1) == 0 ? '0' : 'F';
        SdfCloseOptions options;
        options.SetNewFileDefaults();
        results += writer.Finish(options) == 0 ? '0' : 'F';
        return results + '\n' + writer.ErrorText().toUtf8();
    };
    // Under the file size limit in a child, where the limit holds for every thread.
    const QByteArray said = how.startsWith("limit")
                                ? FileSizeLimit::RunLimited(how == "limit" ? 1030 : how.mid(6).toULong(), write).text
                                : write();
    const QString results = QString::fromUtf8(said.left(said.indexOf('\n')));
    QCOMPARE(QString::fromUtf8(said.mid(said.indexOf('\n') + 1)), reason);
    QCOMPARE(results.endsWith('F'), !reason.isEmpty());
}
