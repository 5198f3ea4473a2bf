/*
 * Checks the conversion of little-endian binary numbers of any bit width to decimal text in three
 * readings, unsigned, two's complement and sign bit with magnitude, and to offset binary bytes.
 * Expected values come from a fixture file and from small tables whose numbers can be verified by
 * hand. The shared helpers define the columns for the three readings and compare them for the
 * current row. Other tests cover in-place conversion, stray bits above the width and a converter
 * used again for shorter numbers.
 */
#include "foundation/text/BigNumberText.h"

#include <QFile>
#include <QtTest>

#include <algorithm>
#include <vector>

namespace {

// Bytes least significant first, from hexadecimal written most significant byte first.
QByteArray LittleEndianFromHex(const QByteArray &hex)
{
    // For example "0FFF" is decoded to the bytes 0F FF and reversed to FF 0F.
    QByteArray bytes = QByteArray::fromHex(hex);
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

const uchar *Data(const QByteArray &bytes)
{
    // The pointer is valid only as long as the byte array lives and is not changed.
    return reinterpret_cast<const uchar *>(bytes.constData());
}

// The columns of a value and its three decimal readings.
void AddReadingColumns()
{
    QTest::addColumn<quint32>("width");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("unsignedText");
    QTest::addColumn<QString>("twosComplementText");
    QTest::addColumn<QString>("signBitText");
}

// Compares the three decimal readings of the current row's value.
void CompareReadings(BigNumberText &converter)
{
    // QFETCH looks the columns up by name in the running row, so it works in a helper too. A
    // failed comparison returns from this function only, which is why callers with further checks
    // ask currentTestFailed() afterwards.
    QFETCH(quint32, width);
    QFETCH(QByteArray, value);
    QFETCH(QString, unsignedText);
    QFETCH(QString, twosComplementText);
    QFETCH(QString, signBitText);

    QCOMPARE(converter.ToUnsignedText(Data(value), width), unsignedText);
    QCOMPARE(converter.ToTwosComplementText(Data(value), width), twosComplementText);
    QCOMPARE(converter.ToSignBitText(Data(value), width), signBitText);
}

} // namespace

class TestBigNumberText : public QObject
{
    Q_OBJECT

private slots:
    void readingsMatchIndependentValues_data();
    void readingsMatchIndependentValues();
    void knownValues_data();
    void knownValues();
    void offsetBinaryOfByteValues_data();
    void offsetBinaryOfByteValues();
    void bitsOutsideTheWidth_data();
    void bitsOutsideTheWidth();
    void textBufferServesShorterNumbersAfterLongerOnes();

private:
    // One converter for every row, as a drawing or export object keeps one for all its values.
    BigNumberText m_converter;
};

void TestBigNumberText::readingsMatchIndependentValues_data()
{
    AddReadingColumns();
    QTest::addColumn<QByteArray>("toggledTopBit");
    QTest::addColumn<QByteArray>("signBitOffset");

    QFile file(QStringLiteral(VEL_TEST_FIXTURES "/foundation/bignum_text.txt"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    int lineNumber = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        // Comments and empty lines are counted as well, so the number in a row's name is the
        // line's place in the fixture file.
        ++lineNumber;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> f = line.split(' ');
        // Each line holds the width, the value in hexadecimal, the three decimal readings and the
        // two expected byte results in hexadecimal.
        QCOMPARE(f.size(), 7);
        const quint32 width = f[0].toUInt();
        QTest::addRow("line %d: width %u", lineNumber, width)
            << width << LittleEndianFromHex(f[1]) << QString::fromLatin1(f[2])
            << QString::fromLatin1(f[3]) << QString::fromLatin1(f[4]) << LittleEndianFromHex(f[5])
            << LittleEndianFromHex(f[6]);
    }
}

void TestBigNumberText::readingsMatchIndependentValues()
{
    QFETCH(quint32, width);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, toggledTopBit);
    QFETCH(QByteArray, signBitOffset);
    // The width is rounded up to whole bytes: 12 bits take (12 + 7) / 8 = 2.
    QCOMPARE(value.size(), int((width + 7) / 8));

    CompareReadings(m_converter);
    if (QTest::currentTestFailed())
        return;

    // Into a separate buffer holding stale bytes, which must all be overwritten...
    QByteArray out(value.size(), char(0xA5));
    m_converter.ToggleTopBitBytes(Data(value), width, reinterpret_cast<uchar *>(out.data()));
    QCOMPARE(out.toHex(), toggledTopBit.toHex());
    out.fill(char(0xA5));
    m_converter.SignBitToOffsetBytes(Data(value), width, reinterpret_cast<uchar *>(out.data()));
    QCOMPARE(out.toHex(), signBitOffset.toHex());

    // ...and in place.
    QByteArray inPlace = value;
    // The non-const data() gives inPlace a copy of its own, so value stays intact for the second
    // conversion.
    uchar *p = reinterpret_cast<uchar *>(inPlace.data());
    m_converter.ToggleTopBitBytes(p, width, p);
    QCOMPARE(inPlace.toHex(), toggledTopBit.toHex());
    inPlace = value;
    // The assignment made inPlace share the bytes of value again, so the pointer has to be fetched
    // anew.
    p = reinterpret_cast<uchar *>(inPlace.data());
    m_converter.SignBitToOffsetBytes(p, width, p);
    QCOMPARE(inPlace.toHex(), signBitOffset.toHex());
}

void TestBigNumberText::knownValues_data()
{
    AddReadingColumns();

    // 0xFF is 255 unsigned and 255 - 256 = -1 in two's complement. With bit 7 as the sign, the
    // other seven bits give 127, hence -127.
    QTest::newRow("8 bits all set") << 8u << QByteArray("\xFF", 1) << "255" << "-1" << "-127";
    // With a sign bit and no magnitude the reading is "0", without a minus.
    QTest::newRow("8 bits sign only") << 8u << QByteArray("\x80", 1) << "128" << "-128" << "0";
    QTest::newRow("12 bits all set") << 12u << QByteArray("\xFF\x0F", 2) << "4095" << "-1"
                                     << "-2047";
    // 100 bits need 13 bytes, and only the low four bits of the last one belong to the number.
    QByteArray hundredOnes(13, char(0xFF));
    hundredOnes[12] = 0x0F;
    QTest::newRow("100 bits all set") << 100u << hundredOnes << "1267650600228229401496703205375"
                                      << "-1" << "-633825300114114700748351602687";
    QTest::newRow("zero, 1 bit") << 1u << QByteArray(1, 0) << "0" << "0" << "0";
    QTest::newRow("zero, 4096 bits") << 4096u << QByteArray(512, 0) << "0" << "0" << "0";
    // The length is given explicitly because the literal contains zero bytes, which would
    // otherwise end it.
    QTest::newRow("64 bits, 2^63") << 64u << QByteArray("\0\0\0\0\0\0\0\x80", 8)
                                   << "9223372036854775808" << "-9223372036854775808" << "0";
}

void TestBigNumberText::knownValues()
{
    BigNumberText converter;
    CompareReadings(converter);
}

void TestBigNumberText::offsetBinaryOfByteValues_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("toggledTopBit");
    QTest::addColumn<int>("signBitOffset");

    // The first result flips bit 7. The second is 128 plus the sign-bit reading: 0x81 means -1 and
    // gives 127 = 0x7F, and 0xFF means -127 and gives 1. Both zeros, 0x00 and 0x80, therefore give
    // 0x80.
    QTest::newRow("0x00") << 0x00 << 0x80 << 0x80;
    QTest::newRow("0x7F (+127)") << 0x7F << 0xFF << 0xFF;
    QTest::newRow("0x80 (-128 / -0)") << 0x80 << 0x00 << 0x80;
    QTest::newRow("0x81 (-127 / -1)") << 0x81 << 0x01 << 0x7F;
    QTest::newRow("0xFF (-1 / -127)") << 0xFF << 0x7F << 0x01;
}

void TestBigNumberText::offsetBinaryOfByteValues()
{
    QFETCH(int, value);
    QFETCH(int, toggledTopBit);
    QFETCH(int, signBitOffset);

    BigNumberText converter;
    const uchar in = uchar(value);
    // The start value occurs in no row's results, so a call that writes nothing is noticed.
    uchar out = 0x5A;
    converter.ToggleTopBitBytes(&in, 8, &out);
    QCOMPARE(int(out), toggledTopBit);
    converter.SignBitToOffsetBytes(&in, 8, &out);
    QCOMPARE(int(out), signBitOffset);
}

void TestBigNumberText::bitsOutsideTheWidth_data()
{
    AddReadingColumns();
    QTest::addColumn<QByteArray>("toggledTopBit");

    // Only the low nibble 5 counts. Flipping bit 3 gives 0xD, and the stray high bits must be
    // cleared in the output.
    QTest::newRow("stray high nibble, sign clear")
        << 4u << QByteArray("\xF5", 1) << "5" << "5" << "5" << QByteArray("\x0D", 1);
    // The low nibble is 0xA: 10 unsigned, 10 - 16 = -6 in two's complement, and -2 with bit 3 as
    // the sign. Flipping that bit leaves 2.
    QTest::newRow("stray high nibble, sign set")
        << 4u << QByteArray("\xFA", 1) << "10" << "-6" << "-2" << QByteArray("\x02", 1);
    QTest::newRow("stray bits above 12")
        << 12u << QByteArray("\xFF\xFF", 2) << "4095" << "-1" << "-2047"
        << QByteArray("\xFF\x07", 2);
    // A number without bits reads as zero and produces no output bytes, so only the guard byte
    // remains to be checked.
    QTest::newRow("width 0") << 0u << QByteArray() << "0" << "0" << "0" << QByteArray();
}

void TestBigNumberText::bitsOutsideTheWidth()
{
    QFETCH(quint32, width);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, toggledTopBit);

    BigNumberText converter;
    CompareReadings(converter);
    if (QTest::currentTestFailed())
        return;

    // The output holds exactly (width + 7) / 8 bytes; a guard byte behind it stays untouched.
    QByteArray out(toggledTopBit.size() + 1, char(0xA5));
    converter.ToggleTopBitBytes(Data(value), width, reinterpret_cast<uchar *>(out.data()));
    QCOMPARE(out.left(toggledTopBit.size()).toHex(), toggledTopBit.toHex());
    QCOMPARE(uchar(out.back()), uchar(0xA5));
}

void TestBigNumberText::textBufferServesShorterNumbersAfterLongerOnes()
{
    // The same converter handles 4096 bits, then 3 bits, then 4096 again. Digits left over from
    // the long number would show up in the short ones.
    BigNumberText converter;
    const QByteArray allOnes(512, char(0xFF));
    const QString longText = converter.ToUnsignedText(Data(allOnes), 4096);
    QCOMPARE(longText.size(), 1234); // 2^4096 - 1 has 1234 decimal digits
    QVERIFY(longText.startsWith(QLatin1String("1044388881413152506691752710716624382579964249")));
    QVERIFY(longText.endsWith(QLatin1String("5")));

    const QByteArray seven("\x07", 1);
    QCOMPARE(converter.ToUnsignedText(Data(seven), 3), QStringLiteral("7"));
    // All three bits are set, so the value is 7 - 8 = -1.
    QCOMPARE(converter.ToTwosComplementText(Data(seven), 3), QStringLiteral("-1"));
    QCOMPARE(converter.ToUnsignedText(Data(allOnes), 4096), longText);
}

QTEST_GUILESS_MAIN(TestBigNumberText)
#include "tst_BigNumberText.moc"
