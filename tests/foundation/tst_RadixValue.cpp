// What a value text means in its radix, the checks of typed and set values, and radix changes
// that must keep the bits a value means.

#include "foundation/text/RadixValue.h"

#include <QRandomGenerator>
#include <QtTest>

// QtTest calls the slot with the _data suffix first, then runs the slot of the same name once for
// each row it added. The rows share one set of status numbers: 0 for success, -1 for text or bits
// the radix cannot express or a radix that is not known, -2 for a width that cannot be used, -3
// for bits without a hexadecimal form and -4 for a value wider than the signal.
class TestRadixValue : public QObject
{
    Q_OBJECT

private slots:
    void bits_data();
    void bits();
    void check_data();
    void check();
    void convert_data();
    void convert();
    void conversionsKeepRandomNumbers_data();
    void conversionsKeepRandomNumbers();
    void fitToWidth_data();
    void fitToWidth();
};

// The bits column holds one character per bit, highest bit first. The -1 and -2 rows expect an
// empty result, while the -4 rows still expect the low bits, except for a number beyond 64 bits.
void TestRadixValue::bits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("radix");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("bits");

    QTest::newRow("bin short: high bits X") << "0101" << "bin" << 8 << 0 << "XXXX0101";
    QTest::newRow("bin long: low bits kept") << "110101" << "bin" << 4 << -4 << "0101";
    QTest::newRow("bin symbols") << "RFBN" << "bin" << 4 << 0 << "RFBN";
    QTest::newRow("hex short: high bits X") << "4" << "hex" << 8 << 0 << "XXXX0100";
    QTest::newRow("hex F and B are digits") << "FB" << "hex" << 8 << 0 << "11111011";
    QTest::newRow("hex symbols") << "XR" << "hex" << 8 << 0 << "XXXXRRRR";
    // F1 spells 11110001, and a 6-bit signal keeps the last six characters, 110001. The two bits
    // cut off are ones, so the status is -4.
    QTest::newRow("hex top digit beyond 6 bits") << "F1" << "hex" << 6 << -4 << "110001";
    QTest::newRow("hex lower case") << "ff" << "hex" << 8 << -1 << "";
    QTest::newRow("dec") << "26" << "dec" << 8 << 0 << "00011010";
    // 19 is 10011 in binary, and dropping the fifth bit leaves 0011.
    QTest::newRow("dec 19 on 4 bits keeps the low bits") << "19" << "dec" << 4 << -4 << "0011";
    // A lone X stands for the whole value and not for one digit, so all four bits are free. X next
    // to a digit is refused, as the X5 row of check_data shows.
    QTest::newRow("dec fill X leaves every bit free") << "X" << "dec" << 4 << 0 << "XXXX";
    QTest::newRow("dec not a number") << "1A" << "dec" << 8 << -1 << "";
    // This is 2 to the power of 64, one more than 64 bits can hold. It counts as too wide and not
    // as bad text, but no low bits are given.
    QTest::newRow("dec beyond 64 bits") << "18446744073709551616" << "dec" << 8 << -4 << "";
    QTest::newRow("dec on 65 bits") << "1" << "dec" << 65 << -2 << "";
    QTest::newRow("sdec -1") << "-1" << "sdec" << 8 << 0 << "11111111";
    // In two's complement -9 ends in 10111, and its low four bits are 0111. The cut value reads as
    // +7, which is the result fitToWidth_data expects too.
    QTest::newRow("sdec -9 on 4 bits keeps the low bits") << "-9" << "sdec" << 4 << -4 << "0111";
    QTest::newRow("sdec lone minus") << "-" << "sdec" << 8 << -1 << "";
    // A 1-bit value is binary in every radix.
    QTest::newRow("1 bit sdec 1") << "1" << "sdec" << 1 << 0 << "1";
    QTest::newRow("1 bit dec F") << "F" << "dec" << 1 << 0 << "F";
    QTest::newRow("1 bit hex 0") << "0" << "hex" << 1 << 0 << "0";
    // Radix names are matched with their case: hex is known, Hex is not.
    QTest::newRow("unknown radix") << "1" << "Hex" << 8 << -1 << "";
    QTest::newRow("no bits") << "1" << "bin" << 0 << -2 << "";
}

void TestRadixValue::bits()
{
    QFETCH(QString, text);
    QFETCH(QString, radix);
    QFETCH(int, width);
    // The start value shows whether Bits writes its output. A refused text must replace the
    // question mark with an empty string, unlike Convert, which leaves its output alone.
    QString bits = QStringLiteral("?");
    QTEST(RadixValue::Bits(text, radix, width, bits), "status");
    QTEST(bits, "bits");
}

// The partial column is true for text still being typed. It lets unfinished text such as an empty
// field or a lone minus pass, but bad digits and values that are too wide are refused either way.
void TestRadixValue::check_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("radix");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");

    // An accepted text must leave the reason empty, so these rows compare it with an empty string.
    const QString fits;
    QTest::newRow("dec 19 on 4 bits") << "19" << "dec" << 4 << true << -4
                                      << "The value 19 does not fit the signal's 4 bits.";
    QTest::newRow("dec 15 on 4 bits") << "15" << "dec" << 4 << true << 0 << fits;
    QTest::newRow("dec 999 on 8 bits") << "999" << "dec" << 8 << true << -4
                                       << "The value 999 does not fit the signal's 8 bits.";
    QTest::newRow("dec empty while typing") << "" << "dec" << 8 << true << 0 << fits;
    QTest::newRow("dec empty as a value") << "" << "dec" << 8 << false << -1 << "\"\" is not a number.";
    // The reason names only the first bad character here, whereas a misplaced minus, as in 1-, is
    // reported with the whole text.
    QTest::newRow("dec symbol") << "X5" << "dec" << 8 << true << -1 << "\"X\" is not a decimal digit.";
    QTest::newRow("sdec lone minus while typing") << "-" << "sdec" << 8 << true << 0 << fits;
    QTest::newRow("sdec lone minus as a value") << "-" << "sdec" << 8 << false << -1 << "\"-\" is not a number.";
    QTest::newRow("sdec minus inside") << "1-" << "sdec" << 8 << true << -1 << "\"1-\" is not a number.";
    // Eight signed bits reach from -128 to 127, so this row and the one for 128 lie one step
    // outside either end.
    QTest::newRow("sdec -129 on 8 bits") << "-129" << "sdec" << 8 << true << -4
                                         << "The value -129 does not fit the signal's 8 bits.";
    QTest::newRow("sdec 128 on 8 bits") << "128" << "sdec" << 8 << false << -4
                                        << "The value 128 does not fit the signal's 8 bits.";
    QTest::newRow("hex third digit on 8 bits") << "FF1" << "hex" << 8 << true << -4
                                               << "The value FF1 does not fit the signal's 8 bits.";
    QTest::newRow("hex top digit on 6 bits") << "F1" << "hex" << 6 << true << -4
                                             << "The value F1 does not fit the signal's 6 bits.";
    // 3F is 111111 and fills the six bits exactly. The top digit has only two bits of its own
    // here, so 3 is the largest that fits.
    QTest::newRow("hex 3F on 6 bits") << "3F" << "hex" << 6 << true << 0 << fits;
    QTest::newRow("hex G") << "1G" << "hex" << 8 << true << -1
                           << "\"G\" is not a hexadecimal digit or symbol (0 to 9, A to F, X, R, N).";
    QTest::newRow("bin ninth bit") << "101010101" << "bin" << 8 << true << -4
                                   << "The value 101010101 does not fit the signal's 8 bits.";
    QTest::newRow("1 bit in sdec takes binary") << "R" << "sdec" << 1 << false << 0 << fits;
    QTest::newRow("1 bit minus") << "-" << "sdec" << 1 << true << -1
                                 << "\"-\" is not a binary digit or symbol (0, 1, X, R, F, B, N).";
    QTest::newRow("dec on 65 bits") << "1" << "dec" << 65 << false << -2
                                    << "A decimal value has at most 64 bits; the signal has 65.";
}

void TestRadixValue::check()
{
    QFETCH(QString, text);
    QFETCH(QString, radix);
    QFETCH(int, width);
    QFETCH(bool, partial);
    QString reason;
    QTEST(RadixValue::Check(text, radix, width, partial, &reason), "status");
    QTEST(reason, "reason");
}

void TestRadixValue::convert_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // "?" when refused

    // Edge symbols have no hexadecimal or decimal form.
    QTest::newRow("falling edges to hex") << "FFFFFFFF" << "bin" << "hex" << 8 << -3 << "?";
    QTest::newRow("both edges to hex") << "XXXXBBBB" << "bin" << "hex" << 8 << -3 << "?";
    // The same bits give -3 towards hexadecimal and -1 towards decimal, so a caller can tell the
    // two refusals apart.
    QTest::newRow("falling edges to dec") << "FFFFFFFF" << "bin" << "dec" << 8 << -1 << "?";
    QTest::newRow("X to dec") << "XXXX" << "hex" << "dec" << 16 << -1 << "?";
    // Short values keep their meaning: free high bits.
    QTest::newRow("short hex to bin") << "4" << "hex" << "bin" << 8 << 0 << "XXXX0100";
    // The hexadecimal digit 4 means XXXX0100 on 8 bits, and free bits make no number. A decimal 4
    // sets all eight bits, so it does convert, to 04.
    QTest::newRow("short hex to dec") << "4" << "hex" << "dec" << 8 << -1 << "?";
    QTest::newRow("short bin to dec") << "0101" << "bin" << "dec" << 8 << -1 << "?";
    QTest::newRow("short bin to hex") << "0101" << "bin" << "hex" << 8 << 0 << "X5";
    // Both bits share one hexadecimal digit, and no single digit or symbol says that one bit is
    // free and the other is 1.
    QTest::newRow("mixed group to hex") << "X1" << "bin" << "hex" << 2 << -3 << "?";
    // Numbers.
    QTest::newRow("dec to hex") << "4" << "dec" << "hex" << 8 << 0 << "04";
    QTest::newRow("dec to bin") << "4" << "dec" << "bin" << 8 << 0 << "00000100";
    QTest::newRow("sdec to hex") << "-2" << "sdec" << "hex" << 8 << 0 << "FE";
    // -2 on 8 bits is 11111110, which reads as 254 without a sign. The bits stay and the number
    // changes.
    QTest::newRow("sdec to dec") << "-2" << "sdec" << "dec" << 8 << 0 << "254";
    QTest::newRow("hex to sdec") << "80" << "hex" << "sdec" << 8 << 0 << "-128";
    QTest::newRow("hex at an odd width") << "3F" << "hex" << "dec" << 6 << 0 << "63";
    QTest::newRow("dec fill X to hex") << "X" << "dec" << "hex" << 8 << 0 << "XX";
    QTest::newRow("dec 19 on 4 bits") << "19" << "dec" << "hex" << 4 << -4 << "?";
    QTest::newRow("hex too wide to bin") << "F1" << "hex" << "bin" << 6 << -4 << "?";
    QTest::newRow("not a number") << "1A" << "dec" << "hex" << 8 << -1 << "?";
    QTest::newRow("decimal on 65 bits") << "0" << "hex" << "dec" << 65 << -2 << "?";
    // A 1-bit value is binary in every radix: the text stays.
    QTest::newRow("1 bit to sdec") << "1" << "bin" << "sdec" << 1 << 0 << "1";
    QTest::newRow("1 bit X to dec") << "X" << "bin" << "dec" << 1 << 0 << "X";
    QTest::newRow("1 bit, no bit") << "ff" << "hex" << "bin" << 1 << -1 << "?";
    QTest::newRow("same radix") << "12" << "dec" << "dec" << 8 << 0 << "12";
}

void TestRadixValue::convert()
{
    QFETCH(QString, text);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, width);
    QFETCH(int, status);
    QFETCH(QString, out);
    // A refused conversion must not touch the output, so the question mark has to survive whenever
    // the status is not 0.
    QString converted = QStringLiteral("?");
    QString reason;
    QCOMPARE(RadixValue::Convert(text, from, to, width, converted, &reason), status);
    QCOMPARE(converted, out);
    QCOMPARE(reason.isEmpty(), status == 0);
    // Comparing the bits of both texts checks the meaning apart from the expected spelling: 4 in
    // hex and XXXX0100 in bin must give the same string.
    if (status == 0) {
        QString before, after;
        RadixValue::Bits(text, from, width, before);
        RadixValue::Bits(converted, to, width, after);
        QCOMPARE(after, before);
    }
}

void TestRadixValue::conversionsKeepRandomNumbers_data()
{
    QTest::addColumn<int>("width");
    for (int w : {2, 3, 4, 5, 8, 13, 16, 31, 32, 33, 63, 64})
        QTest::addRow("width %d", w) << w;
}

void TestRadixValue::conversionsKeepRandomNumbers()
{
    QFETCH(int, width);
    // Shifting a 64-bit value by 64 is undefined in C++, so the full width gets its mask
    // separately. For width 5 the other branch gives 32 - 1, or 11111 in binary.
    const quint64 mask = width == 64 ? ~quint64(0) : (quint64(1) << width) - 1;
    // The seed depends only on the width, so a failing row meets the same numbers again on the
    // next run.
    QRandomGenerator random(quint32(width) * 104729u);
    const QStringList radices = {"bin", "dec", "sdec", "hex"};
    for (int i = 0; i < 30; ++i) {
        const quint64 v = random.generate64() & mask;
        // The zeros in front are needed: 101 on 8 bits would mean XXXXX101, with free high bits
        // that have no decimal form.
        const QString bits = QString::number(v, 2).rightJustified(width, '0');
        // Around the four radices and back: every step means the same bits.
        QString text = bits;
        QString radix = QStringLiteral("bin");
        for (int step = 0; step < 8; ++step) {
            // The bound 4 matches the length of radices. The draw may repeat the current radix, so
            // conversions within one radix are covered as well.
            const QString to = radices.at(int(random.bounded(4)));
            QString out;
            QCOMPARE(RadixValue::Convert(text, radix, to, width, out), 0);
            QString meant;
            QCOMPARE(RadixValue::Bits(out, to, width, meant), 0);
            QVERIFY2(meant == bits, qPrintable(QStringLiteral("%1 %2 -> %3 %4").arg(radix, text, to, out)));
            text = out;
            radix = to;
        }
    }
}

void TestRadixValue::fitToWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("radix");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("out");

    QTest::newRow("dec 19 on 4 bits") << "19" << "dec" << 4 << "3";
    QTest::newRow("sdec -9 on 4 bits") << "-9" << "sdec" << 4 << "7";
    QTest::newRow("hex third digit") << "1FF" << "hex" << 8 << "FF";
    // F is 1111, but only its low two bits lie inside a 6-bit signal, which leaves 3. The X below
    // it covers four whole bits and stays.
    QTest::newRow("hex top digit on 6 bits") << "FX" << "hex" << 6 << "3X";
    QTest::newRow("bin long") << "110101" << "bin" << 4 << "0101";
    QTest::newRow("fitting value stays") << "12" << "dec" << 8 << "12";
}

void TestRadixValue::fitToWidth()
{
    QFETCH(QString, text);
    QFETCH(QString, radix);
    QFETCH(int, width);
    QString out;
    QCOMPARE(RadixValue::FitToWidth(text, radix, width, out), 0);
    QTEST(out, "out");
    // What FitToWidth returns must itself pass as a finished value of that width, so a cut text
    // can be stored without another correction.
    QCOMPARE(RadixValue::Check(out, radix, width), 0);
}

// Supplies main() with a QCoreApplication, so the test needs no display. The moc file included
// after it is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestRadixValue)
#include "tst_RadixValue.moc"
