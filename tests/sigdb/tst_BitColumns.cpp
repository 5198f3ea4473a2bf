#include "sigdb/encode/BitColumns.h"

#include <QtTest>

#include <random>
#include <vector>

namespace {

using Flips = QMap<int, double>;  // per bit, the chance it changes in a row

// Rows of rowBytes bytes, each bit kept from the row before or flipped with the probability its
// bit's entry in flips gives (every other bit: 0.5); 16 spare bytes behind the last row, as the
// sample buffers have.
struct TestRows
{
    TestRows(int rowBytes, int count, const Flips& flips, quint32 seed)
        : rowBytes(rowBytes), count(count), bytes(size_t(rowBytes) * size_t(count + 1) + 16, 0)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        // Row 0 of the storage is the row before the rows taken.
        for (int r = 0; r <= count; ++r) {
            for (int bit = 0; bit < 8 * rowBytes; ++bit) {
                const bool before = r > 0 && Bit(r - 1, bit);
                const bool flip = r == 0 ? chance(random) < 0.5 : chance(random) < flips.value(bit, 0.5);
                Set(r, bit, before != flip);
            }
        }
    }
    bool Bit(int storageRow, int bit) const
    {
        return (bytes[size_t(storageRow) * size_t(rowBytes) + size_t(bit / 8)] >> (bit % 8)) & 1;
    }
    void Set(int storageRow, int bit, bool value)
    {
        quint8& b = bytes[size_t(storageRow) * size_t(rowBytes) + size_t(bit / 8)];
        b = quint8(value ? b | (1u << (bit % 8)) : b & ~(1u << (bit % 8)));
    }
    const quint8* Row(int r) const { return bytes.data() + size_t(r + 1) * size_t(rowBytes); }
    const quint8* Before() const { return bytes.data(); }

    int rowBytes;
    int count;
    std::vector<quint8> bytes;
};

} // namespace

class TestBitColumns : public QObject
{
    Q_OBJECT
private slots:
    void transposeMovesEveryBit();
    void columnsHoldTheRowsBits_data();
    void columnsHoldTheRowsBits();
    void bitRangesAreCountedAndFound();
};

void TestBitColumns::transposeMovesEveryBit()
{
    std::mt19937_64 random(5);
    for (int round = 0; round < 4; ++round) {
        quint64 m[64];
        quint64 original[64];
        for (int i = 0; i < 64; ++i)
            original[i] = m[i] = round == 0 ? Q_UINT64_C(1) << i ^ (i ? 0 : ~Q_UINT64_C(0)) : random();
        BitColumns::Transpose(m);
        for (int i = 0; i < 64; ++i)
            for (int j = 0; j < 64; ++j)
                QCOMPARE((m[j] >> i) & 1, (original[i] >> j) & 1);
    }
}

void TestBitColumns::columnsHoldTheRowsBits_data()
{
    QTest::addColumn<int>("rowBytes");
    QTest::addColumn<QList<int>>("bits");         // per signal, its bit (-1: not taken)
    QTest::addColumn<QList<int>>("pieces");       // rows per Add, in order
    QTest::addColumn<bool>("previousKnown");
    QTest::addColumn<Flips>("flips");
    QTest::addColumn<QList<int>>("flipsAt");  // rows of the run at which bit 2 changes (else it never does)

    // Bits in several words of an odd-sized row, its last bit included; constant bits and a
    // rarely changing one among busy ones (their words are transposed whole), bits not taken that
    // change all the time.
    const Flips mixed{{0, 0.5}, {1, 0.0}, {63, 0.01}, {64, 0.0}, {70, 0.0},
                                  {101, 0.3}, {103, 1.0}};
    QTest::newRow("one run") << 13 << QList<int>{0, 1, -1, 63, 64, 70, 101, 103}
                             << QList<int>{200} << true << mixed << QList<int>{};
    QTest::newRow("nothing before") << 13 << QList<int>{103, 0, 64} << QList<int>{65} << false << mixed
                                    << QList<int>{};
    QTest::newRow("pieces") << 13 << QList<int>{0, 1, 63, 64, 70, 101, 103}
                            << QList<int>{128, 64, 7} << true << mixed << QList<int>{};
    QTest::newRow("one row") << 9 << QList<int>{0, 71} << QList<int>{1} << true << Flips{}
                             << QList<int>{};
    // The words with taken bits keep them all the time (they are not transposed): no column
    // changes.
    QTest::newRow("quiet") << 16 << QList<int>{3, 64, 127} << QList<int>{64, 100} << true
                           << Flips{{3, 0.0}, {64, 0.0}, {127, 0.0}} << QList<int>{};
    // A change only against the row before the run.
    QTest::newRow("changed at the first row") << 8 << QList<int>{5} << QList<int>{64} << true
                                              << Flips{{5, 0.0}} << QList<int>{};
    // A column that changes only where 64 rows begin, or only where a piece begins (the others
    // quiet): it is not steady.
    QTest::newRow("changed where a word begins") << 8 << QList<int>{2, 5} << QList<int>{200} << true
                                                 << Flips{{2, 0.0}, {5, 0.0}} << QList<int>{64};
    QTest::newRow("changed where a piece begins") << 8 << QList<int>{2, 5} << QList<int>{128, 64, 7}
                                                  << true << Flips{{2, 0.0}, {5, 0.0}}
                                                  << QList<int>{128};
}

void TestBitColumns::columnsHoldTheRowsBits()
{
    QFETCH(int, rowBytes);
    QFETCH(QList<int>, bits);
    QFETCH(QList<int>, pieces);
    QFETCH(bool, previousKnown);
    QFETCH(Flips, flips);
    QFETCH(QList<int>, flipsAt);
    int count = 0;
    for (int piece : pieces)
        count += piece;
    TestRows rows(rowBytes, count, flips, quint32(count * 31 + rowBytes));
    for (int at : flipsAt) {
        for (int r = at; r < count; ++r)
            rows.Set(r + 1, 2, !rows.Bit(r + 1, 2));
    }
    if (QTest::currentDataTag() == QByteArray("changed at the first row"))
        rows.Set(0, 5, !rows.Bit(1, 5));  // the row before differs from all the others

    std::vector<int> bitOfSignal(bits.begin(), bits.end());
    BitColumns columns;
    columns.SetBits(bitOfSignal);
    // The look at how often the taken bits change counts them within the rows only.
    qint64 changedBits = 0;
    for (int r = 1; r < count; ++r) {
        for (int bit : bits)
            changedBits += bit >= 0 && rows.Bit(r + 1, bit) != rows.Bit(r, bit) ? 1 : 0;
    }
    QCOMPARE(columns.ChangedBits(rows.Row(0), rowBytes, count), changedBits);
    // Twice over the same object: nothing of the first fill may leak into the second.
    for (int round = 0; round < 2; ++round) {
        columns.Begin(count);
        int at = 0;
        for (int piece : pieces) {
            const quint8* previous = at > 0 ? rows.Row(at - 1) : previousKnown ? rows.Before() : nullptr;
            columns.Add(rows.Row(at), rowBytes, piece, previous, at);
            at += piece;
        }
        QCOMPARE(columns.Rows(), count);
        QCOMPARE(columns.Words(), (count + 63) / 64);
        for (int s = 0; s < bits.size(); ++s) {
            const int c = columns.ColumnOf(s);
            if (bits[s] < 0) {
                QCOMPARE(c, -1);
                continue;
            }
            QVERIFY(c >= 0);
            const quint64* column = columns.Column(c);
            bool changed = !previousKnown;
            bool steady = true;
            for (int r = 0; r < 64 * columns.Words(); ++r) {
                // Past the last row the column repeats its value.
                const bool expected = rows.Bit(qMin(r, count - 1) + 1, bits[s]);
                QVERIFY2(((column[r / 64] >> (r % 64)) & 1) == (expected ? 1u : 0u),
                         qPrintable(QStringLiteral("signal %1 row %2").arg(s).arg(r)));
                if (r < count && expected != rows.Bit(r, bits[s])) {
                    changed = true;
                    steady = steady && r == 0;
                }
            }
            QVERIFY2(columns.Changed(c) == changed, qPrintable(QStringLiteral("signal %1").arg(s)));
            QVERIFY2(columns.Steady(c) == steady, qPrintable(QStringLiteral("signal %1").arg(s)));
        }
    }
}

void TestBitColumns::bitRangesAreCountedAndFound()
{
    std::mt19937_64 random(11);
    // Sparse, dense and empty words.
    const quint64 words[5] = {random() & random() & random(), ~Q_UINT64_C(0), 0, random(),
                              Q_UINT64_C(1) << 63};
    auto bit = [&](int at) { return (words[at / 64] >> (at % 64)) & 1; };
    for (int from = 0; from <= 320; from += 7) {
        for (int end = from; end <= 320; end += 5) {
            int count = 0;
            int next = end;
            for (int at = end - 1; at >= from; --at) {
                count += int(bit(at));
                if (bit(at))
                    next = at;
            }
            QCOMPARE(BitColumns::CountBits(words, from, end), count);
            QCOMPARE(BitColumns::NextBit(words, from, end), next);
        }
    }
}

QTEST_GUILESS_MAIN(TestBitColumns)
#include "tst_BitColumns.moc"
