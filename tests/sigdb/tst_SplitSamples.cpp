#include "sigdb/encode/AllSignalsList.h"
#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/encode/JobTracker.h"
#include "sigdb/encode/PipelineStatus.h"
#include "sigdb/encode/SamplesBuffer.h"
#include "sigdb/encode/SamplesWithTimestampBuffer.h"
#include "sigdb/encode/SignalList.h"
#include "sigdb/encode/SplitSamples.h"

#include <QtTest>

#include <cstring>
#include <limits>

namespace {

// "sample:hexvalue" per kept entry, hex most significant byte first.
QStringList Entries(const SignalList* list)
{
    QStringList out;
    const int elementSize = list->ElementSize();
    for (const quint8* e = list->Entries().Start(); SignalList::IsPresent(e); e += elementSize) {
        QString hex;
        for (int i = list->PlaneSize() - 1; i >= 0; --i)
            hex += QString::asprintf("%02x", e[8 + i]);
        out << QStringLiteral("%1:%2").arg(SignalList::Sample(e)).arg(hex);
    }
    return out;
}

EncSignalDefinition Definition(int id, int width, int bitOffset)
{
    EncSignalDefinition d;
    d.SetId(id);
    d.SetWidth(width);
    d.SetBitOffset(bitOffset);
    return d;
}

// Splits rows of the given bytes with the signal under test as id 1 and, when `overlap` is set,
// a second signal sharing its bits, which makes the splitter take each signal on its own.
QStringList Split(const QList<QByteArray>& rows, int width, int bitOffset, bool overlap,
                  quint64 firstSample = 0, const QVector<quint64>& stamps = {})
{
    EncSignalDefinitionList definitions;
    definitions.Add(Definition(1, width, bitOffset));
    if (overlap)
        definitions.Add(Definition(2, 1, bitOffset));
    const int rowSize = rows.first().size();
    SamplesBuffer* buffer = stamps.isEmpty()
        ? new SamplesBuffer(rowSize, rows.size())
        : new SamplesWithTimestampBuffer(rowSize, rows.size());
    buffer->SetFirstSampleNumber(firstSample);
    buffer->Rewind();
    for (int r = 0; r < rows.size(); ++r) {
        const auto* row = reinterpret_cast<const quint8*>(rows[r].constData());
        if (stamps.isEmpty()) {
            std::memcpy(buffer->WriteCursor(), row, size_t(rowSize));
            buffer->SetWriteCursor(buffer->WriteCursor() + rowSize);
        } else {
            static_cast<SamplesWithTimestampBuffer*>(buffer)->AppendRow(row, stamps[r]);
        }
    }
    AllSignalsList list(&definitions, false);
    list.Reset();
    JobTracker tracker;
    PipelineStatus status;
    SplitSamples job(&tracker, &status);
    job.SetInput(buffer, 0);
    job.SetOutput(&list, 0);
    job.run();
    const QStringList entries = Entries(list.At(0));
    delete buffer;
    definitions.Clear();
    return entries;
}

QList<QByteArray> RowsOf(const QList<QList<int>>& bytes)
{
    QList<QByteArray> rows;
    for (const QList<int>& row : bytes) {
        QByteArray r;
        for (int b : row)
            r.append(char(b));
        rows << r;
    }
    return rows;
}

// The same numbers on every run.
struct Random
{
    quint32 seed;
    quint32 operator()()
    {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    }
};

// Signals of a row: width and bit offset of each.
using Layout = QList<QPair<int, int>>;

// Takes the lists' entries at every drain, noting how many each list held then; tells the
// splitter that every signal changes often, or none.
class RecordingSink : public SplitSamples::Sink
{
public:
    RecordingSink(const QVector<SignalList*>& lists, bool often) : m_lists(lists), m_often(often)
    {
        m_entries.resize(lists.size());
    }
    qint64 Drain() override
    {
        QStringList counts;
        for (int i = 0; i < m_lists.size(); ++i) {
            const QStringList taken = Entries(m_lists[i]);
            counts << QString::number(taken.size());
            m_entries[i] << taken;
            m_held += qint64(taken.size()) * m_lists[i]->ElementSize();
            m_lists[i]->Truncate(0);
        }
        m_drains << counts.join(',');
        return m_held;
    }
    bool ChangesOften(int) const override { return m_often; }
    // What the lists still hold goes in too.
    void Finish()
    {
        for (int i = 0; i < m_lists.size(); ++i)
            m_entries[i] << Entries(m_lists[i]);
    }

    QVector<SignalList*> m_lists;
    bool m_often;
    qint64 m_held = 0;
    QVector<QStringList> m_entries;
    QStringList m_drains;
};

} // namespace

class TestSplitSamples : public QObject
{
    Q_OBJECT
private slots:
    void extractsAndKeepsChanges_data();
    void extractsAndKeepsChanges();
    void timestampedRowsCarryTheirSamples();
    void longRunsOfEqualRows_data();
    void longRunsOfEqualRows();
    void signalAfterSignalAsRowByRow_data();
    void signalAfterSignalAsRowByRow();
};

void TestSplitSamples::extractsAndKeepsChanges_data()
{
    QTest::addColumn<QList<QByteArray>>("rows");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("bitOffset");
    QTest::addColumn<quint64>("firstSample");
    QTest::addColumn<QStringList>("expected");

    // Bit 13 of 3-byte rows is bit 5 of byte 1.
    QTest::newRow("bit 13 of 3-byte rows")
        << RowsOf({{0, 0x20, 0}, {0xFF, 0xDF, 0xFF}, {0, 0x20, 0}}) << 1 << 13 << quint64(0)
        << QStringList{"0:01", "1:00", "2:01"};
    // 12 bits from bit 4: bits 4-15 of the row.
    QTest::newRow("12 bits at 4")
        << RowsOf({{0x5F, 0xA3}, {0x5F, 0xA3}, {0x0F, 0x00}}) << 12 << 4 << quint64(0)
        << QStringList{"0:0a35", "2:0000"};
    // 16 bits from bit 3 reach into a third byte.
    QTest::newRow("16 bits at 3 span three bytes")
        << RowsOf({{0xF8, 0xFF, 0x07}, {0x08, 0x00, 0x04}}) << 16 << 3 << quint64(0)
        << QStringList{"0:ffff", "1:8001"};
    // Values 5, 5, 5, 7, 7, 5, 5, 5, 5, 5 keep three entries.
    QTest::newRow("repeats within a buffer")
        << RowsOf({{5}, {5}, {5}, {7}, {7}, {5}, {5}, {5}, {5}, {5}}) << 8 << 0 << quint64(0)
        << QStringList{"0:05", "3:07", "5:05"};
    QTest::newRow("numbering goes on from the buffer's first sample")
        << RowsOf({{1}, {2}, {2}}) << 8 << 0 << quint64(65536)
        << QStringList{"65536:01", "65537:02"};
    // 64 bits at an odd offset need nine row bytes.
    QTest::newRow("64 bits at 1")
        << RowsOf({{0x02, 0, 0, 0, 0, 0, 0, 0, 0x01}, {0x02, 0, 0, 0, 0, 0, 0, 0, 0x00}})
        << 64 << 1 << quint64(0)
        << QStringList{"0:8000000000000001", "1:0000000000000001"};
    QTest::newRow("65 bits at 3")
        << RowsOf({{0x08, 0, 0, 0, 0, 0, 0, 0, 0x08}, {0x08, 0, 0, 0, 0, 0, 0, 0, 0x00},
                   {0x08, 0, 0, 0, 0, 0, 0, 0, 0x00}})
        << 65 << 3 << quint64(0)
        << QStringList{"0:010000000000000001", "1:000000000000000001"};
    QTest::newRow("no change at all") << RowsOf({{9}, {9}, {9}}) << 3 << 0 << quint64(0)
                                      << QStringList{"0:01"};
    // Bits of the row that belong to no signal change at every row; the signal's only in row 3.
    QTest::newRow("other bits change, the signal's do not")
        << RowsOf({{1, 4}, {2, 4}, {3, 4}, {4, 6}, {5, 6}, {6, 6}}) << 8 << 8 << quint64(0)
        << QStringList{"0:04", "3:06"};
    QTest::newRow("the last row is the only change")
        << RowsOf({{7}, {7}, {7}, {7}, {7}, {8}}) << 8 << 0 << quint64(0)
        << QStringList{"0:07", "5:08"};
}

void TestSplitSamples::extractsAndKeepsChanges()
{
    QFETCH(QList<QByteArray>, rows);
    QFETCH(int, width);
    QFETCH(int, bitOffset);
    QFETCH(quint64, firstSample);
    QFETCH(QStringList, expected);
    // Both ways of splitting give the same entries.
    QCOMPARE(Split(rows, width, bitOffset, false, firstSample), expected);
    QCOMPARE(Split(rows, width, bitOffset, true, firstSample), expected);
}

void TestSplitSamples::timestampedRowsCarryTheirSamples()
{
    const QList<QByteArray> rows = RowsOf({{1}, {1}, {3}, {3}, {1}});
    const QVector<quint64> stamps{10, 20, 25, 40, 1000};
    const QStringList expected{"10:01", "25:03", "1000:01"};
    QCOMPARE(Split(rows, 8, 0, false, 0, stamps), expected);
    QCOMPARE(Split(rows, 8, 0, true, 0, stamps), expected);
}

// Thousands of rows whose signal changes seldom while the other bytes of the row change often:
// the entries are the first row and every row whose signal bits differ from the row before.
void TestSplitSamples::longRunsOfEqualRows_data()
{
    QTest::addColumn<int>("rowBytes");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("bitOffset");
    QTest::addColumn<int>("changeEvery");

    QTest::newRow("byte of 8-byte rows") << 8 << 8 << 16 << 97;
    QTest::newRow("bit in the second word of 24-byte rows") << 24 << 1 << 77 << 61;
    QTest::newRow("12 bits across two words of 16-byte rows") << 16 << 12 << 58 << 200;
    QTest::newRow("byte of 96-byte rows, far apart") << 96 << 8 << 700 << 1500;
    QTest::newRow("changing at every other row") << 8 << 4 << 3 << 2;
}

void TestSplitSamples::longRunsOfEqualRows()
{
    QFETCH(int, rowBytes);
    QFETCH(int, width);
    QFETCH(int, bitOffset);
    QFETCH(int, changeEvery);
    constexpr int kRows = 5000;
    Random next{12345};
    auto bitOf = [](const QByteArray& row, int bit) { return (quint8(row[bit / 8]) >> (bit % 8)) & 1; };
    QList<QByteArray> rows;
    QByteArray row(rowBytes, 0);
    for (int r = 0; r < kRows; ++r) {
        // Every bit but the signal's changes often; about every changeEvery rows one of the
        // signal's bits changes (for a signal across two words, often in one word only).
        const bool change = next() % quint32(changeEvery) == 0;
        const int flipped = bitOffset + int(next() % quint32(width));
        for (int bit = 0; bit < rowBytes * 8; ++bit) {
            const bool signalBit = bit >= bitOffset && bit < bitOffset + width;
            if (signalBit ? change && bit == flipped : next() % 3 == 0)
                row[bit / 8] = char(quint8(row[bit / 8]) ^ (1u << (bit % 8)));
        }
        rows << row;
    }
    QStringList expected;
    quint64 previous = ~quint64(0);
    for (int r = 0; r < kRows; ++r) {
        quint64 value = 0;
        for (int i = 0; i < width; ++i)
            value |= quint64(bitOf(rows[r], bitOffset + i)) << i;
        if (value != previous) {
            QString hex;
            for (int i = (width + 7) / 8 - 1; i >= 0; --i)
                hex += QString::asprintf("%02x", unsigned(value >> (8 * i)) & 0xFF);
            expected << QStringLiteral("%1:%2").arg(r).arg(hex);
        }
        previous = value;
    }
    QVERIFY(expected.size() > 2);
    QCOMPARE(Split(rows, width, bitOffset, false), expected);
    QCOMPARE(Split(rows, width, bitOffset, true), expected);
}

// Signals that change often are split signal after signal; the lists hold the same entries, are
// drained at the same rows and give up at the same row as when split row by row.
void TestSplitSamples::signalAfterSignalAsRowByRow_data()
{
    QTest::addColumn<int>("rowBytes");
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<int>("changePercent");
    QTest::addColumn<bool>("stamped");
    QTest::addColumn<qint64>("budget");

    const Layout mixed{{8, 0}, {12, 8}, {1, 20}, {16, 27}, {64, 64}, {3, 140}};
    const qint64 none = std::numeric_limits<qint64>::max();
    QTest::newRow("every row changes") << 24 << mixed << 100 << false << none;
    QTest::newRow("half the rows") << 24 << mixed << 50 << false << none;
    QTest::newRow("a few rows") << 24 << mixed << 3 << false << none;
    QTest::newRow("one byte signal") << 8 << Layout{{8, 16}} << 100 << false << none;
    QTest::newRow("timestamped rows") << 24 << mixed << 80 << true << none;
    // The budget runs out part of the way through the buffer.
    QTest::newRow("budget") << 24 << mixed << 90 << false << qint64(700 * 1024);
}

void TestSplitSamples::signalAfterSignalAsRowByRow()
{
    QFETCH(int, rowBytes);
    QFETCH(Layout, layout);
    QFETCH(int, changePercent);
    QFETCH(bool, stamped);
    QFETCH(qint64, budget);
    // Enough rows for several drains of the lists.
    constexpr int kRows = 30000;
    Random next{777};
    SamplesBuffer* buffer = stamped ? new SamplesWithTimestampBuffer(rowBytes, kRows)
                                    : new SamplesBuffer(rowBytes, kRows);
    buffer->SetFirstSampleNumber(5000);
    buffer->Rewind();
    QByteArray row(rowBytes, 0);
    quint64 stamp = 100;
    for (int r = 0; r < kRows; ++r) {
        for (const QPair<int, int>& signal : layout) {
            if (int(next() % 100) >= changePercent)
                continue;
            // A bit of the signal flips: its value differs from the row before.
            const int bit = signal.second + int(next() % quint32(signal.first));
            row[bit / 8] = char(quint8(row[bit / 8]) ^ (1u << (bit % 8)));
        }
        const auto* bytes = reinterpret_cast<const quint8*>(row.constData());
        if (stamped) {
            stamp += 1 + next() % 5;
            static_cast<SamplesWithTimestampBuffer*>(buffer)->AppendRow(bytes, stamp);
        } else {
            std::memcpy(buffer->WriteCursor(), bytes, size_t(rowBytes));
            buffer->SetWriteCursor(buffer->WriteCursor() + rowBytes);
        }
    }
    EncSignalDefinitionList definitions;
    for (int i = 0; i < layout.size(); ++i)
        definitions.Add(Definition(i + 1, layout[i].first, layout[i].second));
    struct Outcome
    {
        bool whole;
        int rowsSplit;
        QVector<QStringList> entries;
        QStringList drains;
    };
    auto split = [&](bool often) {
        AllSignalsList lists(&definitions, false);
        lists.Reset();
        QVector<SignalList*> of;
        for (int i = 0; i < lists.Count(); ++i)
            of << lists.At(i);
        RecordingSink sink(of, often);
        SplitSamples splitter(nullptr, nullptr);
        const bool whole = splitter.Append(buffer, of, budget, &sink);
        sink.Finish();
        return Outcome{whole, splitter.RowsSplit(), sink.m_entries, sink.m_drains};
    };
    const Outcome bySignal = split(true);
    const Outcome byRow = split(false);
    QCOMPARE(bySignal.whole, byRow.whole);
    QCOMPARE(bySignal.whole, budget == std::numeric_limits<qint64>::max());
    QCOMPARE(bySignal.rowsSplit, byRow.rowsSplit);
    QVERIFY(byRow.drains.size() >= (changePercent >= 50 ? 1 : 0));
    QCOMPARE(bySignal.drains, byRow.drains);
    for (int i = 0; i < layout.size(); ++i)
        QCOMPARE(bySignal.entries[i], byRow.entries[i]);
    delete buffer;
    definitions.Clear();
}

QTEST_GUILESS_MAIN(TestSplitSamples)
#include "tst_SplitSamples.moc"
