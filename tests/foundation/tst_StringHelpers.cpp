/*
 * Checks the natural ordering of names and the parsing of bus names, with tables of literal cases
 * and with generated name sets. The ordering table asks NaturalLessThan and NaturalSortLessThan in
 * both directions, since the first may tie or run in circles where the second must decide. The
 * sorting order is then tried on whole lists: a short one with a known result, shuffled
 * repeatedly, and large ones in which the indices std::sort passes and many pairs are checked. The
 * random generators have fixed seeds, so a failing set can be produced again.
 */
#include "foundation/text/StringHelpers.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// bounded(n) excludes n, so the + 1 lets the length reach maxLength, and 0 gives an empty text. A
// character repeated in the alphabet is drawn more often: in "00123456789999a" the 9 fills 4 of 15
// places.
QString RandomText(QRandomGenerator &random, const QString &alphabet, int maxLength)
{
    const int length = random.bounded(maxLength + 1);
    QString s;
    for (int i = 0; i < length; ++i)
        s += alphabet.at(random.bounded(alphabet.size()));
    return s;
}

// Hierarchical net names as a netlist holds them: instances, generate blocks and bus bits.
QString NetName(QRandomGenerator &random)
{
    // Some parts start with the same letters in different case, such as "u_core" and "U_Core", so
    // that case ties occur deep inside long names.
    static const QStringList parts = {"top", "u_core", "U_Core", "gen_lane", "fifo", "data_reg",
                                      "Data", "cnt", "net", "q", "sel_i", "addr"};
    QString name;
    // One to four levels. About a third of the parts get a number from 0 to 39 and a quarter a bit
    // index up to 69, as in "top/fifo12[3]/q".
    const int depth = 1 + random.bounded(4);
    for (int d = 0; d < depth; ++d) {
        if (d > 0)
            name += '/';
        name += parts.at(random.bounded(parts.size()));
        if (random.bounded(3) == 0)
            name += QString::number(random.bounded(40));
        if (random.bounded(4) == 0)
            name += '[' + QString::number(random.bounded(70)) + ']';
    }
    // A third of the names end in a falling range such as "[31..0]", even directly after a bit
    // index.
    if (random.bounded(3) == 0)
        name += '[' + QString::number(random.bounded(64)) + ".." + QString::number(0) + ']';
    return name;
}

} // namespace

class TestStringHelpers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void naturalLessThan_data();
    void naturalLessThan();
    void compareDigitRuns_data();
    void compareDigitRuns();
    void naturalSortOrdersNames();
    void naturalSortIsAStrictWeakOrdering_data();
    void naturalSortIsAStrictWeakOrdering();
    void busNameWidth_data();
    void busNameWidth();
    void splitBusName_data();
    void splitBusName();
};

void TestStringHelpers::initTestCase()
{
    // Qt Test calls initTestCase() before the other slots, so the comparison is set up once, ahead
    // of its first use.
    InitNaturalCompare();
}

void TestStringHelpers::naturalLessThan_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // Both directions are listed because false one way may mean a tie or the reverse order; only
    // the second answer tells which.
    QTest::addColumn<bool>("aBeforeB");
    QTest::addColumn<bool>("bBeforeA");
    // Where a sorts with NaturalSortLessThan: it follows NaturalLessThan's answer, breaks its
    // ties, and differs only where the lockstep runs or their wrap-around would break the order.
    QTest::addColumn<bool>("aSortsFirst");

    QTest::newRow("digit runs by value") << "net2" << "net10" << true << false << true;
    QTest::newRow("A before a") << "A" << "a" << true << false << true;
    QTest::newRow("a before B") << "a" << "B" << true << false << true;
    QTest::newRow("B before b") << "B" << "b" << true << false << true;
    QTest::newRow("upper case first at equal letters") << "Net1" << "net1" << true << false
                                                       << true;
    QTest::newRow("digit before any other character") << "x1" << "x_1" << true << false << true;
    // Both runs are worth 1, so NaturalLessThan ties, and the sorting order settles it with "a1"
    // first.
    QTest::newRow("leading zeros are equal") << "a01" << "a1" << false << false << false;
    QTest::newRow("a prefix in neither order") << "abc" << "abcd" << false << false << true;
    QTest::newRow("empty before a letter") << "" << "x" << true << false << true;
    QTest::newRow("digit before empty") << "5" << "" << true << false << true;
    QTest::newRow("two empty") << "" << "" << false << false << false;
    // Both names are read at one shared position for as long as either has a digit there. The x is
    // passed over, which makes 12 against 345.
    QTest::newRow("runs read in lockstep") << "1x2" << "345" << true << false << true;
    // The run goes on past the bracket: 9, 4 and 0 make 940 against 10, so "addr10" counts as
    // less. The sorting order puts "addr9[40]" first instead.
    QTest::newRow("lockstep collects digits after a bracket")
        << "addr9[40]" << "addr10" << false << true << true;
    QTest::newRow("text after equal runs") << "a2b" << "a2c" << true << false << true;
    QTest::newRow("punctuation before the colon") << "/" << ":" << true << false << true;
    QTest::newRow("colon before letters") << ":" << "A" << true << false << true;
    // Differs from plain character codes, where '[' (91) comes before 'z' (122).
    QTest::newRow("bracket after letters") << "z" << "[" << true << false << true;
    QTest::newRow("range before the closing bracket") << "b[1..0]" << "b[1]" << true << false
                                                      << true;
    QTest::newRow("underscore before brace") << "_" << "{" << true << false << true;
    QTest::newRow("above Latin-1 reads as code 0")
        << QString::fromUtf8("\u20ac") << QStringLiteral("\x01") << true << false << true;
    // The first characters differ but share an order value, and the answer is a tie although b and
    // a follow. The sorting order puts the name with code 0 first.
    QTest::newRow("different characters of one order value")
        << QString::fromUtf8("\u20acb") << QString(QChar(0)) + "a" << false << false << false;
    // 4294967296 is 2^32 and wraps to 0, a tie with "n0".
    QTest::newRow("runs wrap at 2^32") << "n4294967296" << "n0" << false << false << false;
    // Wraps to 1, which is less than 2, so here the sorting order has to disagree with
    // NaturalLessThan and put "n2" first.
    QTest::newRow("wrapped run compares low") << "n4294967297" << "n2" << true << false << false;
}

void TestStringHelpers::naturalLessThan()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, aBeforeB);
    QFETCH(bool, bBeforeA);
    QFETCH(bool, aSortsFirst);

    QCOMPARE(NaturalLessThan(a, b), aBeforeB);
    QCOMPARE(NaturalLessThan(b, a), bBeforeA);
    QCOMPARE(NaturalSortLessThan(a, b), aSortsFirst);
    // For two different names exactly one direction may be true, and for equal names neither, as
    // in the row with two empty names.
    QCOMPARE(NaturalSortLessThan(b, a), a != b && !aSortsFirst);
}

void TestStringHelpers::compareDigitRuns_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("position");
    // The position is passed by reference and ends at the first index where neither name has a
    // digit. For "net2" and "net10" it goes from 3 to 5, the end of the longer run.
    QTest::addColumn<int>("endPosition");
    QTest::addColumn<bool>("equal");
    QTest::addColumn<bool>("less");

    QTest::newRow("shorter run is less") << "net2" << "net10" << 3 << 5 << false << true;
    QTest::newRow("a keeps collecting") << "1x2" << "345" << 0 << 3 << false << true;
    QTest::newRow("leading zero") << "a01" << "a1" << 1 << 3 << true << false;
    QTest::newRow("greater") << "9" << "8" << 0 << 1 << false << false;
    // All ten digits are consumed although the value has wrapped to 0, so the position still ends
    // behind the whole run.
    QTest::newRow("wraps at 2^32") << "4294967296" << "0" << 0 << 10 << true << false;
    // Without digits the position stays put and the runs count as equal, not as less.
    QTest::newRow("no digits") << "x" << "y" << 0 << 0 << true << false;
}

void TestStringHelpers::compareDigitRuns()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, position);
    QFETCH(int, endPosition);
    QFETCH(bool, equal);
    QFETCH(bool, less);

    // Both outputs start opposite to the expected values, so a call that leaves one unset fails.
    bool isEqual = !equal;
    bool isLess = !less;
    CompareDigitRuns(a, b, position, isEqual, isLess);
    QCOMPARE(position, endPosition);
    QCOMPARE(isEqual, equal);
    QCOMPARE(isLess, less);
}

void TestStringHelpers::naturalSortOrdersNames()
{
    // Includes pairs that NaturalLessThan ties, such as "a1" and "a01" or "abc" and "abcd". An
    // order that left them open would let the shuffle show in the result.
    const QStringList expected = {"5",   "",     "A",      "a",       "a1",    "a01",
                                  "a2",  "a10",  "abc",    "abcd",    "B",     "b",
                                  "bus[2]", "bus[10..0]", "bus[10]", "bus_1", "x1",  "x_1"};
    QRandomGenerator random(42);
    for (int round = 0; round < 20; ++round) {
        QStringList names = expected;
        std::shuffle(names.begin(), names.end(), random);
        NaturalSort(names);
        QCOMPARE(names, expected);
    }
}

void TestStringHelpers::naturalSortIsAStrictWeakOrdering_data()
{
    QTest::addColumn<QStringList>("names");

    // The random rows draw from this one generator in turn, so changing a set's size or alphabet
    // changes the sets after it too.
    QRandomGenerator random(2026);
    auto randomNames = [](const std::function<QString()> &make) {
        QStringList names;
        for (int i = 0; i < 5000; ++i)
            names << make();
        return names;
    };
    QTest::newRow("net names") << randomNames([&] { return NetName(random); });
    QTest::newRow("digit soup") << randomNames([&] {
        return RandomText(random, "0123456789x_", 8);
    });
    // Up to 24 characters, mostly digits: runs of more than ten digits are common enough to pass
    // 2^32 and wrap.
    QTest::newRow("long digit runs") << randomNames([&] {
        return RandomText(random, "00123456789999a", 24);
    });
    // The euro sign and code 0 share an order value, so many of these names differ only in ways
    // NaturalLessThan cannot see.
    QTest::newRow("characters of one order value") << randomNames([&] {
        return RandomText(random, QString::fromUtf8("\u20ac\u00e41aA") + QChar(0), 5);
    });

    // Every name of 0, 1 and x up to five characters: NaturalLessThan runs in circles here
    // ("1" < "10" < "0x11" < "1").
    QStringList all = {""};
    // Each pass appends every character to the names of the previous length, which lie from `from`
    // up to `to`. `to` is fixed before the list grows. In all 1 + 3 + 9 + 27 + 81 + 243 = 364
    // names.
    for (int from = 0, length = 1; length <= 5; ++length) {
        const int to = all.size();
        for (int i = from; i < to; ++i) {
            for (const char c : {'0', '1', 'x'})
                all << all.at(i) + QLatin1Char(c);
        }
        from = to;
    }
    QTest::newRow("all short names of 0, 1 and x") << all;
}

void TestStringHelpers::naturalSortIsAStrictWeakOrdering()
{
    QFETCH(QStringList, names);
    const int count = names.size();

    // Checked sort: indices between guard entries, so that a comparator that lets std::sort run
    // past either end of the range shows up as an index outside the names.
    const int guard = 64;
    // The value -1 marks a guard entry. With 5000 names the vector has 5128 entries and the names'
    // indices lie at 64 to 5063.
    std::vector<int> ring(size_t(count + 2 * guard), -1);
    for (int i = 0; i < count; ++i)
        ring[size_t(guard + i)] = i;
    int outOfRange = 0;
    std::sort(ring.begin() + guard, ring.begin() + guard + count, [&](int x, int y) {
        // std::sort does not check its bounds and can run past the range if the comparator is
        // inconsistent. Answering false for a guard entry stops such a scan and keeps names.at()
        // from getting a bad index.
        if (x < 0 || x >= count || y < 0 || y >= count) {
            ++outOfRange;
            return false;
        }
        return NaturalSortLessThan(names.at(x), names.at(y));
    });
    QCOMPARE(outOfRange, 0);

    QStringList sorted;
    for (int i = 0; i < count; ++i)
        sorted << names.at(ring[size_t(guard + i)]);
    // Both lists go through the plain QString order and must then match, which shows that the sort
    // lost no name and doubled none.
    QStringList before = names;
    QStringList after = sorted;
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    QCOMPARE(after, before);

    // With ties broken down to code units the order is total: every earlier name is less than
    // every later one, unless the two are the same name. Checked on every pair of a sample.
    QRandomGenerator random(7);
    std::vector<int> sample;
    for (int i = 0; i < count; ++i) {
        // Sets of up to 1500 names are taken whole. From 5000 about 1500 are kept, which means
        // some 1.1 million pairs instead of 12.5 million. The indices stay in rising order, so
        // sample[i] always lies before sample[j] in the sorted list.
        if (count <= 1500 || random.bounded(count) < 1500)
            sample.push_back(i);
    }
    for (size_t i = 0; i < sample.size(); ++i) {
        for (size_t j = i + 1; j < sample.size(); ++j) {
            const QString &a = sorted.at(sample[i]);
            const QString &b = sorted.at(sample[j]);
            // The later name must not be less than the earlier one, and the earlier must be less
            // exactly when the two differ. Generated sets may hold the same name twice.
            if (NaturalSortLessThan(b, a) || NaturalSortLessThan(a, b) != (a != b))
                QFAIL(qPrintable("out of order: \"" + a + "\" / \"" + b + "\""));
        }
    }
}

void TestStringHelpers::busNameWidth_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");

    // First index minus last plus one: 7 - 0 + 1 = 8.
    QTest::newRow("range") << "data[7..0]" << 8;
    QTest::newRow("one index") << "data[3]" << 1;
    QTest::newRow("plain name") << "data" << 1;
    QTest::newRow("empty brackets") << "data[]" << 1;
    // The same sum gives 0 - 7 + 1 = -6. It is returned as it is, so a caller has to expect widths
    // below 1.
    QTest::newRow("rising range") << "data[0..7]" << -6;
    // A bracket with more than two parts gives 0, unlike a name without a usable bracket, which
    // counts as one bit.
    QTest::newRow("three parts") << "data[1..2..3]" << 0;
    QTest::newRow("last bracket pair counts") << "a[1][3..0]" << 4;
    QTest::newRow("non-numbers read as 0") << "x[a..b]" << 1;
    // A minus sign belongs to the number: -1 - (-4) + 1 = 4.
    QTest::newRow("negative indices") << "x[-1..-4]" << 4;
    QTest::newRow("no opening bracket") << "x]" << 1;
    QTest::newRow("not at the end") << "x[3..0]y" << 1;
    QTest::newRow("empty name") << "" << 1;
    // 2147483647 + 2147483648 + 1 is 2^32, which does not fit an int; its low 32 bits are 0, the
    // width expected here.
    QTest::newRow("width beyond int") << "x[2147483647..-2147483648]" << 0;
}

void TestStringHelpers::busNameWidth()
{
    QFETCH(QString, name);
    QFETCH(int, width);

    QCOMPARE(BusNameWidth(name), width);
}

void TestStringHelpers::splitBusName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("indices");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<bool>("result");

    // Indices come out from lowest to highest although the name states the highest first.
    QTest::newRow("range") << "data[7..0]"
                           << QStringList{"0", "1", "2", "3", "4", "5", "6", "7"} << "data" << true;
    QTest::newRow("one index") << "data[3]" << QStringList{"3"} << "data" << false;
    // No indices, yet the base name is still written, unlike in the two rows that follow.
    QTest::newRow("rising range") << "data[0..7]" << QStringList() << "data" << false;
    // "kept" is what the test puts into the base name before the call, so it means that the call
    // left it alone.
    QTest::newRow("plain name keeps the base") << "data" << QStringList() << "kept" << false;
    QTest::newRow("empty brackets keep the base") << "data[]" << QStringList() << "kept" << false;
    QTest::newRow("last bracket pair") << "a[1][3..0]" << QStringList{"0", "1", "2", "3"}
                                       << "a[1]" << true;
    QTest::newRow("three parts") << "x[1..2..3]" << QStringList() << "x" << false;
    // A single index is handed back as text and need not be a number.
    QTest::newRow("index as it stands") << "x[abc]" << QStringList{"abc"} << "x" << false;
    QTest::newRow("negative indices") << "x[-1..-3]" << QStringList{"-3", "-2", "-1"} << "x"
                                      << true;
    QTest::newRow("no base") << "[1..0]" << QStringList{"0", "1"} << "" << true;
    // True is expected only for more than one bit: this range is valid and gives its index, but
    // the result is false.
    QTest::newRow("one-bit range") << "b[5..5]" << QStringList{"5"} << "b" << false;
    QStringList widest;
    // 65536 indices are the most a range may give. One more, in the next row, yields an empty list
    // and leaves the base name alone.
    for (int i = 0; i < 65536; ++i)
        widest << QString::number(i);
    QTest::newRow("widest bus") << "w[65535..0]" << widest << "w" << true;
    QTest::newRow("one index too wide") << "w[65536..0]" << QStringList() << "kept" << false;
    QTest::newRow("int range") << "a[2147483647..0]" << QStringList() << "kept" << false;
    // The count would be 2^32, which is 0 in 32 bits, so the limit has to hold for a count that
    // does not fit an int.
    QTest::newRow("range of 2^32") << "a[2147483647..-2147483648]" << QStringList() << "kept"
                                   << false;
}

void TestStringHelpers::splitBusName()
{
    QFETCH(QString, name);
    QFETCH(QStringList, indices);
    QFETCH(QString, baseName);
    QFETCH(bool, result);

    // Old content in both outputs tells clearing from leaving alone: "stale" has to disappear in
    // every row, while "kept" may remain.
    QStringList gotIndices = {"stale"};
    QString gotBase = QStringLiteral("kept");
    QCOMPARE(SplitBusName(name, gotIndices, gotBase), result);
    QCOMPARE(gotIndices, indices);
    QCOMPARE(gotBase, baseName);
}

// Runs with a QCoreApplication only, as these tests use no widgets and need no display.
QTEST_GUILESS_MAIN(TestStringHelpers)
#include "tst_StringHelpers.moc"
