/*
 * Tests digit checks and conversions between binary, hexadecimal, decimal and signed decimal texts
 * at a given bit width. Conversions() gives every conversion one signature under a name, so a data
 * row can choose its function by text. One test compares fixed rows, errors included, and another
 * computes values for many widths and compares with texts from Qt's number formatting. In the
 * rows, status 0 means success, -1 a bad digit, -2 a width that is refused, -3 a pattern without
 * hexadecimal form and -4 a value too wide.
 */
#include "foundation/text/RadixDigits.h"

#include <QRandomGenerator>
#include <QtTest>

#include <functional>
#include <map>

namespace {

// Every conversion under one signature: status, with the output and the reported bit count.
using Conversion = std::function<int(const RadixDigits &, const QString &, QString &, int, int *)>;

using CountingConversion = int (RadixDigits::*)(const QString &, QString &, const int &,
                                                 int *) const;
using PlainConversion = int (RadixDigits::*)(const QString &, QString &, const int &) const;

// Wraps a member function that reports a bit count. The lambda stores only the member pointer and
// receives the object at each call, so the table holds no RadixDigits.
Conversion Counting(CountingConversion f)
{
    return [f](const RadixDigits &r, const QString &v, QString &o, int w, int *c) {
        return (r.*f)(v, o, w, c);
    };
}

// Drops the count pointer, so the caller's count keeps its earlier value; conversions() therefore
// expects NoCount for these functions.
Conversion Plain(PlainConversion f)
{
    return [f](const RadixDigits &r, const QString &v, QString &o, int w, int *) {
        return (r.*f)(v, o, w);
    };
}

// Both conversion tests look names up with at(), which throws on a misspelled one instead of
// adding an empty function as operator[] would.
const std::map<QString, Conversion> &Conversions()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::map<QString, Conversion> table = {
        {"DecToBin", Counting(&RadixDigits::DecToBin)},
        {"SignedDecToBin", Counting(&RadixDigits::SignedDecToBin)},
        {"HexToBin", Counting(&RadixDigits::HexToBin)},
        {"DecToHex", Plain(&RadixDigits::DecToHex)},
        {"SignedDecToHex", Plain(&RadixDigits::SignedDecToHex)},
        {"BinToHex", Plain(&RadixDigits::BinToHex)},
        {"DecToSignedDec", Plain(&RadixDigits::DecToSignedDec)},
        {"SignedDecToDec", Plain(&RadixDigits::SignedDecToDec)},
        {"HexToDec", Plain(&RadixDigits::HexToDec)},
        {"HexToSignedDec", Plain(&RadixDigits::HexToSignedDec)},
        {"BinToDec", Plain(&RadixDigits::BinToDec)},
        {"BinToSignedDec", Plain(&RadixDigits::BinToSignedDec)},
    };
    return table;
}

// The output's text before a conversion; a row expecting it means "left untouched".
const QString Untouched = QStringLiteral("?");
// The bit count before a conversion; a row expecting it means "not reported".
constexpr int NoCount = -99;

} // namespace

class TestRadixDigits : public QObject
{
    Q_OBJECT

private slots:
    void checkDigits_data();
    void checkDigits();
    void conversions_data();
    void conversions();
    void everyRadixAgreesWithIndependentValues_data();
    void everyRadixAgreesWithIndependentValues();
};

void TestRadixDigits::checkDigits_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("offending");

    QTest::newRow("lower case in hex") << "12a" << "hex" << -1 << "a";
    // No character offends in an empty text. Whether an empty number is acceptable is up to each
    // conversion: unsigned ones read 0, signed ones fail.
    QTest::newRow("empty passes") << "" << "hex" << 0 << "";
    QTest::newRow("symbols in hex with symbols") << "0FXRBN" << "hexsym" << 0 << "";
    QTest::newRow("symbol in plain hex") << "0FX" << "hex" << -1 << "X";
    // "x", "2" and "z" are all outside the binary set; the leftmost is the one reported.
    QTest::newRow("first offender is reported") << "10x2z" << "bin" << -1 << "x";
    QTest::newRow("symbol in bin with symbols") << "01XRFBN" << "binsym" << 0 << "";
    QTest::newRow("hex digit in bin with symbols") << "01A" << "binsym" << -1 << "A";
    QTest::newRow("minus in dec") << "-1" << "dec" << -1 << "-";
    // Only membership in the set is checked, not position, so a misplaced minus such as "1-2" is
    // left to the conversions to refuse.
    QTest::newRow("minus in sdec") << "-1" << "sdec" << 0 << "";
    QTest::newRow("blank in sdec") << "- 1" << "sdec" << -1 << " ";
    // Unicode classes this character as a decimal digit, so a test with QChar::isDigit() would let
    // it pass; only the characters in the set count.
    QTest::newRow("character above Latin-1") << QString::fromUtf8("1\u0661") << "dec" << -1
                                             << QString::fromUtf8("\u0661");
}

void TestRadixDigits::checkDigits()
{
    QFETCH(QString, value);
    QFETCH(QString, set);
    QFETCH(int, status);
    QFETCH(QString, offending);

    const RadixDigits r;
    // The sets are members of an object that the data function does not have, so rows carry a
    // short name that is resolved here.
    const std::map<QString, QString> sets = {
        {"dec", r.DecDigits},       {"sdec", r.SignedDecDigits},
        {"hex", r.HexDigits},       {"hexsym", r.HexDigitsWithSymbols},
        {"bin", r.BinDigits},       {"binsym", r.BinDigitsWithSymbols},
    };
    // Starts as the null character, which the comparison below turns into an empty string, meaning
    // no offender.
    QChar found;
    QCOMPARE(r.CheckDigits(value, sets.at(set), &found), status);
    QCOMPARE(found.isNull() ? QString() : QString(found), offending);
}

void TestRadixDigits::conversions_data()
{
    QTest::addColumn<QString>("conversion");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("bitCount");

    const QString ones64(64, '1');
    const QString top64 = "1" + QString(63, '0');
    const QString zeros64(64, '0');
    // Shortens the rows. Leaving out the last argument states that the count must not be touched,
    // as for functions without one and for calls refused early.
    auto row = [](const char *name, const char *conversion, const QString &value, int width,
                  int status, const QString &output, int bitCount = NoCount) {
        QTest::newRow(name) << conversion << value << width << status << output << bitCount;
    };

    // Unsigned decimal to a pattern.
    row("dec->bin 5/8", "DecToBin", "5", 8, 0, "00000101", 3);
    row("dec->bin 255/8", "DecToBin", "255", 8, 0, "11111111", 8);
    // Zero has no significant bit, so the count is 0 although four digits are written.
    row("dec->bin zero", "DecToBin", "0", 4, 0, "0000", 0);
    row("dec->bin empty reads 0", "DecToBin", "", 3, 0, "000", 0);
    row("dec->bin 2^64-1/64", "DecToBin", "18446744073709551615", 64, 0, ones64, 64);
    row("dec->bin 2^63/64", "DecToBin", "9223372036854775808", 64, 0, top64, 64);
    // 300 is 100101100 in binary, nine bits. The output becomes zeros at the asked width, and the
    // count still tells how many bits were needed.
    row("dec->bin too wide for 8", "DecToBin", "300", 8, -4, "00000000", 9);
    // 2^64 is the first value that no longer fits 64 bits; the count is then 65, as it is for any
    // larger value in these rows.
    row("dec->bin beyond 64 bits", "DecToBin", "18446744073709551616", 64, -4, zeros64, 65);
    // A bad digit is refused before anything is written: neither output nor count changes. The
    // signed conversions differ, see "minus inside".
    row("dec->bin non-digit", "DecToBin", "1A", 8, -1, Untouched);
    row("dec->bin minus", "DecToBin", "-1", 8, -1, Untouched);
    row("dec->bin width 65", "DecToBin", "1", 65, -2, Untouched);
    // The value 0 would need no bits, yet a width below 1 is refused for decimal input.
    row("dec->bin width 0", "DecToBin", "0", 0, -2, Untouched);
    row("dec->hex 255/12", "DecToHex", "255", 12, 0, "0FF");
    row("dec->hex 4095/12", "DecToHex", "4095", 12, 0, "FFF");
    row("dec->hex too wide for 12", "DecToHex", "4096", 12, -4, "000");
    row("dec->hex 2^64-1/64", "DecToHex", "18446744073709551615", 64, 0, QString(16, 'F'));
    // The digits are the width divided by four, rounded up, so a single bit still gets one. The
    // limit stays in bits: 2 is too wide in the next row but one.
    row("dec->hex 1/1", "DecToHex", "1", 1, 0, "1");
    row("dec->hex too wide for 1", "DecToHex", "2", 1, -4, "0");
    row("dec->hex lower case", "DecToHex", "abc", 12, -1, Untouched);
    row("dec->hex width 65", "DecToHex", "1", 65, -2, Untouched);

    // Signed decimal to a pattern.
    row("sdec->bin -2/4", "SignedDecToBin", "-2", 4, 0, "1110", 4);
    // The pattern is 2^width plus the value: 16 - 8 = 8, which is 1000. This is the lowest value
    // that fits 4 bits.
    row("sdec->bin -8/4", "SignedDecToBin", "-8", 4, 0, "1000", 4);
    // A positive value counts its significant bits without the sign bit, 3 here, while the
    // negative values that fit count the full width.
    row("sdec->bin 7/4", "SignedDecToBin", "7", 4, 0, "0111", 3);
    row("sdec->bin -1/1", "SignedDecToBin", "-1", 1, 0, "1", 1);
    row("sdec->bin -0", "SignedDecToBin", "-0", 4, 0, "0000", 0);
    row("sdec->bin min/64", "SignedDecToBin", "-9223372036854775808", 64, 0, top64, 64);
    // The count is 4 and so is the width, yet 8 does not fit, because the top bit is the sign.
    // Only the status tells whether a value fits, not a comparison of count and width.
    row("sdec->bin 8 too wide for 4", "SignedDecToBin", "8", 4, -4, "0000", 4);
    // -9 needs five bits in two's complement, 10111, and the count says so.
    row("sdec->bin -9 too wide for 4", "SignedDecToBin", "-9", 4, -4, "0000", 5);
    row("sdec->bin beyond 64 bits", "SignedDecToBin", "-99999999999999999999", 64, -4, zeros64,
        65);
    // Unlike the unsigned conversion, a malformed signed number sets the output to zeros of the
    // asked width; only the count stays as it was.
    row("sdec->bin minus inside", "SignedDecToBin", "1-2", 8, -1, "00000000");
    row("sdec->bin minus alone", "SignedDecToBin", "-", 4, -1, "0000");
    // An empty text is an error here, whereas the unsigned conversions read it as 0.
    row("sdec->bin empty", "SignedDecToBin", "", 4, -1, "0000");
    row("sdec->bin width 65", "SignedDecToBin", "-5", 65, -2, Untouched);
    row("sdec->hex -1/12", "SignedDecToHex", "-1", 12, 0, "FFF");
    // Nine digits take the sign extension past 32 bits, where arithmetic in int would lose the
    // upper ones.
    row("sdec->hex -1/36", "SignedDecToHex", "-1", 36, 0, "FFFFFFFFF");
    row("sdec->hex -2048/12", "SignedDecToHex", "-2048", 12, 0, "800");
    row("sdec->hex 2048 too wide for 12", "SignedDecToHex", "2048", 12, -4, "000");
    row("sdec->hex double minus", "SignedDecToHex", "--1", 12, -1, "000");
    row("sdec->hex width 0", "SignedDecToHex", "1", 0, -2, Untouched);

    // Between decimal forms: the output is written only on success.
    row("dec->sdec 255/8", "DecToSignedDec", "255", 8, 0, "-1");
    // With the top bit set, 2^width is subtracted: 200 - 256 = -56.
    row("dec->sdec 200/8", "DecToSignedDec", "200", 8, 0, "-56");
    row("dec->sdec 2^31/32", "DecToSignedDec", "2147483648", 32, 0, "-2147483648");
    row("dec->sdec 2^64-1/64", "DecToSignedDec", "18446744073709551615", 64, 0, "-1");
    // At width 1 the only bit is the sign bit, so the pattern 1 reads as -1.
    row("dec->sdec 1/1", "DecToSignedDec", "1", 1, 0, "-1");
    row("dec->sdec empty reads 0", "DecToSignedDec", "", 8, 0, "0");
    row("dec->sdec 300 too wide for 8", "DecToSignedDec", "300", 8, -4, Untouched);
    row("dec->sdec beyond 64 bits", "DecToSignedDec", "18446744073709551616", 64, -4, Untouched);
    row("dec->sdec non-digit", "DecToSignedDec", "12a", 8, -1, Untouched);
    row("dec->sdec width 65", "DecToSignedDec", "1", 65, -2, Untouched);
    row("sdec->dec -1/8", "SignedDecToDec", "-1", 8, 0, "255");
    row("sdec->dec -1/40", "SignedDecToDec", "-1", 40, 0, "1099511627775");
    // The way back adds 2^width to a negative value: 256 - 128 = 128.
    row("sdec->dec -128/8", "SignedDecToDec", "-128", 8, 0, "128");
    row("sdec->dec 127/8", "SignedDecToDec", "127", 8, 0, "127");
    row("sdec->dec min/64", "SignedDecToDec", "-9223372036854775808", 64, 0,
        "9223372036854775808");
    row("sdec->dec 128 too wide for 8", "SignedDecToDec", "128", 8, -4, Untouched);
    row("sdec->dec -129 too wide for 8", "SignedDecToDec", "-129", 8, -4, Untouched);
    // 2^63 is one more than the highest signed value of 64 bits, although it would fit as an
    // unsigned one.
    row("sdec->dec 2^63 beyond signed 64", "SignedDecToDec", "9223372036854775808", 64, -4,
        Untouched);
    row("sdec->dec minus inside", "SignedDecToDec", "1-2", 8, -1, Untouched);
    row("sdec->dec width 65", "SignedDecToDec", "-1", 65, -2, Untouched);
    row("hex->dec FF/8", "HexToDec", "FF", 8, 0, "255");
    // Leading zeros do not count towards the width: four digits are 16 bits of text, but the value
    // 255 needs eight.
    row("hex->dec leading zeros", "HexToDec", "00FF", 8, 0, "255");
    row("hex->dec 2^64-1/64", "HexToDec", "FFFFFFFFFFFFFFFF", 64, 0, "18446744073709551615");
    row("hex->dec empty reads 0", "HexToDec", "", 8, 0, "0");
    // 1FF is 511 and needs nine bits. These conversions refuse it, while HexToBin below cuts a
    // long value and succeeds.
    row("hex->dec 1FF too wide for 8", "HexToDec", "1FF", 8, -4, Untouched);
    row("hex->dec beyond 64 bits", "HexToDec", "10000000000000000", 64, -4, Untouched);
    row("hex->dec lower case", "HexToDec", "ff", 8, -1, Untouched);
    row("hex->dec symbol", "HexToDec", "X", 8, -1, Untouched);
    row("hex->dec width 65", "HexToDec", "F", 65, -2, Untouched);
    row("hex->sdec FF/8", "HexToSignedDec", "FF", 8, 0, "-1");
    row("hex->sdec 7F/8", "HexToSignedDec", "7F", 8, 0, "127");
    row("hex->sdec 80/8", "HexToSignedDec", "80", 8, 0, "-128");
    row("hex->sdec min/64", "HexToSignedDec", "8000000000000000", 64, 0, "-9223372036854775808");
    // F needs four bits. The value must fit the width as an unsigned pattern before its top bit is
    // read as the sign.
    row("hex->sdec F too wide for 3", "HexToSignedDec", "F", 3, -4, Untouched);
    row("hex->sdec width 0", "HexToSignedDec", "F", 0, -2, Untouched);
    row("bin->dec 1010/4", "BinToDec", "1010", 4, 0, "10");
    row("bin->dec leading zeros", "BinToDec", "0000000011111111", 8, 0, "255");
    row("bin->dec beyond 64 bits", "BinToDec", QString(65, '1'), 64, -4, Untouched);
    row("bin->dec digit 2", "BinToDec", "12", 8, -1, Untouched);
    row("bin->dec symbol", "BinToDec", "1X", 8, -1, Untouched);
    // 1010 is 10 and its top bit is set, so the result is 10 - 16 = -6.
    row("bin->sdec 1010/4", "BinToSignedDec", "1010", 4, 0, "-6");
    row("bin->sdec 0110/4", "BinToSignedDec", "0110", 4, 0, "6");
    row("bin->sdec 1/1", "BinToSignedDec", "1", 1, 0, "-1");
    row("bin->sdec all ones/64", "BinToSignedDec", ones64, 64, 0, "-1");
    row("bin->sdec 11 too wide for 1", "BinToSignedDec", "11", 1, -4, Untouched);
    row("bin->sdec width 65", "BinToSignedDec", "1", 65, -2, Untouched);

    // Between binary and hexadecimal, symbols included, any width.
    row("hex->bin 3F/6", "HexToBin", "3F", 6, 0, "111111", 8);
    // A symbol stands for four equal bits, so R becomes RRRR.
    row("hex->bin 1R/8", "HexToBin", "1R", 8, 0, "0001RRRR", 8);
    // A short value gives the low bits, as the editor's X padding in front of it says.
    row("hex->bin short value leaves the high bits X", "HexToBin", "F", 8, 0, "XXXX1111", 4);
    // One digit gives four bits, and the six places left of them are filled with X, not with 0.
    row("hex->bin short value at an odd width", "HexToBin", "4", 10, 0, "XXXXXX0100", 4);
    // X expands to four bits, of which the lowest three are kept; the count stays at the four the
    // text supplied.
    row("hex->bin X/3", "HexToBin", "X", 3, 0, "XXX", 4);
    // ABC is 1010 1011 1100, and the low eight bits remain. The status is 0 all the same, so only
    // the count of 12 against a width of 8 reveals the cut.
    row("hex->bin long value keeps last digits", "HexToBin", "ABC", 8, 0, "10111100", 12);
    row("hex->bin N", "HexToBin", "N", 4, 0, "NNNN", 4);
    row("hex->bin F and B are digits", "HexToBin", "FB", 8, 0, "11111011", 8);
    // 17 digits make 68 bits, cut to 65: this conversion works on the text and is not bound to 64
    // bits.
    row("hex->bin 65 bits", "HexToBin", "1" + QString(16, '0'), 65, 0, "1" + QString(64, '0'),
        68);
    row("hex->bin empty", "HexToBin", "", 5, 0, "XXXXX", 0);
    // Width 0 is valid here and gives an empty pattern, unlike in the decimal conversions; the
    // first refused width is -1.
    row("hex->bin width 0", "HexToBin", "FF", 0, 0, "", 8);
    row("hex->bin lower case", "HexToBin", "a", 4, -1, Untouched);
    row("hex->bin negative width", "HexToBin", "A", -1, -2, Untouched);
    // 65536 is the greatest width accepted: 65532 places of X and the four bits of F.
    row("hex->bin widest", "HexToBin", "F", 65536, 0, QString(65532, 'X') + "1111", 4);
    row("hex->bin one bit wider than supported", "HexToBin", "F", 65537, -2, Untouched);
    // Rounding such a width up with width + 3 would overflow int, so it has to be refused like
    // every other width above the limit, before a text of that length is built.
    row("hex->bin width near the int limit", "HexToBin", "F", 2147483647, -2, Untouched);
    row("dec->bin width near the int limit", "DecToBin", "1", 2147483646, -2, Untouched);
    row("dec->hex width near the int limit", "DecToHex", "1", 2147483647, -2, Untouched);
    // The seven digits are grouped from the right, and the short group is filled in front: 0010
    // 1010 gives 2A. The rows for this conversion pass width 0, and it succeeds, so the length
    // comes from the text.
    row("bin->hex 0101010", "BinToHex", "0101010", 0, 0, "2A");
    row("bin->hex XXXX1111", "BinToHex", "XXXX1111", 0, 0, "XF");
    // Hexadecimal reads F and B as digits: the edge symbols have no hexadecimal form.
    row("bin->hex falling edges", "BinToHex", "FFFF", 0, -3, "FFFF");
    // With status -3 the output is the binary input itself, unlike a bad digit, which leaves the
    // output alone.
    row("bin->hex both edges", "BinToHex", "0000BBBB", 0, -3, "0000BBBB");
    row("bin->hex short falling group", "BinToHex", "FF0000", 0, -3, "FF0000");
    // A short group made of one symbol is completed with that symbol, so NN counts as NNNN and
    // gives N.
    row("bin->hex short symbol group", "BinToHex", "NN0000", 0, 0, "N0");
    row("bin->hex 9 ones", "BinToHex", "111111111", 0, 0, "1FF");
    row("bin->hex empty", "BinToHex", "", 0, 0, "");
    // A group must be all digits or one repeated symbol, since a single hexadecimal character
    // cannot express a mixture.
    row("bin->hex symbol and digit", "BinToHex", "X1", 0, -3, "X1");
    row("bin->hex two symbols", "BinToHex", "0000RRBB", 0, -3, "0000RRBB");
    row("bin->hex digit 2", "BinToHex", "102", 0, -1, Untouched);
}

void TestRadixDigits::conversions()
{
    QFETCH(QString, conversion);
    QFETCH(QString, value);
    QFETCH(int, width);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(int, bitCount);

    const RadixDigits r;
    // Both results start with marker values that the rows can name, so a conversion that wrote
    // something where it should not is caught.
    QString out = Untouched;
    int count = NoCount;
    QCOMPARE(Conversions().at(conversion)(r, value, out, width, &count), status);
    QCOMPARE(out, output);
    QCOMPARE(count, bitCount);
}

void TestRadixDigits::everyRadixAgreesWithIndependentValues_data()
{
    QTest::addColumn<int>("width");
    // Lies on and around the edges of a four-bit digit and of 32 and 64 bits, where rounding,
    // masks and sign bits change.
    for (int w : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 31, 32, 33, 53, 63, 64})
        QTest::addRow("width %d", w) << w;
}

void TestRadixDigits::everyRadixAgreesWithIndependentValues()
{
    QFETCH(int, width);

    // Shifting a 64-bit value by 64 is undefined in C++, so the full mask is formed separately.
    const quint64 mask = width == 64 ? ~quint64(0) : (quint64(1) << width) - 1;
    // The sign bit of the width: values from here up are negative in signed form.
    const quint64 top = quint64(1) << (width - 1);
    // Both ends of the range and the neighbours of the sign change; for width 4 these are 0, 1,
    // 15, 8, 7 and 9. At width 1, top + 1 is 2 and exceeds the mask, so 0 replaces it.
    QList<quint64> values = {0, 1 & mask, mask, top, top - 1, top + 1 > mask ? 0 : top + 1};
    // The seed depends on the width alone, so every run draws the same values and a failure can be
    // repeated.
    QRandomGenerator random(quint32(width) * 7919u);
    for (int i = 0; i < 20; ++i)
        values << (random.generate64() & mask);

    const RadixDigits r;
    for (const quint64 v : qAsConst(values)) {
        // Reference texts from Qt's own number formatting.
        const QString bin = QString::number(v, 2).rightJustified(width, '0');
        // One digit for each started group of four bits: width 5 gives 8 / 4 = 2 digits.
        const QString hex = QString::number(v, 16).toUpper().rightJustified((width + 3) / 4, '0');
        const QString dec = QString::number(v);
        const bool negative = (v & top) != 0;
        // The magnitude of a negative value is 2^width - v, formed without needing 2^width itself:
        // for width 8 and v = 200 it is (255 - 200) + 1 = 56, which gives "-56".
        const QString sdec = !negative ? dec
                                       : "-" + QString::number(width == 64 ? ~v + 1 : (mask - v) + 1);

        // The references bind to the texts of this pass of the loop, which outlive the table.
        const struct
        {
            const char *conversion;
            const QString &from;
            const QString &to;
        } checks[] = {
            {"DecToBin", dec, bin},         {"SignedDecToBin", sdec, bin},
            {"DecToHex", dec, hex},         {"SignedDecToHex", sdec, hex},
            {"DecToSignedDec", dec, sdec},  {"SignedDecToDec", sdec, dec},
            {"HexToDec", hex, dec},         {"HexToSignedDec", hex, sdec},
            {"BinToDec", bin, dec},         {"BinToSignedDec", bin, sdec},
            {"HexToBin", hex, bin},         {"BinToHex", bin, hex},
        };
        for (const auto &check : checks) {
            QString out;
            int count = 0;
            const int status = Conversions().at(check.conversion)(r, check.from, out, width, &count);
            // Names the conversion and its input, because one row covers many values and the row
            // name gives only the width. Latin-1 is enough, as the inputs are plain digits and a
            // minus.
            const QByteArray where = QByteArray(check.conversion) + " of " + check.from.toLatin1();
            // The status comes first: after a failure the output may be zeros, the input or
            // nothing, so comparing it would mislead.
            QVERIFY2(status == 0, where.constData());
            QVERIFY2(out == check.to, (where + " gave " + out.toLatin1()).constData());
        }
    }
}

// The conversions work on text alone, so the tests run without a display.
QTEST_GUILESS_MAIN(TestRadixDigits)
#include "tst_RadixDigits.moc"
