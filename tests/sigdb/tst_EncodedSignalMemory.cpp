/*
 * Checks the growing byte storage of two writers: EncodedSignalBuffer, filled by hand through its
 * cursor, and SignalIndices, which encodes block records itself. The buffer is written by calling
 * EnsureRoom, filling bytes at Cursor and then calling Advance, in that order. The index cases
 * compare stored bytes with written-out hex or with CompactInt run on the same fields, so a change
 * of the stored format fails here. The cases build their own objects and share no state.
 */
#include "sigdb/write/BlockRecord.h"
#include "sigdb/format/CompactInt.h"
#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/encode/EncodedSignalBuffer.h"
#include "sigdb/write/SignalIndices.h"

#include <QtTest>

namespace {

EncSignalDefinition definition(int id, int width)
{
    EncSignalDefinition d;
    d.SetId(id);
    d.SetWidth(width);
    return d;
}

// Copies the bytes, so the result stays valid after the storage grows or rewinds. The length is
// narrowed to int, which suits only sizes below 2 GiB.
QByteArray bytesOf(const quint8 *p, qint64 n)
{
    return QByteArray(reinterpret_cast<const char *>(p), int(n));
}

} // namespace

class tst_EncodedSignalMemory : public QObject
{
    Q_OBJECT

private slots:
    void sizedFromWidth_data();
    void sizedFromWidth();
    void growingKeepsContentAndCursor();
    void bufferCountsEntriesAndRewinds();
    void indicesStoreTriplesAndHeader();
    void indicesRefuseUnstorableBlock();
    void indicesGrowWithTheirBlocks();
};

void tst_EncodedSignalMemory::sizedFromWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<quint32>("size");
    QTest::addColumn<quint32>("headroom");
    // The rows fit 1024 bytes per byte of width and a headroom of 8 plus that byte width: 13 bits
    // take 2 bytes, giving 2048 and 10.
    QTest::newRow("bit") << 1 << 1024u << 9u;
    QTest::newRow("13 bits") << 13 << 2048u << 10u;
    QTest::newRow("64 bits") << 64 << 8192u << 16u;
}

void tst_EncodedSignalMemory::sizedFromWidth()
{
    QFETCH(int, width);
    QFETCH(quint32, size);
    QFETCH(quint32, headroom);
    EncodedSignalBuffer buffer(definition(1, width));
    QCOMPARE(buffer.GetInitialSize(), size);
    QCOMPARE(buffer.GetGrowSize(), size);
    QCOMPARE(buffer.GetHeadroom(), headroom);
    QCOMPARE(buffer.GetCapacity(), qint64(size));
    // An index starts small whatever the width: its triples do not depend on it.
    SignalIndices indices(definition(1, width), 0);
    QCOMPARE(indices.GetInitialSize(), SignalIndices::kInitialBytes);
    QCOMPARE(indices.GetCapacity(), qint64(SignalIndices::kInitialBytes));
    // Unlike the initial size, the headroom of an index still follows the signal's width.
    QCOMPARE(indices.GetHeadroom(), headroom);
}

void tst_EncodedSignalMemory::growingKeepsContentAndCursor()
{
    EncodedSignalBuffer buffer(definition(1, 1));
    QByteArray expected;
    // Write well past several grow steps, with writes of different sizes.
    for (int i = 0; i < 5000; ++i) {
        const int n = 1 + i % 9;
        // Must come before Cursor is read: growing may move the storage and leave an older pointer
        // dangling.
        buffer.EnsureRoom(n);
        for (int k = 0; k < n; ++k) {
            buffer.Cursor()[k] = quint8(i + k);
            expected.append(char(i + k));
        }
        buffer.Advance(n);
    }
    QCOMPARE(buffer.UsedBytes(), qint64(expected.size()));
    QCOMPARE(bytesOf(buffer.Data(), buffer.UsedBytes()), expected);
    // The room asked for comes on top of the headroom, so the last Advance can use up its n bytes
    // and still leave 9 free.
    QVERIFY(buffer.GetCapacity() - buffer.UsedBytes() >= buffer.GetHeadroom());

    // One request larger than a grow step still gets its room.
    buffer.EnsureRoom(5000);
    QVERIFY(buffer.GetCapacity() - buffer.UsedBytes() >= 5000 + buffer.GetHeadroom());
    QCOMPARE(bytesOf(buffer.Data(), buffer.UsedBytes()), expected);
}

void tst_EncodedSignalMemory::bufferCountsEntriesAndRewinds()
{
    EncodedSignalBuffer buffer(definition(1, 8));
    const qint64 capacity = buffer.GetCapacity();
    buffer.EnsureRoom(4);
    buffer.Advance(4);
    // One Advance but two increments: the count follows IncrementCount, not the bytes written.
    buffer.IncrementCount();
    buffer.IncrementCount();
    QCOMPARE(buffer.Count(), 2u);
    buffer.Rewind();
    QCOMPARE(buffer.Count(), 0u);
    QCOMPARE(buffer.UsedBytes(), qint64(0));
    QCOMPARE(buffer.GetCapacity(), capacity); // rewound, not freed
}

void tst_EncodedSignalMemory::indicesStoreTriplesAndHeader()
{
    SignalIndices indices(definition(7, 1), 16);
    BlockRecord a;
    a.fileOffset = 1024;
    a.startSample = 0;
    a.nrOfEntries = 5000;
    BlockRecord b;
    b.fileOffset = 0x123456;
    b.startSample = 100000;
    b.nrOfEntries = 16;
    QCOMPARE(indices.AddBlock(a), 0);
    QCOMPARE(indices.AddBlock(b), 0);
    QCOMPARE(indices.GetNrOfValues(), quint64(6));

    const quint8 *bytes = nullptr;
    qint64 length = 0;
    indices.GetEntries(&bytes, &length);
    // The first hex digit of a field tells how many value digits follow; after an even number a 0
    // digit fills up the byte. So 100000 is 5 then 186A0, while 5000 is 4, 0, 1388.
    QCOMPARE(bytesOf(bytes, length), QByteArray::fromHex("3400"     // 1024
                                                         "10"       // 0
                                                         "401388"   // 5000
                                                         "60123456" // 0x123456
                                                         "5186A0"   // 100000
                                                         "2010"));  // 16
    const quint8 *header = nullptr;
    int headerLength = 0;
    indices.GetHeader(&header, &headerLength);
    // id 7, level 16 as 20 10, six compact integers.
    QCOMPARE(bytesOf(header, headerLength), QByteArray::fromHex("17" "2010" "16"));

    indices.Rewind();
    QCOMPARE(indices.GetNrOfValues(), quint64(0));
    // Rewind keeps the id and level; only the value count changes, to 10, which is one digit 0.
    indices.GetHeader(&header, &headerLength);
    QCOMPARE(bytesOf(header, headerLength), QByteArray::fromHex("17" "2010" "10"));
}

void tst_EncodedSignalMemory::indicesRefuseUnstorableBlock()
{
    SignalIndices indices(definition(1, 1), 0);
    BlockRecord bad;
    bad.fileOffset = 2048;
    // 2^60 needs 16 hex digits, one more than a single count digit can state.
    bad.startSample = Q_UINT64_C(1) << 60;
    QCOMPARE(indices.AddBlock(bad), -1);
    bad.startSample = 0;
    bad.fileOffset = -1;
    QCOMPARE(indices.AddBlock(bad), -1);
    QCOMPARE(indices.GetNrOfValues(), quint64(0));
    // Nothing is left behind even though the first record's offset of 2048 could be encoded: a
    // refused triple is dropped whole.
    QCOMPARE(indices.UsedBytes(), qint64(0));
}

void tst_EncodedSignalMemory::indicesGrowWithTheirBlocks()
{
    // From a few bytes to thousands of triples: every triple kept, the storage grown by half
    // at a time, not by a fixed step.
    SignalIndices indices(definition(3, 1), 0);
    QByteArray expected;
    quint8 one[CompactInt::kMaxEncodedSize];
    int grows = 0;
    qint64 capacity = indices.GetCapacity();
    for (int i = 0; i < 5000; ++i) {
        BlockRecord block;
        block.fileOffset = 1024 + qint64(i) * 70001;
        block.startSample = quint64(i) * 65536 + quint64(i % 7);
        block.nrOfEntries = quint32(1024 + i % 300);
        QCOMPARE(indices.AddBlock(block), 0);
        // The fields must be encoded in the order AddBlock stores them: offset, start, number of
        // entries.
        for (const auto& field : {QPair<quint64, int>{quint64(block.fileOffset), 8},
                                  QPair<quint64, int>{block.startSample, 8},
                                  QPair<quint64, int>{block.nrOfEntries, 4}})
            expected.append(reinterpret_cast<const char*>(one),
                            CompactInt::EncodeValue(field.first, field.second, one));
        if (indices.GetCapacity() != capacity) {
            ++grows;
            capacity = indices.GetCapacity();
        }
    }
    const quint8 *bytes = nullptr;
    qint64 length = 0;
    indices.GetEntries(&bytes, &length);
    QCOMPARE(bytesOf(bytes, length), expected);
    QCOMPARE(indices.GetNrOfValues(), quint64(15000));
    // The triples take about 52,000 bytes, which fixed steps of 1024 would reach only after some
    // 50 grows; 19 grows by half multiply the capacity more than 2,000 times.
    QVERIFY2(grows < 20, qPrintable(QString::number(grows)));
}

QTEST_GUILESS_MAIN(tst_EncodedSignalMemory)
#include "tst_EncodedSignalMemory.moc"
