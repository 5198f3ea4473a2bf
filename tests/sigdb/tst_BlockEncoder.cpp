#include "sigdb/encode/BlockEncoder.h"
#include "sigdb/encode/SignalList.h"
#include "sigdb/format/CompactInt.h"
#include "sigdb/format/EncSignalDefinition.h"

#include <QtTest>

#include <random>
#include <vector>

class TestBlockEncoder : public QObject
{
    Q_OBJECT
private slots:
    void packedRawEntriesStoreAsEncoded_data();
    void packedRawEntriesStoreAsEncoded();
    void bitEntriesEncodeAsListEntries_data();
    void bitEntriesEncodeAsListEntries();
};

void TestBlockEncoder::packedRawEntriesStoreAsEncoded_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<quint64>>("distances");
    // An open level-0 block is held packed and stored when it is written. The distances between
    // entries sit at the limits of the packed form's bytes (a one-bit entry keeps six bits of its
    // distance in its first byte, others a whole varint) and of the stored offsets' bytes.
    const QList<quint64> limits{1,    2,    62,   63,    64,    65,    126,   127,  128,
                                129,  4000, 8191, 8192,  8193,  16383, 16384, 16385, 30000,
                                65535, 1,   1,    quint64(1) << 20, quint64(1) << 32,
                                (quint64(1) << 40) + 3, 5};
    for (int width : {1, 4, 8, 16, 65})
        QTest::addRow("width %d", width) << width << limits;
    // Offsets at the limits of the stored forms' lengths: 15 and 16, 255 and 256, 4095 and 4096,
    // 65535 and 65536 (the block is taken in pieces of 3, 17 and the rest).
    QList<quint64> storedLimits{15, 1, 239, 1, 3839, 1, 61439, 1};
    while (storedLimits.size() < 24)
        storedLimits << 1;
    for (int width : {8, 16, 40})
        QTest::addRow("width %d, stored offsets' limits", width) << width << storedLimits;
    // A dense signal: every sample.
    QList<quint64> everySample;
    for (int i = 0; i < 300; ++i)
        everySample << 1;
    QTest::newRow("every sample, one bit") << 1 << everySample;
}

void TestBlockEncoder::packedRawEntriesStoreAsEncoded()
{
    QFETCH(int, width);
    QFETCH(QList<quint64>, distances);
    EncSignalDefinition definition;
    definition.SetId(1);
    definition.SetWidth(width);
    SignalList list(&definition, SignalList::Raw);
    list.Rewind();
    const quint64 base = 1000;
    quint64 sample = base;
    for (int i = 0; i <= distances.size(); ++i) {
        quint8* e = list.Current();
        SignalList::SetPresentSample(e, sample);
        for (int b = 0; b < list.PlaneSize(); ++b)
            e[8 + b] = width == 1 ? quint8(i & 1) : quint8((37 * i + 11 * b) & (width < 8 ? 0x0F : 0xFF));
        list.Append();
        if (i < distances.size())
            sample += distances[i];
    }
    const int count = list.Count();
    const int elementSize = list.ElementSize();
    const int planeSize = list.PlaneSize();
    const quint8* first = list.Entries().Start();
    const quint8* last = first + qptrdiff(count - 1) * elementSize;

    // Packed in three calls, as an open block gets its entries over several takes; each call
    // stays within the room it asks for.
    std::vector<quint8> packed(size_t(count) * size_t(10 + planeSize) + 64);
    quint64 previous = base;
    quint8* out = packed.data();
    const quint8* pieces[] = {first, first + 3 * elementSize, first + 20 * elementSize,
                              last + elementSize};
    for (int p = 0; p < 3; ++p) {
        const quint8* to = pieces[p + 1] - elementSize;
        const qint64 room = BlockEncoder::PackedRawRoom((to - pieces[p]) / elementSize + 1,
                                                        SignalList::Sample(to) - previous, planeSize,
                                                        width == 1);
        quint8* end = BlockEncoder::PackRawEntries(pieces[p], to, elementSize, planeSize, width == 1,
                                                   &previous, out);
        QVERIFY2(end - out <= room, qPrintable(QStringLiteral("piece %1").arg(p)));
        out = end;
    }
    QCOMPARE(previous, sample);

    std::vector<quint8> stored(size_t(count) * size_t(9 + planeSize));
    const quint8* storedEnd =
        BlockEncoder::EncodeRawEntries(first, last, elementSize, planeSize, base, stored.data());
    stored.resize(size_t(storedEnd - stored.data()));
    // Each entry as the compact integer of its offset and its value bytes.
    std::vector<quint8> expected;
    for (const quint8* e = first; e <= last; e += elementSize) {
        quint8 offset[CompactInt::kMaxEncodedSize];
        const int length = CompactInt::EncodeSample(SignalList::Sample(e) - base, offset);
        expected.insert(expected.end(), offset, offset + length);
        expected.insert(expected.end(), e + 8, e + 8 + planeSize);
    }
    QCOMPARE(stored, expected);
    if (width == 1)
        QVERIFY(out - packed.data() < qptrdiff(stored.size()));

    std::vector<quint8> unpacked(size_t(count) * size_t(9 + planeSize));
    const quint8* unpackedEnd = BlockEncoder::UnpackRawEntries(packed.data(), quint32(count),
                                                               planeSize, width == 1, base,
                                                               unpacked.data());
    unpacked.resize(size_t(unpackedEnd - unpacked.data()));
    QCOMPARE(unpacked, stored);

    BlockEncoder encoder(&definition, 0);
    encoder.EncodePackedRaw(packed.data(), quint32(count), base);
    QCOMPARE(std::vector<quint8>(encoder.Bytes(), encoder.Bytes() + encoder.Length()), stored);

    // The stored bytes of every leading part of the block.
    for (int n = 0; n <= count; ++n) {
        std::vector<quint8> part(size_t(count) * size_t(9 + planeSize));
        const qint64 length =
            n == 0 ? 0
                   : BlockEncoder::EncodeRawEntries(first, first + qptrdiff(n - 1) * elementSize,
                                                    elementSize, planeSize, base, part.data()) -
                         part.data();
        QCOMPARE(BlockEncoder::RawEntriesLength(stored.data(), quint32(n), planeSize), length);
    }
}

void TestBlockEncoder::bitEntriesEncodeAsListEntries_data()
{
    QTest::addColumn<quint64>("first");  // sample of the words' bit 0
    QTest::addColumn<quint64>("base");   // the block's start
    QTest::addColumn<double>("density"); // chance of an entry at a sample; 1: every sample
    // Offsets of every stored length, the four-byte ones with their low byte starting anywhere
    // (an entry at every sample is written four at a time where the high byte stays the same).
    QTest::newRow("from the block's start, every sample") << quint64(1000) << quint64(1000) << 1.0;
    QTest::newRow("offsets not in steps of 64") << quint64(5000) << quint64(4963) << 1.0;
    QTest::newRow("sparse") << quint64(64) << quint64(3) << 0.05;
    QTest::newRow("half") << quint64(128) << quint64(100) << 0.5;
    QTest::newRow("long offsets") << quint64(1) << quint64(0) << 0.3;
}

void TestBlockEncoder::bitEntriesEncodeAsListEntries()
{
    QFETCH(quint64, first);
    QFETCH(quint64, base);
    QFETCH(double, density);
    // 1100 words: offsets from the words' start up to some 70400 samples past it.
    constexpr int kWords = 1100;
    std::mt19937_64 random(quint64(first * 31 + base));
    std::bernoulli_distribution entry(density);
    std::vector<quint64> values(kWords), entries(kWords, 0);
    for (int k = 0; k < kWords; ++k) {
        values[size_t(k)] = random();
        for (int i = 0; i < 64; ++i)
            entries[size_t(k)] |= quint64(entry(random) ? 1 : 0) << i;
    }
    // The same entries in a list.
    EncSignalDefinition definition;
    definition.SetId(1);
    definition.SetWidth(1);
    SignalList list(&definition, SignalList::Raw);
    list.Rewind();
    for (int k = 0; k < kWords; ++k) {
        for (int i = 0; i < 64; ++i) {
            if (!((entries[size_t(k)] >> i) & 1))
                continue;
            SignalList::SetPresentSample(list.Current(), first + quint64(64 * k + i));
            list.Current()[8] = quint8((values[size_t(k)] >> i) & 1);
            list.Append();
        }
    }
    QVERIFY(list.Count() > 0);
    const int count = list.Count();
    const quint8* firstEntry = list.Entries().Start();
    const quint8* lastEntry = list.Entries().At(count - 1);
    std::vector<quint8> expected(size_t(count) * 10 + 16), actual(expected.size());
    quint8* end = BlockEncoder::EncodeRawEntries(firstEntry, lastEntry, list.ElementSize(), 1, base,
                                                 expected.data());
    expected.resize(size_t(end - expected.data()));
    end = BlockEncoder::EncodeRawBits(values.data(), entries.data(), kWords, first, base, actual.data());
    actual.resize(size_t(end - actual.data()));
    QVERIFY(actual == expected);
    // Packed, from a previous entry before the block.
    const quint64 previous = base > 0 ? base - 1 : 0;
    quint64 previousEntries = previous;
    quint64 previousBits = previous;
    expected.assign(size_t(BlockEncoder::PackedRawRoom(count, 64 * kWords + first - previous, 1, true)), 0);
    actual.assign(expected.size(), 0);
    end = BlockEncoder::PackRawEntries(firstEntry, lastEntry, list.ElementSize(), 1, true,
                                       &previousEntries, expected.data());
    expected.resize(size_t(end - expected.data()));
    end = BlockEncoder::PackRawBits(values.data(), entries.data(), kWords, first, &previousBits,
                                    actual.data());
    // Within the room asked for, the byte written after the last entry included.
    QVERIFY(end + 1 <= actual.data() + actual.size());
    actual.resize(size_t(end - actual.data()));
    QVERIFY(actual == expected);
    QCOMPARE(previousBits, previousEntries);
}

QTEST_GUILESS_MAIN(TestBlockEncoder)
#include "tst_BlockEncoder.moc"
