#include "SdfRowsFixture.h"

#include "sigdb/encode/EncoderThreadCount.h"
#include "sigdb/encode/InputSignalsEncoder.h"
#include "sigdb/encode/SamplesEncoder.h"
#include "sigdb/encode/SplitSamples.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/write/SdfCloseOptions.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include <sys/resource.h>

#include <csignal>

using sdftest::Dump;
using sdftest::Rows;
using sdftest::SignalSpec;

Q_DECLARE_METATYPE(QVector<SignalSpec>)

namespace {

struct Outcome
{
    int open = 0;
    int write = 0;
    int flush = 0;
    int close = 0;
    int finish = 0;
    // The value encoder's held bytes: the most at any time, and what was left once every signal
    // had been handed over (finished, when they were).
    qint64 peakHeld = 0;
    qint64 heldBeforeFlush = 0;
};

// What every encoder run of these tests is handed: the rows' signal definitions, SamplesInfo for
// one capture of `samples` samples, and the close options of a new file.
struct EncoderInputs
{
    EncoderInputs(const Rows& rows, quint64 samples)
    {
        rows.Define(&definitions);
        info.SetNrOfSamples(samples);
        info.SetNrOfCaptures(1);
        options.SetNewFileDefaults();
    }
    ~EncoderInputs() { definitions.Clear(); }

    // A value encoder writing path from these inputs (not opened yet).
    void SetUp(InputSignalsEncoder* encoder, const QString& path)
    {
        encoder->SetFileName(path);
        encoder->SetSignalDefinitions(&definitions);
        encoder->SetSamplesInfo(&info);
    }

    EncSignalDefinitionList definitions;
    SamplesInfo info;
    SdfCloseOptions options;
};

// Writes the rows through a row encoder, in calls of `chunk` rows.
Outcome EncodeRows(const Rows& rows, const QString& path, int chunk = 10007)
{
    EncoderInputs inputs(rows, quint64(rows.RowCount()));
    Outcome outcome;
    SamplesEncoder encoder;
    encoder.SetFileName(path);
    encoder.SetRowSize(rows.RowSize());
    encoder.SetSignalDefinitions(&inputs.definitions);
    encoder.SetSamplesInfo(&inputs.info);
    outcome.open = encoder.Open(false);
    for (int r = 0; r < rows.RowCount(); r += chunk)
        outcome.write |= encoder.WriteSamples(rows.Row(r), qMin(chunk, rows.RowCount() - r));
    outcome.flush = encoder.Flush();
    outcome.close = encoder.Close(&inputs.options);
    return outcome;
}

// How the values reach the input encoder.
enum class Feed {
    Interleaved,  // signal after signal in slices of rows, so that the signals interleave
    Whole,        // each signal whole, one after the other, as the importers hand them in
    WholeFinished // the same, each signal finished once handed in
};

// Writes the same values per signal through an input encoder: only the changes, in slices of
// `slice` rows.
Outcome EncodeValues(const Rows& rows, const QString& path, int slice = 3001,
                     Feed feed = Feed::Interleaved)
{
    EncoderInputs inputs(rows, quint64(rows.RowCount()));
    Outcome outcome;
    InputSignalsEncoder encoder;
    inputs.SetUp(&encoder, path);
    outcome.open = encoder.Open(false);
    auto write = [&](int s, int from) {
        const int to = qMin(rows.RowCount(), from + slice);
        // Every value of the slice, repeats included: the decoding stage drops them.
        QVector<quint64> samples;
        for (int r = from; r < to; ++r)
            samples << quint64(r);
        const QByteArray values = rows.Values(s).mid(from * rows.ByteWidth(s),
                                                    (to - from) * rows.ByteWidth(s));
        outcome.write |= encoder.WriteSignalValues(
            s + 1, reinterpret_cast<const quint8*>(values.constData()), samples.constData(),
            quint32(samples.size()));
    };
    if (feed == Feed::Interleaved) {
        for (int from = 0; from < rows.RowCount(); from += slice)
            for (int s = 0; s < rows.SignalCount(); ++s)
                write(s, from);
    } else {
        for (int s = 0; s < rows.SignalCount(); ++s) {
            for (int from = 0; from < rows.RowCount(); from += slice)
                write(s, from);
            if (feed == Feed::WholeFinished)
                outcome.finish |= encoder.FinishSignal(s + 1);
        }
    }
    outcome.heldBeforeFlush = encoder.HeldBytes();
    outcome.flush = encoder.Flush();
    outcome.peakHeld = encoder.PeakHeldBytes();
    outcome.close = encoder.Close(&inputs.options);
    return outcome;
}

bool Succeeded(const Outcome& o)
{
    return o.open == 0 && o.write == 0 && o.finish == 0 && o.flush == 0 && o.close == 0;
}

// Every level of every signal, as sdfdump decodes it.
QStringList AllEntries(const Dump& dump, int signalCount)
{
    QStringList all;
    for (int id = 1; id <= signalCount; ++id)
        for (int level : dump.Levels(id))
            all << QStringLiteral("signal %1 level %2").arg(id).arg(level) << dump.Entries(id, level);
    return all;
}

// The first problem of a signal's folded levels as sdfdump decodes them; empty when none.
QString FoldedLevelsProblem(const Dump& dump, const Rows& rows, int signal)
{
    for (int level : dump.Levels(signal + 1)) {
        if (level == 0)
            continue;
        int code = -1;
        QString errors;
        const QStringList entries = dump.Entries(signal + 1, level, &code, &errors);
        QString problem = errors;
        if (problem.isEmpty() && code != 0)
            problem = QStringLiteral("sdfdump exits with %1").arg(code);
        if (problem.isEmpty())
            problem = sdftest::CheckFolded(rows, signal, entries);
        if (!problem.isEmpty())
            return QStringLiteral("signal %1 level %2: %3").arg(signal + 1).arg(level).arg(problem);
    }
    return QString();
}

// The blocks of every signal and level in file order, without their file offsets: which rows went
// into which block.
QStringList BlockLayout(const Dump& dump)
{
    QStringList layout;
    QString index;
    static const QRegularExpression block(QStringLiteral("^    block offset \\d+ (start \\d+ entries \\d+)$"));
    for (const QString& line : dump.Summary().split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("  index ")))
            index = line.trimmed();
        const auto m = block.match(line);
        if (m.hasMatch())
            layout << index + QLatin1String(": ") + m.captured(1);
    }
    return layout;
}

class ThreadCount
{
public:
    explicit ThreadCount(int count)
    {
        SetEncoderThreadCount(count);
    }
    ~ThreadCount() { SetEncoderThreadCount(0); }
};

} // namespace

class TestSampleEncoding : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void foldedLevelsMatchTheRows_data();
    void foldedLevelsMatchTheRows();
    void levelsExistOnlyWhereTheyPayOff_data();
    void levelsExistOnlyWhereTheyPayOff();
    void oneAndEightThreadsDecodeAlike();
    void equalValuesAcrossBordersAreStoredOnce_data();
    void equalValuesAcrossBordersAreStoredOnce();
    void rowAndValueEncodersAgree();
    void earlierFilesOfTheSameRowsDecodeAlike_data();
    void earlierFilesOfTheSameRowsDecodeAlike();
    void higherLevelsDecodeAsBefore_data();
    void higherLevelsDecodeAsBefore();
    void valueBatchesFoldIntoBlocksBeingBuilt_data();
    void valueBatchesFoldIntoBlocksBeingBuilt();
    void timestampedRowsKeepTheirSampleNumbers();
    void appendedSignalsJoinTheFile();
    void refusedWritesLeaveNothingBehind();
    void signalValuesNeverGoBackInTime();
    void unopenableFileIsReported();
    void failedBlockWriteIsReportedAndLeavesTheFileUnfinished();
    void poolThreadCallerDoesNotDeadlock_data();
    void poolThreadCallerDoesNotDeadlock();
    void heldMemoryStaysBoundedBehindASlowWriter();
    void denseSignalsOfWideRowsStayBounded();
    void finishedSignalsFreeWhatTheyHeld();
    void finishSignalCallsAreChecked();
    void runsSplitAndJoinAroundABurst();
    void signalsSharingRowBitsKeepEveryChange();
    void wideOneBitCapturesKeepEveryChange();

private:
    QString Path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
    QTemporaryDir m_dir;
};

void TestSampleEncoding::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFile::exists(Dump::Program()), "sdfdump must be built");
}

void TestSampleEncoding::foldedLevelsMatchTheRows_data()
{
    QTest::addColumn<QVector<SignalSpec>>("specs");
    QTest::addColumn<int>("rowCount");
    // Widths at unaligned offsets; busy signals reach folded levels, quiet ones only level 0.
    QTest::newRow("bits and small buses") << QVector<SignalSpec>{
        {1, 3, 0.6}, {7, 4, 0.3}, {8, 11, 0.5}, {9, 19, 0.2}, {12, 29, 0.9}} << 80000;
    QTest::newRow("wide buses") << QVector<SignalSpec>{
        {16, 5, 0.7}, {64, 21, 0.4}, {65, 85, 0.8}, {1, 150, 0.01}} << 80000;
    QTest::newRow("quiet and constant") << QVector<SignalSpec>{
        {9, 1, 0.001}, {1, 10, 0.0}, {65, 12, 0.002}} << 70000;
}

void TestSampleEncoding::foldedLevelsMatchTheRows()
{
    QFETCH(QVector<SignalSpec>, specs);
    QFETCH(int, rowCount);
    const Rows rows(specs, rowCount, 7);
    const QString path = Path(QStringLiteral("fold.sdf"));
    QVERIFY(Succeeded(EncodeRows(rows, path)));
    const Dump dump(path);
    QCOMPARE(dump.ExitCode(), 0);
    for (int s = 0; s < rows.SignalCount(); ++s) {
        QVERIFY(dump.Levels(s + 1).contains(0));
        QCOMPARE(dump.Entries(s + 1, 0), rows.Transitions(s));
        const QString problem = FoldedLevelsProblem(dump, rows, s);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

void TestSampleEncoding::levelsExistOnlyWhereTheyPayOff_data()
{
    QTest::addColumn<int>("spacing");  // rows between changes, 0: constant
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QList<int>>("levels");
    QTest::newRow("constant") << 0 << 70000 << QList<int>{0};
    // 1250 level-1 entries never exceed 2047.
    QTest::newRow("every row, 20000 rows") << 1 << 20000 << QList<int>{0};
    // One change per 16-row window: 8192 level-1 entries, 512 at level 2.
    QTest::newRow("every 16 rows") << 16 << 131072 << QList<int>{0, 1};
    // 37500 level-1 entries, 2344 at level 2, 147 at level 3.
    QTest::newRow("every row, 600000 rows") << 1 << 600000 << QList<int>{0, 1, 2};
}

void TestSampleEncoding::levelsExistOnlyWhereTheyPayOff()
{
    QFETCH(int, spacing);
    QFETCH(int, rowCount);
    QFETCH(QList<int>, levels);
    Rows rows({{1, 5, 0.0}}, rowCount, 1);
    if (spacing > 0)
        for (int r = 0; r < rowCount; r += spacing)
            rows.SetValue(0, r, qMin(rowCount, r + spacing), quint64((r / spacing) & 1));
    const QString path = Path(QStringLiteral("levels.sdf"));
    QVERIFY(Succeeded(EncodeRows(rows, path, 65536)));
    const Dump dump(path);
    QCOMPARE(dump.ExitCode(), 0);
    QCOMPARE(dump.Levels(1), levels);
    for (int level : levels)
        if (level > 0)
            QVERIFY(sdftest::CheckFolded(rows, 0, dump.Entries(1, level)).isEmpty());
}

void TestSampleEncoding::oneAndEightThreadsDecodeAlike()
{
    const Rows rows({{16, 0, 0.05}, {1, 16, 0.3}, {12, 17, 0.6}, {65, 29, 0.01}}, 150000, 3);
    QStringList decoded[2];
    const int counts[2] = {1, 8};
    for (int i = 0; i < 2; ++i) {
        ThreadCount threads(counts[i]);
        const QString path = Path(QStringLiteral("threads%1.sdf").arg(counts[i]));
        QVERIFY(Succeeded(EncodeRows(rows, path)));
        const Dump dump(path);
        QCOMPARE(dump.ExitCode(), 0);
        decoded[i] = AllEntries(dump, rows.SignalCount());
    }
    QVERIFY(decoded[0].size() > 4 * 2);
    QCOMPARE(decoded[1], decoded[0]);
}

void TestSampleEncoding::equalValuesAcrossBordersAreStoredOnce_data()
{
    QTest::addColumn<int>("changingRows");  // the signal changes at every row before this one
    // 1024 changes publish the item at the end of the first buffer; the second buffer starts
    // with the same value, reaching the store stage after the item was emptied.
    QTest::newRow("publish border") << 1024;
    // Too few changes to publish: the dispatch sees the repeat while the item still holds it.
    QTest::newRow("buffer border") << 10;
    QTest::newRow("both, uneven") << 1100;
}

void TestSampleEncoding::equalValuesAcrossBordersAreStoredOnce()
{
    QFETCH(int, changingRows);
    const int rowCount = 3 * 65536 + 100;
    Rows rows({{1, 0, 0.0}, {8, 1, 0.0}}, rowCount, 5);
    for (int r = 0; r < changingRows; ++r) {
        rows.SetValue(0, r, r + 1, quint64(r & 1));
        rows.SetValue(1, r, r + 1, quint64(r & 0xFF));
    }
    // A change inside each later buffer, the buffer borders themselves stay constant.
    rows.SetValue(1, 65536 + 500, rowCount, 0xAB);
    rows.SetValue(1, 2 * 65536 + 7, rowCount, 0xAC);
    const QString path = Path(QStringLiteral("borders.sdf"));
    QVERIFY(Succeeded(EncodeRows(rows, path, 65536)));
    const Dump dump(path);
    QCOMPARE(dump.ExitCode(), 0);  // sdfdump reports a value that repeats the one before
    for (int s = 0; s < 2; ++s) {
        int code = -1;
        QCOMPARE(dump.Entries(s + 1, 0, &code), rows.Transitions(s));
        QCOMPARE(code, 0);
    }
}

void TestSampleEncoding::rowAndValueEncodersAgree()
{
    const Rows rows({{1, 0, 0.2}, {16, 1, 0.02}, {65, 17, 0.5}, {9, 82, 0.0}}, 90000, 11);
    const QString fromRows = Path(QStringLiteral("rows.sdf"));
    const QString fromValues = Path(QStringLiteral("values.sdf"));
    QVERIFY(Succeeded(EncodeRows(rows, fromRows)));
    QVERIFY(Succeeded(EncodeValues(rows, fromValues)));
    const Dump a(fromRows), b(fromValues);
    QCOMPARE(a.ExitCode(), 0);
    QCOMPARE(b.ExitCode(), 0);
    for (int s = 0; s < rows.SignalCount(); ++s) {
        QCOMPARE(b.Entries(s + 1, 0), a.Entries(s + 1, 0));
        QCOMPARE(b.Entries(s + 1, 0), rows.Transitions(s));
        const QString problem = FoldedLevelsProblem(b, rows, s);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

void TestSampleEncoding::earlierFilesOfTheSameRowsDecodeAlike_data()
{
    QTest::addColumn<int>("rowBytes");
    QTest::newRow("rows as written then") << 0;
    // The same signals in rows of 601 bytes, which the encoder takes in buffers of a quarter of a
    // batch: the blocks still end where the batches end.
    QTest::newRow("wide rows") << 601;
}

void TestSampleEncoding::earlierFilesOfTheSameRowsDecodeAlike()
{
    QFETCH(int, rowBytes);
    // The reference file was written from these rows by an earlier version of the row pipeline:
    // a buffer of rows at a time through every signal, each change list handed on by itself.
    // Dense, sparse and constant signals over several buffers, with folded levels.
    QVector<SignalSpec> specs{{1, 0, 0.3},  {4, 1, 0.01}, {16, 5, 0.001},
                              {65, 21, 0.02}, {1, 86, 0.0}, {12, 90, 0.05}};
    const int signalCount = specs.size();
    // A constant bit at the end of a wide row (the signals before it get the same values).
    if (rowBytes > 0)
        specs.append({1, 8 * rowBytes - 1, 0.0});
    const Rows rows(specs, 200000, 41);
    const Dump before(QStringLiteral(VEL_TEST_FIXTURES "/sigdb/rows_reference.sdf"));
    QCOMPARE(before.ExitCode(), 0);
    QVERIFY(before.Levels(1).contains(1));
    const QString extra = QStringLiteral("signal %1 ").arg(signalCount + 1);
    for (int threads : {1, 8}) {
        ThreadCount count(threads);
        const QString path = Path(QStringLiteral("again%1.sdf").arg(threads));
        QVERIFY(Succeeded(EncodeRows(rows, path)));
        const Dump now(path);
        QCOMPARE(now.ExitCode(), 0);
        QCOMPARE(AllEntries(now, signalCount), AllEntries(before, signalCount));
        // The same blocks too, only placed elsewhere in the file.
        QStringList layoutNow = BlockLayout(now);
        QStringList layoutBefore = BlockLayout(before);
        QVERIFY(!layoutBefore.isEmpty());
        layoutNow.erase(std::remove_if(layoutNow.begin(), layoutNow.end(),
                                       [&extra](const QString& line) { return line.contains(extra); }),
                        layoutNow.end());
        layoutNow.sort();
        layoutBefore.sort();
        QCOMPARE(layoutNow, layoutBefore);
    }
}

void TestSampleEncoding::higherLevelsDecodeAsBefore_data()
{
    QTest::addColumn<bool>("byValues");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<int>("feed");
    // Written by the pipelines of the time when every folded level held its completed entries
    // whole until it wrote their block.
    QTest::newRow("rows") << false << QStringLiteral("levels_rows_reference.sdf")
                          << int(Feed::Interleaved);
    QTest::newRow("values") << true << QStringLiteral("levels_values_reference.sdf")
                            << int(Feed::Interleaved);
    // A finished signal's levels write their rest at once rather than at the flush: the same
    // blocks, elsewhere in the file.
    QTest::newRow("values, each signal finished") << true
                                                  << QStringLiteral("levels_values_reference.sdf")
                                                  << int(Feed::WholeFinished);
}

void TestSampleEncoding::higherLevelsDecodeAsBefore()
{
    QFETCH(bool, byValues);
    QFETCH(QString, reference);
    QFETCH(int, feed);
    // Sparse signals whose level 2 fills a block and writes the rest at the end, and a sparser
    // one whose level 2 never fills one (so it is not written at all).
    const Rows rows({{1, 0, 0.006}, {12, 1, 0.007}, {1, 13, 0.002}}, 1200000, 43);
    const Dump before(QStringLiteral(VEL_TEST_FIXTURES "/sigdb/") + reference);
    QCOMPARE(before.ExitCode(), 0);
    QCOMPARE(before.Levels(1), (QList<int>{0, 1, 2}));
    QCOMPARE(before.Levels(3), (QList<int>{0, 1}));
    for (int threads : {1, 8}) {
        ThreadCount count(threads);
        const QString path = Path(QStringLiteral("levels%1.sdf").arg(threads));
        QVERIFY(Succeeded(byValues ? EncodeValues(rows, path, 3001, Feed(feed))
                                   : EncodeRows(rows, path)));
        const Dump now(path);
        QCOMPARE(now.ExitCode(), 0);
        QCOMPARE(AllEntries(now, rows.SignalCount()), AllEntries(before, rows.SignalCount()));
        QStringList layoutNow = BlockLayout(now);
        QStringList layoutBefore = BlockLayout(before);
        layoutNow.sort();
        layoutBefore.sort();
        QCOMPARE(layoutNow, layoutBefore);
        for (int s = 0; s < rows.SignalCount(); ++s) {
            const QString problem = FoldedLevelsProblem(now, rows, s);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
    }
}

void TestSampleEncoding::valueBatchesFoldIntoBlocksBeingBuilt_data()
{
    QTest::addColumn<QVector<SignalSpec>>("specs");
    QTest::addColumn<int>("rowCount");
    // The value encoder hands the folding levels batches of about 1024 changes, so after a
    // level's first block most batches arrive while its next block is half built.
    QTest::newRow("bits") << QVector<SignalSpec>{{1, 0, 0.3}, {1, 1, 0.15}, {1, 2, 0.6}} << 300000;
    QTest::newRow("buses") << QVector<SignalSpec>{{2, 0, 0.3}, {8, 2, 0.15}, {12, 10, 0.6}} << 300000;
}

void TestSampleEncoding::valueBatchesFoldIntoBlocksBeingBuilt()
{
    QFETCH(QVector<SignalSpec>, specs);
    QFETCH(int, rowCount);
    const Rows rows(specs, rowCount, 23);
    const QString path = Path(QStringLiteral("batches.sdf"));
    QVERIFY(Succeeded(EncodeValues(rows, path)));
    const Dump dump(path);
    QCOMPARE(dump.ExitCode(), 0);
    for (int s = 0; s < rows.SignalCount(); ++s) {
        QCOMPARE(dump.Entries(s + 1, 0), rows.Transitions(s));
        QVERIFY(dump.Levels(s + 1).contains(1));
        const QString problem = FoldedLevelsProblem(dump, rows, s);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

void TestSampleEncoding::timestampedRowsKeepTheirSampleNumbers()
{
    const Rows rows({{4, 2, 0.5}}, 70000, 13);
    QVector<quint64> samples;
    for (int r = 0; r < rows.RowCount(); ++r)
        samples << quint64(r) * 3 + 1000;
    EncoderInputs inputs(rows, samples.last() + 1);
    const QString path = Path(QStringLiteral("stamped.sdf"));
    {
        SamplesEncoder encoder;
        encoder.SetFileName(path);
        encoder.SetRowSize(rows.RowSize());
        encoder.SetTimestamped(true);
        encoder.SetSignalDefinitions(&inputs.definitions);
        encoder.SetSamplesInfo(&inputs.info);
        QCOMPARE(encoder.Open(false), 0);
        QCOMPARE(encoder.WriteSamples(rows.Row(0), 1), -1);  // rows of the other kind
        QCOMPARE(encoder.WriteSamplesWithTimestamps(rows.Data(), samples.constData(), 40000), 0);
        QCOMPARE(encoder.WriteSamplesWithTimestamps(rows.Row(40000), samples.constData() + 40000,
                                                    quint32(rows.RowCount() - 40000)), 0);
        QCOMPARE(encoder.Flush(), 0);
        QCOMPARE(encoder.Close(&inputs.options), 0);
    }
    QStringList expected;
    for (const QString& t : rows.Transitions(0)) {
        const int r = t.section(' ', 0, 0).toInt();
        expected << QStringLiteral("%1 %2").arg(samples[r]).arg(t.section(' ', 1));
    }
    const Dump dump(path);
    QCOMPARE(dump.ExitCode(), 0);
    QCOMPARE(dump.Entries(1, 0), expected);
}

void TestSampleEncoding::appendedSignalsJoinTheFile()
{
    // A capture file, then a derived signal appended with rows at explicit sample numbers.
    const Rows rows({{8, 0, 0.3}, {1, 8, 0.2}}, 70000, 37);
    const QString path = Path(QStringLiteral("append.sdf"));
    QVERIFY(Succeeded(EncodeRows(rows, path)));
    const Dump before(path);
    QCOMPARE(before.ExitCode(), 0);
    static const QRegularExpression endLine(QStringLiteral("\\n  end (\\d+)\\n"));
    const auto end = endLine.match(before.Summary());
    QVERIFY(end.hasMatch());

    const Rows derived({{3, 0, 0.4}}, 5000, 41);
    EncSignalDefinitionList definitions;
    EncSignalDefinition d;
    d.SetId(3);
    d.SetFlags(2);
    d.SetName(QStringLiteral("derived"));
    d.SetWidth(3);
    d.SetBitOffset(0);
    definitions.Add(d);
    QVector<quint64> samples;
    for (int r = 0; r < derived.RowCount(); ++r)
        samples << quint64(r) * 7;
    SdfCloseOptions options;
    options.Clear();
    options.SetWriteSignalSection(true);
    options.SetUpdateSectionList(true);
    options.SetSectionListPosition(end.captured(1).toInt());
    {
        SamplesEncoder encoder;
        encoder.SetFileName(path);
        encoder.SetRowSize(derived.RowSize());
        encoder.SetTimestamped(true);
        encoder.SetSignalDefinitions(&definitions);
        QCOMPARE(encoder.Open(true), 0);
        QCOMPARE(encoder.WriteSamplesWithTimestamps(derived.Data(), samples.constData(),
                                                    quint32(samples.size())), 0);
        QCOMPARE(encoder.Flush(), 0);
        QCOMPARE(encoder.Close(&options), 0);
    }
    definitions.Clear();

    const Dump after(path);
    QCOMPARE(after.ExitCode(), 0);
    QCOMPARE(after.Entries(1, 0), rows.Transitions(0));
    QCOMPARE(after.Entries(2, 0), rows.Transitions(1));
    QStringList expected;
    for (const QString& t : derived.Transitions(0))
        expected << QStringLiteral("%1 %2").arg(samples[t.section(' ', 0, 0).toInt()]).arg(t.section(' ', 1));
    QCOMPARE(after.Entries(3, 0), expected);
}

void TestSampleEncoding::refusedWritesLeaveNothingBehind()
{
    const Rows rows({{8, 0, 0.5}}, 100, 17);
    EncoderInputs inputs(rows, 1000);
    const QString path = Path(QStringLiteral("refused.sdf"));
    QVector<quint64> samples(100);
    for (int i = 0; i < 100; ++i)
        samples[i] = quint64(i) * 2;
    {
        SamplesEncoder encoder;
        encoder.SetFileName(path);
        encoder.SetRowSize(rows.RowSize());
        encoder.SetTimestamped(true);
        encoder.SetSignalDefinitions(&inputs.definitions);
        encoder.SetSamplesInfo(&inputs.info);
        QCOMPARE(encoder.Open(false), 0);
        QCOMPARE(encoder.WriteSamplesWithTimestamps(rows.Data(), samples.constData(), 50), 0);
        // Going back in time, or past 56 bits, is refused as a whole call.
        QVector<quint64> back = samples.mid(50);
        back[10] = 3;
        QCOMPARE(encoder.WriteSamplesWithTimestamps(rows.Row(50), back.constData(), 50), -1);
        QVector<quint64> huge = samples.mid(50);
        huge[0] = quint64(1) << 56;
        QCOMPARE(encoder.WriteSamplesWithTimestamps(rows.Row(50), huge.constData(), 50), -1);
        QCOMPARE(encoder.Flush(), 0);
        QCOMPARE(encoder.Close(&inputs.options), 0);
    }
    const Dump dump(path);
    QCOMPARE(dump.ExitCode(), 0);
    const QStringList entries = dump.Entries(1, 0);
    QVERIFY(!entries.isEmpty());
    QVERIFY(entries.last().section(' ', 0, 0).toULongLong() <= 98);
}

void TestSampleEncoding::signalValuesNeverGoBackInTime()
{
    // Each signal's samples rise across calls as within one; another signal has its own.
    const Rows rows({{8, 0, 0.5}, {8, 8, 0.5}}, 100, 29);
    EncoderInputs inputs(rows, 100);
    const QString path = Path(QStringLiteral("back-in-time.sdf"));
    InputSignalsEncoder encoder;
    inputs.SetUp(&encoder, path);
    QCOMPARE(encoder.Open(false), 0);
    const quint8 values[] = {1, 2, 3};
    const quint64 first[] = {10, 20};
    QCOMPARE(encoder.WriteSignalValues(1, values, first, 2), 0);
    const quint64 earlier[] = {5};
    QCOMPARE(encoder.WriteSignalValues(1, values, earlier, 1), -1);
    QCOMPARE(encoder.WriteSignalValues(2, values, earlier, 1), 0);
    const quint64 falling[] = {30, 25};
    QCOMPARE(encoder.WriteSignalValues(2, values, falling, 2), -1);
    const quint64 same[] = {20, 21};
    QCOMPARE(encoder.WriteSignalValues(1, values + 1, same, 2), 0);
    QCOMPARE(encoder.Flush(), 0);
    QCOMPARE(encoder.Close(&inputs.options), 0);

    const Dump dump(path);
    QCOMPARE(dump.ExitCode(), 0);
    QCOMPARE(dump.Entries(1, 0).first().section(' ', 0, 0), QStringLiteral("10"));
    QCOMPARE(dump.Entries(2, 0).first().section(' ', 0, 0), QStringLiteral("5"));
}

void TestSampleEncoding::unopenableFileIsReported()
{
    const Rows rows({{8, 0, 0.5}}, 10, 19);
    const Outcome outcome = EncodeRows(rows, Path(QStringLiteral("missing/folder/x.sdf")));
    QCOMPARE(outcome.open, -1);
    QCOMPARE(outcome.flush, -1);
    QCOMPARE(outcome.close, -1);
}

void TestSampleEncoding::failedBlockWriteIsReportedAndLeavesTheFileUnfinished()
{
    // Room for the header area and a few blocks only: later block writes fail.
    const Rows rows({{16, 0, 0.9}, {16, 16, 0.9}}, 200000, 23);
    const QString path = Path(QStringLiteral("limited.sdf"));
    struct rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 64 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const Outcome outcome = EncodeRows(rows, path);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    QCOMPARE(outcome.open, 0);
    QCOMPARE(outcome.flush, -1);
    QCOMPARE(outcome.close, -1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(int(quint8(file.read(1).at(0))), 0x00);  // never marked finished
    QCOMPARE(Dump(path).ExitCode(), 2);
}

void TestSampleEncoding::poolThreadCallerDoesNotDeadlock_data()
{
    QTest::addColumn<int>("poolThreads");
    QTest::addColumn<bool>("values");
    QTest::addColumn<bool>("finishEach");
    QTest::newRow("rows, 1 pool thread") << 1 << false << false;
    QTest::newRow("rows, 2 pool threads") << 2 << false << false;
    QTest::newRow("values, 1 pool thread") << 1 << true << false;
    QTest::newRow("values, 2 pool threads") << 2 << true << false;
    // Finishing a signal waits for the stages behind the caller.
    QTest::newRow("values finished, 1 pool thread") << 1 << true << true;
    QTest::newRow("values finished, 2 pool threads") << 2 << true << true;
}

void TestSampleEncoding::poolThreadCallerDoesNotDeadlock()
{
    QFETCH(int, poolThreads);
    QFETCH(bool, values);
    QFETCH(bool, finishEach);
    // More buffers than the rings hold, so the caller must wait on the stages behind it.
    const Rows rows({{16, 0, 0.3}, {1, 16, 0.5}}, 5 * 65536, 29);
    const QString path = Path(QStringLiteral("pool.sdf"));
    QThreadPool* pool = QThreadPool::globalInstance();
    const int savedMax = pool->maxThreadCount();
    pool->setMaxThreadCount(poolThreads);
    ThreadCount threads(2);
    // The encoder is driven from a job of the global pool itself.
    std::promise<Outcome> done;
    std::future<Outcome> outcome = done.get_future();
    rows.Data();  // the rows are packed here, not in the job
    // Orders the set-up before the job for the thread sanitizer, which cannot see the pool's own
    // locks; static, so that the job reaches it before it reads anything of the test.
    static std::mutex handOver;
    handOver.lock();
    pool->start([&] {
        handOver.lock();
        handOver.unlock();
        done.set_value(values ? EncodeValues(rows, path, 3001,
                                             finishEach ? Feed::WholeFinished : Feed::Interleaved)
                              : EncodeRows(rows, path));
    });
    handOver.unlock();
    const bool finished = outcome.wait_for(std::chrono::minutes(2)) == std::future_status::ready;
    pool->setMaxThreadCount(savedMax);
    QVERIFY2(finished, "the encoder did not finish on a pool thread");
    QVERIFY(Succeeded(outcome.get()));
    const Dump dump(path);
    QCOMPARE(dump.ExitCode(), 0);
    QCOMPARE(dump.Entries(2, 0), rows.Transitions(1));
}

void TestSampleEncoding::heldMemoryStaysBoundedBehindASlowWriter()
{
    // Many dense signals: every buffer gives each of them tens of thousands of changes, far more
    // than the file writer, slowed down here, takes while the rows keep coming.
    QVector<SignalSpec> specs;
    for (int s = 0; s < 160; ++s)
        specs.append({1, s, s % 2 ? 0.5 : 0.05});
    const Rows rows(specs, 3 * 65536 + 1000, 47);
    const QString path = Path(QStringLiteral("slow.sdf"));
    ThreadCount threads(2);
    EncoderInputs inputs(rows, quint64(rows.RowCount()));
    std::atomic<int> blocks{0};
    SamplesEncoder encoder;
    encoder.SetFileName(path);
    encoder.SetRowSize(rows.RowSize());
    encoder.SetSignalDefinitions(&inputs.definitions);
    encoder.SetSamplesInfo(&inputs.info);
    encoder.SetBlockWriteHook([&blocks] {
        ++blocks;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    });
    QCOMPARE(encoder.Open(false), 0);
    for (int r = 0; r < rows.RowCount(); r += 8192)
        QCOMPARE(encoder.WriteSamples(rows.Row(r), qMin(8192, rows.RowCount() - r)), 0);
    QCOMPARE(encoder.Flush(), 0);
    QCOMPARE(encoder.Close(&inputs.options), 0);
    QVERIFY(blocks > 3 * 80);
    // The change lists of one buffer alone take 80 x 32768 x 9 bytes, and every buffer adds as
    // many; what is held stays at the sample buffers, two jobs' lists and the folded levels.
    const qint64 bound = 32 * 1024 * 1024;
    QVERIFY2(encoder.PeakHeldBytes() < bound,
             qPrintable(QStringLiteral("held %1 bytes").arg(encoder.PeakHeldBytes())));
    const Dump dump(path);
    QCOMPARE(dump.ExitCode(), 0);
    for (int s : {0, 1, 158, 159})
        QCOMPARE(dump.Entries(s + 1, 0), rows.Transitions(s));
}

void TestSampleEncoding::denseSignalsOfWideRowsStayBounded()
{
    // Rows of 600 bytes come in buffers of a quarter of a batch, and the blocks of a batch are
    // stored when it ends: were every signal split buffer after buffer, each would hold a batch's
    // block at once (here some 70 MB), not only those of the jobs running.
    QVector<SignalSpec> specs;
    for (int s = 0; s < 640; ++s)
        specs.append({1, s, 0.5});
    specs.append({1, 8 * 600 - 1, 0.0});
    const Rows rows(specs, 2 * 65536 + 3000, 61);
    QCOMPARE(rows.RowSize(), 600);
    const QString path = Path(QStringLiteral("wide.sdf"));
    ThreadCount threads(2);
    EncoderInputs inputs(rows, quint64(rows.RowCount()));
    SamplesEncoder encoder;
    encoder.SetFileName(path);
    encoder.SetRowSize(rows.RowSize());
    encoder.SetSignalDefinitions(&inputs.definitions);
    encoder.SetSamplesInfo(&inputs.info);
    QCOMPARE(encoder.Open(false), 0);
    for (int r = 0; r < rows.RowCount(); r += 5000)
        QCOMPARE(encoder.WriteSamples(rows.Row(r), qMin(5000, rows.RowCount() - r)), 0);
    QCOMPARE(encoder.Flush(), 0);
    QCOMPARE(encoder.Close(&inputs.options), 0);
    // Five buffers of 16384 rows, and the blocks of the jobs running (two jobs' budgets), the
    // storage kept for them and what the levels hold in far less than 64 MB.
    const qint64 bound = 5 * 16384 * 600 + 64 * 1024 * 1024;
    QVERIFY2(encoder.PeakHeldBytes() < bound,
             qPrintable(QStringLiteral("held %1 bytes").arg(encoder.PeakHeldBytes())));
    const Dump dump(path);
    QCOMPARE(dump.ExitCode(), 0);
    for (int s : {0, 1, 639, 640})
        QCOMPARE(dump.Entries(s + 1, 0), rows.Transitions(s));
}

void TestSampleEncoding::finishedSignalsFreeWhatTheyHeld()
{
    // Sparse signals whose levels hold part of a block each when their values end: kept until
    // the flush unless the signal is finished.
    QVector<SignalSpec> specs;
    for (int s = 0; s < 16; ++s)
        specs.append({s % 3 ? 12 : 1, 12 * s, 0.01});
    const Rows rows(specs, 300000, 53);
    ThreadCount threads(4);
    const QString kept = Path(QStringLiteral("kept.sdf"));
    const QString finished = Path(QStringLiteral("finished.sdf"));
    const Outcome whole = EncodeValues(rows, kept, 4096, Feed::Whole);
    const Outcome each = EncodeValues(rows, finished, 4096, Feed::WholeFinished);
    QVERIFY(Succeeded(whole));
    QVERIFY(Succeeded(each));
    // Every signal handed in: unfinished ones still hold their batches, lists and levels;
    // finished ones hold nothing.
    QVERIFY2(whole.heldBeforeFlush > 16 * 16 * 1024,
             qPrintable(QStringLiteral("held %1 bytes").arg(whole.heldBeforeFlush)));
    QCOMPARE(each.heldBeforeFlush, qint64(0));
    // At most a few signals' worth at any time, where the others grow with every signal.
    QVERIFY2(each.peakHeld * 5 < whole.peakHeld,
             qPrintable(QStringLiteral("peak %1 bytes finishing, %2 not")
                            .arg(each.peakHeld)
                            .arg(whole.peakHeld)));
    const Dump a(kept), b(finished);
    QCOMPARE(a.ExitCode(), 0);
    QCOMPARE(b.ExitCode(), 0);
    QCOMPARE(AllEntries(b, rows.SignalCount()), AllEntries(a, rows.SignalCount()));
    QVERIFY(b.Levels(2).contains(1));
    for (int s = 0; s < rows.SignalCount(); ++s)
        QCOMPARE(b.Entries(s + 1, 0), rows.Transitions(s));
}

void TestSampleEncoding::finishSignalCallsAreChecked()
{
    const Rows rows({{8, 0, 0.5}, {8, 8, 0.5}, {1, 16, 0.5}}, 100, 31);
    EncoderInputs inputs(rows, 100);
    const QString path = Path(QStringLiteral("finish-calls.sdf"));
    InputSignalsEncoder encoder;
    inputs.SetUp(&encoder, path);
    QCOMPARE(encoder.FinishSignal(1), -1);  // not open
    QCOMPARE(encoder.Open(false), 0);
    const quint8 values[] = {1, 2, 3};
    const quint64 samples[] = {10, 20, 30};
    QCOMPARE(encoder.WriteSignalValues(1, values, samples, 3), 0);
    QCOMPARE(encoder.FinishSignal(1), 0);
    QCOMPARE(encoder.FinishSignal(1), 0);  // once more: nothing to do
    // A finished signal takes no more values, not even later ones; the others go on.
    const quint64 later[] = {40};
    QCOMPARE(encoder.WriteSignalValues(1, values, later, 1), -1);
    QCOMPARE(encoder.WriteSignalValues(2, values, samples, 2), 0);
    QCOMPARE(encoder.FinishSignal(4), -1);  // no such signal
    // Finished before its batch is full, the batch held by the caller's side.
    QCOMPARE(encoder.WriteSignalValues(3, values, samples, 1), 0);
    QCOMPARE(encoder.FinishSignal(3), 0);
    QCOMPARE(encoder.Flush(), 0);
    QCOMPARE(encoder.FinishSignal(2), -1);  // after the flush
    QCOMPARE(encoder.Close(&inputs.options), 0);

    const Dump dump(path);
    QCOMPARE(dump.ExitCode(), 0);
    QCOMPARE(dump.Entries(1, 0).size(), 3);
    QCOMPARE(dump.Entries(1, 0).last().section(' ', 0, 0), QStringLiteral("30"));
    QCOMPARE(dump.Entries(2, 0).size(), 2);
    QCOMPARE(dump.Entries(3, 0).size(), 1);
}

void TestSampleEncoding::runsSplitAndJoinAroundABurst()
{
    // Quiet rows, then one buffer in which every signal changes at every other row (the signals'
    // two runs of two threads outgrow their budget there and are divided), then quiet rows again
    // (the small runs join up). Whatever the division, every signal keeps all its transitions and the same blocks as
    // when one thread does everything.
    constexpr int kBuffer = 65536;
    QVector<SignalSpec> specs;
    for (int s = 0; s < 64; ++s)
        specs.append({1, s, 0.5});
    Rows rows(specs, 3 * kBuffer + 123, 29);
    for (int s = 0; s < rows.SignalCount(); ++s) {
        rows.SetValue(s, 0, kBuffer + 7 * s, quint64(s % 2));
        rows.SetValue(s, 2 * kBuffer + 11 * s, rows.RowCount(), quint64(s % 3 == 0));
    }
    QStringList layouts;
    for (int count : {1, 2}) {
        ThreadCount threads(count);
        const QString path = Path(QStringLiteral("burst%1.sdf").arg(count));
        QVERIFY(Succeeded(EncodeRows(rows, path, 30001)));
        const Dump dump(path);
        QCOMPARE(dump.ExitCode(), 0);
        for (int s = 0; s < rows.SignalCount(); ++s)
            QCOMPARE(dump.Entries(s + 1, 0), rows.Transitions(s));
        QStringList layout = BlockLayout(dump);
        layout.sort();
        layouts << layout.join(QLatin1Char('\n'));
    }
    QCOMPARE(layouts[1], layouts[0]);
}

void TestSampleEncoding::signalsSharingRowBitsKeepEveryChange()
{
    // A bus, a field inside it and one of its bits: the signals share row bits, so each is split
    // on its own, slice by slice; the bus changes so often that the lists are taken into the open
    // blocks many times per buffer.
    const Rows rows({{16, 0, 0.7}}, 2 * 65536 + 555, 53);
    struct Field
    {
        int width;
        int offset;
    };
    const QVector<Field> fields{{16, 0}, {8, 4}, {1, 5}};
    EncSignalDefinitionList definitions;
    for (int i = 0; i < fields.size(); ++i) {
        EncSignalDefinition d;
        d.SetId(i + 1);
        d.SetFlags(fields[i].width == 1 ? 1 : 2);
        d.SetName(QStringLiteral("f%1").arg(i));
        d.SetWidth(fields[i].width);
        d.SetBitOffset(fields[i].offset);
        definitions.Add(d);
    }
    SamplesInfo info;
    info.SetNrOfSamples(quint64(rows.RowCount()));
    info.SetNrOfCaptures(1);
    SdfCloseOptions options;
    options.SetNewFileDefaults();
    const QString path = Path(QStringLiteral("shared.sdf"));
    {
        SamplesEncoder encoder;
        encoder.SetFileName(path);
        encoder.SetRowSize(rows.RowSize());
        encoder.SetSignalDefinitions(&definitions);
        encoder.SetSamplesInfo(&info);
        QCOMPARE(encoder.Open(false), 0);
        QCOMPARE(encoder.WriteSamples(rows.Row(0), rows.RowCount()), 0);
        QCOMPARE(encoder.Flush(), 0);
        QCOMPARE(encoder.Close(&options), 0);
    }
    definitions.Clear();
    const Dump dump(path);
    QCOMPARE(dump.ExitCode(), 0);
    for (int i = 0; i < fields.size(); ++i) {
        // The field's value in every row, as sdfdump prints level 0.
        QStringList expected;
        QByteArray previous;
        for (int r = 0; r < rows.RowCount(); ++r) {
            const quint64 row = quint64(quint8(rows.Row(r)[0])) | quint64(quint8(rows.Row(r)[1])) << 8;
            const quint64 v = (row >> fields[i].offset) & ((Q_UINT64_C(1) << fields[i].width) - 1);
            QByteArray value;
            for (int b = 0; b < (fields[i].width + 7) / 8; ++b)
                value.append(char(quint8(v >> (8 * b))));
            if (r == 0 || value != previous)
                expected << QStringLiteral("%1 %2").arg(r).arg(Rows::Hex(value));
            previous = value;
        }
        QCOMPARE(dump.Entries(i + 1, 0), expected);
        QVERIFY(dump.Levels(i + 1).contains(1));
    }
}

void TestSampleEncoding::wideOneBitCapturesKeepEveryChange()
{
    // One-bit signals alone, dense, sparse, busy and constant side by side, in rows of 125 bytes
    // (buffers of a quarter of a batch): a thread takes the dense signals of its run out of the
    // rows as columns of bits. A run that has a whole batch takes it signal after signal; later,
    // the runs with sparse signals take each buffer in pieces of rows, passing over the columns
    // that kept their value in a piece.
    QVector<SignalSpec> specs;
    const double densities[8] = {1.0, 0.01, 0.3, 0.0, 0.002, 0.05, 0.0, 0.6};
    for (int s = 0; s < 200; ++s)
        specs.append({1, 3 + 5 * s, densities[s % 8]});
    Rows rows(specs, 2 * 65536 + 3000, 67);
    QCOMPARE(rows.RowSize(), 125);
    // A signal dense in the first batch that then changes only where a piece begins: after the
    // first piece of a buffer.
    for (int r = 0; r < 65536; ++r)
        rows.SetValue(3, r, r + 1, quint64(r & 1));
    constexpr int kPiece = SplitSamples::kFirstColumnRows;
    rows.SetValue(3, 65536, rows.RowCount(), 1);
    rows.SetValue(3, 65536 + kPiece, 65536 + 16384 + kPiece, 0);
    rows.SetValue(3, 65536 + 2 * 16384 + kPiece, rows.RowCount(), 0);
    QStringList layouts;
    for (int count : {1, 8}) {
        ThreadCount threads(count);
        const QString path = Path(QStringLiteral("onebit%1.sdf").arg(count));
        QVERIFY(Succeeded(EncodeRows(rows, path, 20011)));
        const Dump dump(path);
        QCOMPARE(dump.ExitCode(), 0);
        for (int s = count == 1 ? 0 : 198; s < (count == 1 ? 8 : 200); ++s) {
            QCOMPARE(dump.Entries(s + 1, 0), rows.Transitions(s));
            const QString problem = FoldedLevelsProblem(dump, rows, s);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
        QStringList layout = BlockLayout(dump);
        layout.sort();
        layouts << layout.join(QLatin1Char('\n'));
    }
    QCOMPARE(layouts[1], layouts[0]);
}

QTEST_GUILESS_MAIN(TestSampleEncoding)
#include "tst_SampleEncoding.moc"
