/*
 * Tests the conversion between unsigned 64-bit rates or frequencies and the decimal text that
 * shows them in units of 10^9 (giga) or 10^6 (mega). The tables fix the exact results of parsing,
 * of the splitter ParseDecimal and of formatting; the last two tests send values through a
 * formatter and back through the matching parser, which must return the same integer. Malformed or
 * too large text parses to 0, the same result as a real zero. QtTest runs a test once per row of
 * the function that has its name plus _data.
 */
#include "devices/FrequencyValues.h"

#include <QtTest>

class tst_FrequencyValues : public QObject
{
    Q_OBJECT
private slots:
    void parseGiga_data();
    void parseGiga();
    void parseMega_data();
    void parseMega();
    void parseDecimalChangesText_data();
    void parseDecimalChangesText();
    void format_data();
    void format();
    void roundTrip_data();
    void roundTrip();
    void everyWrittenValueReadsBack();
};

// Values are whole bit/s, so the ninth fraction digit is the finest that counts. "12.5" has
// mantissa 125 and one fraction digit: 125 * 10^8 = 12500000000.
void tst_FrequencyValues::parseGiga_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("value");
    QTest::newRow("10.3125") << "10.3125" << Q_UINT64_C(10312500000);
    QTest::newRow("12.5") << "12.5" << Q_UINT64_C(12500000000);
    QTest::newRow("1.6") << "1.6" << Q_UINT64_C(1600000000);
    QTest::newRow("6.6") << "6.6" << Q_UINT64_C(6600000000);
    QTest::newRow("10.0") << "10.0" << Q_UINT64_C(10000000000);
    QTest::newRow("10") << "10" << Q_UINT64_C(10000000000);
    QTest::newRow("100") << "100" << Q_UINT64_C(100000000000);
    QTest::newRow("100.0") << "100.0" << Q_UINT64_C(100000000000);
    QTest::newRow("100.") << "100." << Q_UINT64_C(100000000000);
    QTest::newRow("0.000") << "0.000" << Q_UINT64_C(0);
    QTest::newRow("lone point") << "." << Q_UINT64_C(0);
    QTest::newRow("empty") << "" << Q_UINT64_C(0);
    QTest::newRow("several points") << "1.2.3" << Q_UINT64_C(0);
    QTest::newRow("second point after zeros") << "1.5.0" << Q_UINT64_C(0);
    QTest::newRow("two points together") << "1..5" << Q_UINT64_C(0);
    QTest::newRow("digits beyond 1 bit/s cut") << "10.31250000049" << Q_UINT64_C(10312500000);
    QTest::newRow("nine fraction digits") << "0.000000001" << Q_UINT64_C(1);
    // This is 0.9 bit/s. The expected 0 shows that a remainder is dropped, not rounded to the
    // nearest integer.
    QTest::newRow("below 1 bit/s") << "0.0000000009" << Q_UINT64_C(0);
    QTest::newRow("very long fraction") << "0.000000000000000000000000001" << Q_UINT64_C(0);
    QTest::newRow("largest value") << "18446744073.709551615" << Q_UINT64_C(18446744073709551615);
    // The mantissa 18446744073709551615 just fits 64 bits but has 18 fraction digits, nine more
    // than the unit uses. Dividing by 10^9 gives 18446744073; multiplying first would overflow.
    QTest::newRow("long mantissa divided") << "18.446744073709551615" << Q_UINT64_C(18446744073);
    // 18446744074 * 10^9 is above the 64-bit maximum 18446744073709551615, so the result must be 0
    // and not a wrapped product.
    QTest::newRow("product overflows") << "18446744074" << Q_UINT64_C(0);
    QTest::newRow("product overflows by far") << "99999999999.5" << Q_UINT64_C(0);
    QTest::newRow("mantissa beyond 64 bits") << "184467440737095516160" << Q_UINT64_C(0);
    QTest::newRow("minus sign") << "-1.5" << Q_UINT64_C(0);
    QTest::newRow("plus sign") << "+1.5" << Q_UINT64_C(0);
    QTest::newRow("exponent") << "1e3" << Q_UINT64_C(0);
    QTest::newRow("letters") << "ten" << Q_UINT64_C(0);
    QTest::newRow("blank inside") << "1 0" << Q_UINT64_C(0);
    QTest::newRow("leading blank") << " 10" << Q_UINT64_C(0);
    QTest::newRow("unit suffix") << "10Gbps" << Q_UINT64_C(0);
}

void tst_FrequencyValues::parseGiga()
{
    QFETCH(QString, text);
    QFETCH(quint64, value);
    QCOMPARE(ParseGigaValue(text), value);
}

void tst_FrequencyValues::parseMega_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("value");
    QTest::newRow("156.25") << "156.25" << Q_UINT64_C(156250000);
    QTest::newRow("650") << "650" << Q_UINT64_C(650000000);
    // The text stands for 161132812.5 Hz and the half is dropped; rounding up would give
    // 161132813.
    QTest::newRow("seven decimals cut") << "161.1328125" << Q_UINT64_C(161132812);
    QTest::newRow("29") << "29" << Q_UINT64_C(29000000);
    QTest::newRow("six decimals") << "644.531250" << Q_UINT64_C(644531250);
    QTest::newRow("1 Hz") << "0.000001" << Q_UINT64_C(1);
    QTest::newRow("0.000") << "0.000" << Q_UINT64_C(0);
    QTest::newRow("several points") << "1.2.3" << Q_UINT64_C(0);
    QTest::newRow("largest value") << "18446744073709.551615" << Q_UINT64_C(18446744073709551615);
    QTest::newRow("product overflows") << "18446744073710" << Q_UINT64_C(0);
    QTest::newRow("minus sign") << "-100" << Q_UINT64_C(0);
    QTest::newRow("exponent") << "1e2" << Q_UINT64_C(0);
}

void tst_FrequencyValues::parseMega()
{
    QFETCH(QString, text);
    QFETCH(quint64, value);
    QCOMPARE(ParseMegaValue(text), value);
}

// changedText is what the passed string must hold after the call: the point and the trailing zeros
// of the fraction are gone, leading zeros stay. "10.50" becomes "105" with one fraction digit,
// that is 105 / 10. Without a point the zeros of "1500" carry value and must stay.
void tst_FrequencyValues::parseDecimalChangesText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("changedText");
    QTest::addColumn<quint64>("mantissa");
    QTest::addColumn<quint64>("fractionDigits");
    QTest::newRow("trailing zeros") << "10.50" << "105" << Q_UINT64_C(105) << Q_UINT64_C(1);
    QTest::newRow("only zeros after point") << "10.000" << "10" << Q_UINT64_C(10) << Q_UINT64_C(0);
    QTest::newRow("no point keeps zeros") << "1500" << "1500" << Q_UINT64_C(1500) << Q_UINT64_C(0);
    // The mantissa is 0, yet the text is still joined to "123" and the count is 3, so the count
    // alone does not reveal a refusal.
    QTest::newRow("several points") << "1.2.3" << "123" << Q_UINT64_C(0) << Q_UINT64_C(3);
    QTest::newRow("leading zeros") << "007.25" << "00725" << Q_UINT64_C(725) << Q_UINT64_C(2);
}

void tst_FrequencyValues::parseDecimalChangesText()
{
    QFETCH(QString, text);
    QFETCH(QString, changedText);
    QFETCH(quint64, mantissa);
    QFETCH(quint64, fractionDigits);
    // A start value that no row expects: rows expecting 0 pass only if ParseDecimal really writes
    // the count.
    quint64 digits = 99;
    QCOMPARE(ParseDecimal(text, &digits), mantissa);
    QCOMPARE(digits, fractionDigits);
    QCOMPARE(text, changedText);
}

void tst_FrequencyValues::format_data()
{
    QTest::addColumn<bool>("giga");
    QTest::addColumn<quint64>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("10.3125 G") << true << Q_UINT64_C(10312500000) << "10.3125";
    QTest::newRow("1.25 G") << true << Q_UINT64_C(1250000000) << "1.25";
    QTest::newRow("whole G") << true << Q_UINT64_C(10000000000) << "10";
    QTest::newRow("zero G") << true << Q_UINT64_C(0) << "0";
    QTest::newRow("156.25 M") << false << Q_UINT64_C(156250000) << "156.25";
    QTest::newRow("161.132812 M") << false << Q_UINT64_C(161132812) << "161.132812";
    QTest::newRow("650 M") << false << Q_UINT64_C(650000000) << "650";
    QTest::newRow("twelve digits M") << false << Q_UINT64_C(40600393) << "40.600393";
    // 11976 / 10^9 must be written out in full. Exponent form would not read back, since the
    // parsers give 0 for text such as "1e3".
    QTest::newRow("below 10^5 G") << true << Q_UINT64_C(11976) << "0.000011976";
    QTest::newRow("1 bit/s") << true << Q_UINT64_C(1) << "0.000000001";
    QTest::newRow("more than 12 digits G") << true << Q_UINT64_C(10312500000123) << "10312.500000123";
    // Twenty significant digits are more than a double can hold, so this row fails if the value
    // passes through one.
    QTest::newRow("largest G") << true << Q_UINT64_C(18446744073709551615) << "18446744073.709551615";
    QTest::newRow("10^18 M") << false << Q_UINT64_C(1000000000000000000) << "1000000000000";
    QTest::newRow("1 Hz") << false << Q_UINT64_C(1) << "0.000001";
}

void tst_FrequencyValues::format()
{
    QFETCH(bool, giga);
    QFETCH(quint64, value);
    QFETCH(QString, text);
    QCOMPARE(giga ? FormatGigaValue(value) : FormatMegaValue(value), text);
}

void tst_FrequencyValues::roundTrip_data()
{
    QTest::addColumn<bool>("giga");
    QTest::addColumn<quint64>("value");
    const quint64 gigaRates[] = {10312500000, 12500000000, 1600000000, 6600000000, 10000000000,
                                 1250000000, 1008333332, 17400000000, 14025000000, 3125000000};
    for (quint64 rate : gigaRates)
        QTest::addRow("G %llu", rate) << true << rate;
    const quint64 megaRates[] = {156250000, 650000000, 161132812, 29000000, 644531250,
                                 40600393, 100000000, 800000000, 125000001, 999999999999};
    // The printf format puts the number in the row name, which keeps the names distinct; quint64
    // is unsigned long long, as %llu expects.
    for (quint64 rate : megaRates)
        QTest::addRow("M %llu", rate) << false << rate;
}

void tst_FrequencyValues::roundTrip()
{
    QFETCH(bool, giga);
    QFETCH(quint64, value);
    // Both directions must use the same unit: 1250000000 is "1.25" in giga but "1250" in mega.
    if (giga)
        QCOMPARE(ParseGigaValue(FormatGigaValue(value)), value);
    else
        QCOMPARE(ParseMegaValue(FormatMegaValue(value)), value);
}

void tst_FrequencyValues::everyWrittenValueReadsBack()
{
    // Small values (exponent form in a floating-point print), every power of ten and its
    // neighbours, values with many significant digits, and a spread of odd values.
    QVector<quint64> values;
    for (quint64 v = 0; v < 2000; ++v)
        values << v;
    for (quint64 p = 1; p != 0 && p <= Q_UINT64_C(10000000000000000000); p *= 10) {
        // For the largest p, 3 * p + 7 wraps modulo 2^64. That is well defined for unsigned
        // numbers and still gives a usable test value.
        values << p - 1 << p << p + 1 << 3 * p + 7;
        // 10^19 is the last power of ten in 64 bits. The next p *= 10 would wrap to
        // 7766279631452241920, which still meets the loop condition, so the loop has to end here.
        if (p == Q_UINT64_C(10000000000000000000))
            break;
    }
    values << Q_UINT64_C(18446744073709551615) << Q_UINT64_C(18446744073709551614)
           << Q_UINT64_C(9223372036854775807) << Q_UINT64_C(9223372036854775808);
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    QRandomGenerator random(12);
    for (int i = 0; i < 20000; ++i)
        values << (random.generate64() >> (i % 64));
    for (const quint64 value : qAsConst(values)) {
        const QString giga = FormatGigaValue(value);
        const QString mega = FormatMegaValue(value);
        // The first mismatch ends the test, and the message shows the written text that did not
        // read back.
        QVERIFY2(ParseGigaValue(giga) == value, qPrintable(giga));
        QVERIFY2(ParseMegaValue(mega) == value, qPrintable(mega));
    }
}

QTEST_GUILESS_MAIN(tst_FrequencyValues)
#include "tst_FrequencyValues.moc"
