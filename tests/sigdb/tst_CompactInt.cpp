/*
 * Checks CompactInt in both directions against byte strings written out by hand, then by encoding
 * and decoding again. The stored form is one first byte and at most seven more: its high nibble,
 * halved and rounded down, counts the bytes that follow, and when that nibble is odd the low
 * nibble holds the value's top digit. The static calls work on a quint64; a codec object is given
 * a source and a destination and works on field bytes in memory.
 */
#include "sigdb/format/CompactInt.h"

#include <QtTest>

#include <cstring>

// The compact integer table of the file format, typed from the format description.
class tst_CompactInt : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot named X_data before X and then calls X once for each row it added, so
    // the names must stay paired. QFETCH likewise finds a column by the variable's name and type.
    void encodeDecode_data();
    void encodeDecode();
    void unstorable_data();
    void unstorable();
    void decodeRefusesTooWideOrShort_data();
    void decodeRefusesTooWideOrShort();
    void fieldCodecKeepsUpperBytesOfZeroedField();
    void roundTripsEveryByteLength_data();
    void roundTripsEveryByteLength();
};

void tst_CompactInt::encodeDecode_data()
{
    QTest::addColumn<quint64>("value");
    QTest::addColumn<int>("fieldSize");
    QTest::addColumn<QByteArray>("stored");

    // Rows cross the points where the form changes. 15 is 1F, all in the first byte; 16 needs a
    // byte of its own, 20 10; 256 is 31 00, with its top digit in the low nibble; 0x1234 is 40 12
    // 34, because 0x12 does not fit a nibble.
    const struct
    {
        quint64 value;
        int field;
        const char *hex;
    } rows[] = {
        {0, 1, "10"},
        {0, 4, "10"},
        {0, 8, "10"},
        {5, 4, "15"},
        {15, 4, "1F"},
        {16, 1, "2010"},
        {16, 4, "2010"},
        {16, 8, "2010"},
        {255, 1, "20FF"},
        {255, 4, "20FF"},
        {256, 4, "3100"},
        {1024, 4, "3400"},
        {0x1234, 4, "401234"},
        {0xF0000, 4, "5F0000"},
        {100000, 8, "5186A0"},
        {0xFFFFFFFFu, 4, "80FFFFFFFF"},
        {0x0FFFFFFFu, 4, "7FFFFFFF"},
        {(Q_UINT64_C(1) << 60) - 1, 8, "FFFFFFFFFFFFFFFF"},
        {Q_UINT64_C(0xFFFFFFFFFFFFFF), 8, "E0FFFFFFFFFFFFFF"},
        {1, 8, "11"},
    };
    for (const auto &r : rows) {
        // The field size belongs in the row name because 0, 16 and 255 appear with several sizes,
        // each time with the same stored bytes.
        QTest::addRow("%llx/%d", static_cast<unsigned long long>(r.value), r.field)
            << r.value << r.field << QByteArray::fromHex(r.hex);
    }
}

void tst_CompactInt::encodeDecode()
{
    QFETCH(quint64, value);
    QFETCH(int, fieldSize);
    QFETCH(QByteArray, stored);

    // The four spare bytes keep out[length] inside the array even for a form of kMaxEncodedSize
    // bytes, and the 0xAA fill makes a stray write there visible.
    quint8 out[CompactInt::kMaxEncodedSize + 4];
    std::memset(out, 0xAA, sizeof out);
    const int length = CompactInt::EncodeValue(value, fieldSize, out);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(out), length), stored);
    QCOMPARE(out[length], quint8(0xAA)); // nothing written past the form
    QCOMPARE(CompactInt::EncodedSize(value, fieldSize), stored.size());

    // Decoding with trailing bytes present consumes exactly the form.
    QByteArray withTail = stored + QByteArray("\x77\x77", 2);
    // Starts at a value that no row holds, so a decode that leaves it unwritten fails the
    // comparison.
    quint64 back = ~Q_UINT64_C(0);
    const int consumed = CompactInt::DecodeValue(reinterpret_cast<const quint8 *>(withTail.constData()),
                                                 withTail.size(), fieldSize, &back);
    QCOMPARE(consumed, stored.size());
    QCOMPARE(back, value);

    // The state interface reports the consumed count and the value bytes written.
    quint8 field[8] = {};
    CompactInt codec;
    // The width is given as 0 because the length of a stored form comes from its first byte;
    // Decode replaces it with the count it consumed.
    codec.SetSource(reinterpret_cast<const quint8 *>(stored.constData()), 0);
    codec.SetDestination(field, fieldSize);
    QCOMPARE(codec.Decode(), stored.size());
    QCOMPARE(codec.GetSourceWidth(), stored.size());
    // An odd high nibble has bit 0x10 set, and its low nibble then counts as a value byte: 31 00
    // gives 2 of 2. Otherwise the first byte holds no part of the value: 40 12 34 gives 2 of 3.
    const int expectedValueBytes = (stored[0] & 0x10) ? stored.size() : stored.size() - 1;
    QCOMPARE(codec.GetResultSize(), expectedValueBytes);
}

void tst_CompactInt::unstorable_data()
{
    QTest::addColumn<quint64>("value");
    QTest::addColumn<int>("fieldSize");
    // The longest form has a nibble and seven bytes, 4 + 56 = 60 bits, so an 8-byte field cannot
    // use its full range.
    QTest::newRow("2^60 in 8") << (Q_UINT64_C(1) << 60) << 8;
    QTest::newRow("all ones in 8") << ~Q_UINT64_C(0) << 8;
    QTest::newRow("256 in 1") << quint64(256) << 1;
    QTest::newRow("2^32 in 4") << (Q_UINT64_C(1) << 32) << 4;
    // The value 1 would fit; it is the field size that is refused.
    QTest::newRow("field size 2") << quint64(1) << 2;
}

void tst_CompactInt::unstorable()
{
    QFETCH(quint64, value);
    QFETCH(int, fieldSize);
    quint8 out[CompactInt::kMaxEncodedSize];
    QCOMPARE(CompactInt::EncodeValue(value, fieldSize, out), -1);
}

void tst_CompactInt::decodeRefusesTooWideOrShort_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("available");
    QTest::addColumn<int>("fieldSize");
    QTest::addColumn<int>("consumed");

    QTest::newRow("two value bytes into 1") << QByteArray::fromHex("3100") << 2 << 1 << -1;
    // 9F announces four more bytes and puts F above them, a 36-bit value in five value bytes.
    QTest::newRow("five value bytes into 4") << QByteArray::fromHex("9F00000000") << 5 << 4 << -1;
    // All three bytes exist in memory, but only two are declared available, so the refusal must
    // come from the count.
    QTest::newRow("count past available") << QByteArray::fromHex("401234") << 2 << 4 << -1;
    QTest::newRow("nothing available") << QByteArray::fromHex("10") << 0 << 4 << -1;
    QTest::newRow("exactly available") << QByteArray::fromHex("401234") << 3 << 4 << 3;
    QTest::newRow("four value bytes into 4") << QByteArray::fromHex("80FFFFFFFF") << 5 << 4 << 5;
}

void tst_CompactInt::decodeRefusesTooWideOrShort()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, available);
    QFETCH(int, fieldSize);
    QFETCH(int, consumed);
    // A pattern with no zero byte, so that even a partial write before a refusal shows.
    quint64 value = 0x1122334455667788u;
    QCOMPARE(CompactInt::DecodeValue(reinterpret_cast<const quint8 *>(stored.constData()), available,
                                     fieldSize, &value),
             consumed);
    if (consumed < 0)
        QCOMPARE(value, quint64(0x1122334455667788u)); // untouched on refusal
}

void tst_CompactInt::fieldCodecKeepsUpperBytesOfZeroedField()
{
    // Encoding reads only the field's own bytes: bytes beyond a 4-byte field never count.
    const quint8 field[8] = {0x34, 0x12, 0x00, 0x00, 0xEE, 0xEE, 0xEE, 0xEE};
    quint8 out[CompactInt::kMaxEncodedSize] = {};
    CompactInt codec;
    // The field lies low byte first, so 34 12 is 0x1234, while the stored form puts the high byte
    // first.
    codec.SetSource(field, 4);
    codec.SetDestination(out);
    QCOMPARE(codec.Encode(), 3);
    // After Encode this counts stored bytes; after Decode it counts value bytes, which for this
    // same form would be 2.
    QCOMPARE(codec.GetResultSize(), 3);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(out), 3), QByteArray::fromHex("401234"));

    // Decoding fills only the value's bytes; the caller's zeroed field stays zero above them.
    quint8 dest[8] = {};
    // The codec is bound anew for the other direction. A form made from a 4-byte field decodes
    // into an 8-byte one, since the form does not record the field size.
    codec.SetSource(out, 0);
    codec.SetDestination(dest, 8);
    QCOMPARE(codec.Decode(), 3);
    const quint8 expected[8] = {0x34, 0x12, 0, 0, 0, 0, 0, 0};
    QVERIFY(std::memcmp(dest, expected, 8) == 0);
}

void tst_CompactInt::roundTripsEveryByteLength_data()
{
    QTest::addColumn<int>("fieldSize");
    QTest::newRow("1") << 1;
    QTest::newRow("4") << 4;
    QTest::newRow("8") << 8;
}

void tst_CompactInt::roundTripsEveryByteLength()
{
    // For each significant byte count, the values at the edges of both first-byte forms.
    QFETCH(int, fieldSize);
    // Eight bytes stop at 60 bits, the limit of the form; the smaller fields can use all their
    // bits.
    const quint64 maxValue = fieldSize == 8 ? (Q_UINT64_C(1) << 60) - 1
                                            : (Q_UINT64_C(1) << (8 * fieldSize)) - 1;
    for (int bytes = 1; bytes <= fieldSize; ++bytes) {
        // For two bytes this gives base 0x100, topSmall 0xFFF, the last value whose top digit fits
        // the nibble, and topLarge 0x1000, the first that needs a full top byte. For one byte the
        // edges are 0, 15 and 16.
        const quint64 base = bytes == 1 ? 0 : Q_UINT64_C(1) << (8 * (bytes - 1));
        const quint64 topSmall = base | (Q_UINT64_C(0x0F) << (8 * (bytes - 1))) | (base ? base - 1 : 0);
        const quint64 topLarge = base ? (Q_UINT64_C(0x10) << (8 * (bytes - 1))) : 16;
        const quint64 candidates[] = {base, base + 1, topSmall, topLarge, topLarge + 1};
        for (quint64 v : candidates) {
            // With eight bytes topLarge is 2^60, which no form can hold.
            if (v > maxValue)
                continue;
            quint8 out[CompactInt::kMaxEncodedSize];
            const int length = CompactInt::EncodeValue(v, fieldSize, out);
            QVERIFY2(length > 0, qPrintable(QString::number(v, 16)));
            QVERIFY(length <= (fieldSize == 1 ? 2 : fieldSize + 1));
            quint64 back = 0;
            // Only the encoded length is declared available, so a decoder that wants one byte more
            // is refused.
            QCOMPARE(CompactInt::DecodeValue(out, length, fieldSize, &back), length);
            QCOMPARE(back, v);
        }
    }
}

QTEST_GUILESS_MAIN(tst_CompactInt)
#include "tst_CompactInt.moc"
