/*
 * Checks two conversions of raw little-endian sample bytes against tables: to text in a given
 * radix, and to a pixel height within a value range. Both take a width in bits and a bare pointer
 * with no byte count, so each row must supply all the bytes its width covers, 9 for 72 bits.
 */
#include "viewer/views/drawing/AnalogScale.h"
#include "viewer/views/drawing/ValueTexts.h"

#include <QtTest>

#include <vector>

// Bus value texts per radix and the analog scale from value to pixel height.
class tst_ValueTexts : public QObject
{
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void analog_data();
    void analog();
};

void tst_ValueTexts::texts_data()
{
    QTest::addColumn<int>("radix");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::newRow("hex 12-bit ABC") << 2 << QByteArray("\xBC\x0A", 2) << 12 << "ABC";
    // Only the low 4 bits of the second byte belong to a 12-bit value: 0xFA counts as 0xA.
    QTest::newRow("hex top digit masked") << 2 << QByteArray("\xBC\xFA", 2) << 12 << "ABC";
    QTest::newRow("hex 5-bit") << 2 << QByteArray("\x1F", 1) << 5 << "1F";
    QTest::newRow("bin 3-bit 5") << 1 << QByteArray("\x05", 1) << 3 << "101";
    // The second byte is the high one: 0x0201 is 513, written with all 10 digits.
    QTest::newRow("bin 10-bit") << 1 << QByteArray("\x01\x02", 2) << 10 << "1000000001";
    QTest::newRow("unsigned FF") << 3 << QByteArray("\xFF", 1) << 8 << "255";
    QTest::newRow("twos FF") << 4 << QByteArray("\xFF", 1) << 8 << "-1";
    // Sign and magnitude: the top bit is the sign and the remaining 0x7F is 127.
    QTest::newRow("sign bit FF") << 5 << QByteArray("\xFF", 1) << 8 << "-127";
    // The ninth byte is worth 2^64, one more than a quint64 holds. The explicit length keeps the
    // zero bytes in the array.
    QTest::newRow("unsigned 72-bit") << 3 << QByteArray("\x00\x00\x00\x00\x00\x00\x00\x00\x01", 9) << 72
                                     << "18446744073709551616";
    // Radix codes outside 1 to 5 give an empty text.
    QTest::newRow("radix 0") << 0 << QByteArray("\xFF", 1) << 8 << "";
    QTest::newRow("radix 6") << 6 << QByteArray("\xFF", 1) << 8 << "";
    QTest::newRow("radix -1") << -1 << QByteArray("\xFF", 1) << 8 << "";
}

void tst_ValueTexts::texts()
{
    QFETCH(int, radix);
    QFETCH(QByteArray, bytes);
    QFETCH(int, width);
    QFETCH(QString, text);
    QCOMPARE(ValueTexts::ForRadix(radix, reinterpret_cast<const uchar *>(bytes.constData()), width), text);
}

void tst_ValueTexts::analog_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<quint64>("minimum");
    QTest::addColumn<quint64>("maximum");
    QTest::addColumn<QByteArray>("value");
    // 0x64 is 100, halfway from 0 to 200, so 50 of 100 pixels.
    QTest::addColumn<int>("pixels");
    // height 100 in every row
    QTest::newRow("mid") << 8 << quint64(0) << quint64(200) << QByteArray("\x64", 1) << 50;
    QTest::newRow("above max") << 8 << quint64(10) << quint64(110) << QByteArray("\xF0", 1) << 100;
    QTest::newRow("below min") << 8 << quint64(10) << quint64(110) << QByteArray("\x05", 1) << 0;
    // A span of zero gives height 0 even though the value equals both limits.
    QTest::newRow("empty range") << 8 << quint64(7) << quint64(7) << QByteArray("\x07", 1) << 0;
    QTest::newRow("inverted range") << 8 << quint64(9) << quint64(7) << QByteArray("\x08", 1) << 0;
    QTest::newRow("wide mid") << 72 << quint64(0) << quint64(200) << QByteArray("\x64\0\0\0\0\0\0\0\0", 9) << 50;
    // The low 64 bits are all zero, so a scale that ignored the ninth byte would give 0 instead of
    // 100.
    QTest::newRow("wide above") << 72 << quint64(0) << quint64(200) << QByteArray("\0\0\0\0\0\0\0\0\x01", 9) << 100;
    QTest::newRow("wide empty range") << 72 << quint64(5) << quint64(5) << QByteArray("\x05\0\0\0\0\0\0\0\0", 9) << 0;
}

void tst_ValueTexts::analog()
{
    QFETCH(int, width);
    QFETCH(quint64, minimum);
    QFETCH(quint64, maximum);
    QFETCH(QByteArray, value);
    QFETCH(int, pixels);
    AnalogScale scale;
    // Update() fixes the width, height and range that Scale() then applies, so it must come first.
    scale.Update(width, 100, minimum, maximum);
    QCOMPARE(scale.Scale(reinterpret_cast<const uchar *>(value.constData())), pixels);
}

QTEST_GUILESS_MAIN(tst_ValueTexts)
#include "tst_ValueTexts.moc"
