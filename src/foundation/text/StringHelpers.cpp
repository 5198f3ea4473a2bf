/*
 * Orders names the way people read them and takes bus suffixes such as data[7..0] apart. The order
 * rests on one shared table that maps a character code to its rank, with ranks 0 to 9 reserved for
 * the digits, so the same lookup both ranks a character and recognises a digit. Two comparisons
 * use it: one walks both names with a single index, the other gives each name its own index and
 * skips whole digit runs, which is what sorting relies on. The bus functions share one suffix
 * finder and one range parser, so width and index list agree on what counts as a suffix.
 */
#include "foundation/text/StringHelpers.h"

#include <algorithm>
#include <array>
#include <limits>

const QString BusIndexOpen = QStringLiteral("[");
const QString BusIndexClose = QStringLiteral("]");
const QString BusRangeSeparator = QStringLiteral("..");

namespace {

using OrderTable = std::array<uchar, 256>;

const OrderTable &NaturalOrderTable()
{
    // Built once, on first use, by whichever thread gets here first.
    static const OrderTable table = [] {
        // The mapping is one-to-one: digits take 0 to 9, codes below '0' move up to 10 to 57, ':'
        // to '@' stay at 58 to 64, letters fill 65 to 116 in pairs (A 65, a 66, B 67), and '[' to
        // '`' follow at 117 to 122. A changed offset must keep the ranges apart, or different
        // characters would tie.
        OrderTable t{};
        for (int c = 0; c < 256; ++c) {
            if (c >= '0' && c <= '9')
                t[c] = uchar(c - '0');
            else if (c < '0')
                t[c] = uchar(c + 10);
            else if (c >= 'A' && c <= 'Z')
                t[c] = uchar(65 + 2 * (c - 'A'));
            else if (c >= 'a' && c <= 'z')
                t[c] = uchar(66 + 2 * (c - 'a'));
            else if (c >= '[' && c <= '`')
                t[c] = uchar(c + 26);
            else // ':' to '@', and '{' upward
                t[c] = uchar(c);
        }
        return t;
    }();
    return table;
}

// A position at or beyond the end reads as code 0.
ushort CodeAt(const QString &s, int i)
{
    return i < s.size() ? s.at(i).unicode() : ushort(0);
}

// Characters above U+00FF take the order value of code 0.
uchar OrderOf(ushort code, const OrderTable &table)
{
    return table[code > 0xFF ? 0 : code];
}

bool IsDigit(ushort code, const OrderTable &table)
{
    return OrderOf(code, table) <= 9;
}

// The end of the digit run of s that starts at i.
int DigitRunEnd(const QString &s, int i, const OrderTable &table)
{
    while (i < s.size() && IsDigit(s.at(i).unicode(), table))
        ++i;
    return i;
}

// Compares the whole digit runs [ai, aEnd) and [bi, bEnd) by exact value: -1, 0 or 1.
int CompareRunValues(const QString &a, int ai, int aEnd, const QString &b, int bi, int bEnd)
{
    // Leading zeros go, but the last digit stays, so "000" still compares as 0. Without zeros the
    // longer run is the larger number, and equal lengths are decided by the first differing digit:
    // "007" against "12" becomes one digit against two, so -1. Nothing is converted to a number,
    // so a run of any length cannot overflow.
    while (ai < aEnd - 1 && a.at(ai) == QLatin1Char('0'))
        ++ai;
    while (bi < bEnd - 1 && b.at(bi) == QLatin1Char('0'))
        ++bi;
    if (aEnd - ai != bEnd - bi)
        return aEnd - ai < bEnd - bi ? -1 : 1;
    for (; ai < aEnd; ++ai, ++bi) {
        if (a.at(ai) != b.at(bi))
            return a.at(ai) < b.at(bi) ? -1 : 1;
    }
    return 0;
}

// Natural comparison of whole tokens: -1, 0 or 1. A digit run sorts before any other character,
// two runs compare by value, other characters by their order value. An empty name reads as one
// code 0, as NaturalLessThan reads it.
int NaturalTokenCompare(const QString &aName, const QString &bName, const OrderTable &table)
{
    static const QString codeZero(1, QChar(0));
    const QString &a = aName.isEmpty() ? codeZero : aName;
    const QString &b = bName.isEmpty() ? codeZero : bName;
    int i = 0;
    int j = 0;
    while (i < a.size() && j < b.size()) {
        const ushort ca = a.at(i).unicode();
        const ushort cb = b.at(j).unicode();
        if (IsDigit(ca, table) && IsDigit(cb, table)) {
            const int aEnd = DigitRunEnd(a, i, table);
            const int bEnd = DigitRunEnd(b, j, table);
            const int c = CompareRunValues(a, i, aEnd, b, j, bEnd);
            if (c != 0)
                return c;
            // Each index jumps past its own run, so the names stay aligned after runs of different
            // length: "a01b" and "a1b" both go on at the "b".
            i = aEnd;
            j = bEnd;
            continue;
        }
        const uchar oa = OrderOf(ca, table);
        const uchar ob = OrderOf(cb, table);
        if (oa != ob)
            return oa < ob ? -1 : 1;
        ++i;
        ++j;
    }
    // Everything shared was equal, so the name with characters left is the greater one: "a" comes
    // before "a1".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

bool ParseRange(const QString &inner, qint64 &first, qint64 &second)
{
    const QStringList parts = inner.split(BusRangeSeparator, Qt::KeepEmptyParts);
    if (parts.size() != 2)
        return false;
    // toInt gives 0 for text that is no number or does not fit an int. The 64-bit results let
    // callers subtract two extreme ints without overflow.
    first = parts.at(0).toInt();
    second = parts.at(1).toInt();
    return true;
}

// The text between the last "[" and a final "]", or false when the name has no bus suffix.
bool BusSuffix(const QString &name, int &open, QString &inner)
{
    if (!name.endsWith(BusIndexClose))
        return false;
    // The last "[" counts, so "m[3][7..0]" yields the inner text "7..0" and leaves "m[3]" in
    // front. Empty brackets are no suffix.
    open = name.lastIndexOf(BusIndexOpen);
    const int close = name.size() - 1;
    if (open < 0 || close == open + 1)
        return false;
    inner = name.mid(open + 1, close - open - 1);
    return true;
}

} // namespace

void InitNaturalCompare()
{
    NaturalOrderTable();
}

void CompareDigitRuns(const QString &a, const QString &b, int &position, bool &equal, bool &less)
{
    const OrderTable &table = NaturalOrderTable();
    quint32 na = 0;
    quint32 nb = 0;
    int k = position;
    for (;;) {
        const bool aDigit = k < a.size() && IsDigit(a.at(k).unicode(), table);
        const bool bDigit = k < b.size() && IsDigit(b.at(k).unicode(), table);
        if (!aDigit && !bDigit)
            break;
        // With "a12" and "a3" from position 1, the first step gives 1 and 3, the second 12 and
        // still 3, and position ends at 3, which is past the end of the shorter name.
        if (aDigit)
            na = na * 10u + OrderOf(a.at(k).unicode(), table);
        if (bDigit)
            nb = nb * 10u + OrderOf(b.at(k).unicode(), table);
        ++k;
    }
    equal = na == nb;
    less = na < nb;
    position = k;
}

bool NaturalLessThan(const QString &a, const QString &b)
{
    const OrderTable &table = NaturalOrderTable();
    const int n = qMin(a.size(), b.size());
    int i = 0;
    for (;;) {
        if (IsDigit(CodeAt(a, i), table) && IsDigit(CodeAt(b, i), table)) {
            bool equal = false;
            bool less = false;
            CompareDigitRuns(a, b, i, equal, less);
            if (!equal)
                return less;
            // The run just read may have carried the index past the shorter name; equal so far
            // then means not less.
            if (i >= n)
                return false;
        }
        const ushort ca = CodeAt(a, i);
        const ushort cb = CodeAt(b, i);
        // Different characters above U+00FF share one rank, so for two of them the answer is false
        // both ways round.
        if (ca != cb)
            return OrderOf(ca, table) < OrderOf(cb, table);
        if (i + 1 >= n)
            return false;
        ++i;
    }
}

bool NaturalSortLessThan(const QString &a, const QString &b)
{
    const int c = NaturalTokenCompare(a, b, NaturalOrderTable());
    if (c != 0)
        return c < 0;
    // Names that differ can still tie, such as "a01" and "a1"; the shorter goes first, so only
    // identical names count as equivalent.
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

void NaturalSort(QStringList &names)
{
    std::sort(names.begin(), names.end(), NaturalSortLessThan);
}

int BusNameWidth(const QString &name)
{
    int open = 0;
    QString inner;
    if (!BusSuffix(name, open, inner))
        return 1;
    if (!inner.contains(BusRangeSeparator))
        return 1;
    qint64 first = 0;
    qint64 second = 0;
    if (!ParseRange(inner, first, second))
        return 0;
    // [7..0] gives 8. The ends are not swapped, so [0..7] gives -6.
    const qint64 width = first - second + 1;
    if (width < std::numeric_limits<int>::min() || width > std::numeric_limits<int>::max())
        return 0;
    return int(width);
}

bool SplitBusName(const QString &name, QStringList &indices, QString &baseName)
{
    indices.clear();
    int open = 0;
    QString inner;
    if (!BusSuffix(name, open, inner))
        return false;
    if (!inner.contains(BusRangeSeparator)) {
        indices << inner;
    } else {
        qint64 first = 0;
        qint64 second = 0;
        // A range that does not parse or runs upwards adds no index, yet the base name is still
        // cut off below.
        if (ParseRange(inner, first, second) && first >= second) {
            const qint64 count = first - second + 1;
            // 65535..0 has 65536 indices and passes; 65536..0 has one too many and returns before
            // the base name is touched.
            if (count > MaxBusIndices)
                return false; // not a bus range: the name stays whole
            indices.reserve(int(count));
            for (qint64 index = second; index <= first; ++index)
                indices << QString::number(index);
        }
    }
    baseName = name.left(open);
    // A single index, as in d[5] or d[3..3], returns false although both outputs are filled.
    return indices.size() > 1;
}
