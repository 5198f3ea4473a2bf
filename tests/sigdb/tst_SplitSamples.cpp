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

} // namespace

class TestSplitSamples : public QObject
{
    Q_OBJECT
private slots:
    void extractsAndKeepsChanges_data();
    void extractsAndKeepsChanges();
    void timestampedRowsCarryTheirSamples();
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

QTEST_GUILESS_MAIN(TestSplitSamples)
#include "tst_SplitSamples.moc"
