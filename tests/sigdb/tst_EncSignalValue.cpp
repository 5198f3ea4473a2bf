/*
 * Checks the views that fold signal values and the encoders that turn them into stored bytes. A
 * view is bound with SetEntry to a buffer held by the caller, one time word followed by planes,
 * and works on that memory in place. A fold begins with InitFromRaw or InitFromFolded and then
 * takes later input, in order, through the Accumulate calls. A raw entry has one plane, a folded
 * bit three (first, last, change) and a folded bus four (first, last, minimum, maximum).
 */
#include "sigdb/encode/EncSignalValueFoldedBit.h"
#include "sigdb/encode/EncSignalValueFoldedBus.h"
#include "sigdb/encode/EncSignalValueRaw.h"
#include "sigdb/encode/EncodeFoldedBit.h"
#include "sigdb/encode/EncodeFoldedBus.h"
#include "sigdb/encode/EncodeRaw.h"

#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Entry storage for a view: the time word, then `planes` planes of `planeSize` bytes.
struct Entry
{
    // The 8 is the size of the time word. Zero filling means sample 0, not present, and every
    // plane 0 until a view writes to it.
    Entry(int planeSize, int planes) : bytes(size_t(8 + planeSize * planes), 0) {}
    std::vector<quint8> bytes;
    // Views keep working on this memory, so the entry must outlive them and its vector must not be
    // resized.
    quint8 *data() { return bytes.data(); }
};

// A raw entry holding `value` (little-endian in planeSize bytes) at `sample`, present.
struct RawValue
{
    // The view is bound to this object's own storage, so use the object where it was built rather
    // than copying it. The shift works on a quint32, which limits planeSize to 4.
    RawValue(int planeSize, quint32 value, quint64 sample = 0) : entry(planeSize, 1), view(planeSize)
    {
        view.SetEntry(entry.data());
        view.SetTimeWord(sample | EncSignalValueBase::kPresentFlag);
        for (int i = 0; i < planeSize; ++i)
            view.Plane(0)[i] = quint8(value >> (8 * i));
    }
    Entry entry;
    EncSignalValueRaw view;
};

// Puts a plane back together low byte first, the reverse of what RawValue writes. It holds four
// bytes at most; wider planes have to be compared as byte vectors.
quint32 planeValue(const EncSignalValueBase &v, int plane)
{
    quint32 value = 0;
    for (int i = 0; i < v.PlaneSize(); ++i)
        value |= quint32(v.Plane(plane)[i]) << (8 * i);
    return value;
}

// Returns just the bytes the encoder reports as written. The buffer has a fixed 64 bytes, so an
// entry whose encoded form is longer must not be passed here.
QByteArray encoded(const EncodeSignalValue &encoder, const EncSignalValueBase &view)
{
    quint8 out[64] = {};
    const int n = encoder.Encode(view, out);
    return QByteArray(reinterpret_cast<const char *>(out), n);
}

} // namespace

class tst_EncSignalValue : public QObject
{
    Q_OBJECT

private slots:
    void foldedBitFromRaw_data();
    void foldedBitFromRaw();
    void foldedBitFromFolded_data();
    void foldedBitFromFolded();
    void foldedBusFromRaw_data();
    void foldedBusFromRaw();
    void foldedBusFromFolded();
    void foldedBusMinimumAndMaximumAtEveryWidth_data();
    void foldedBusMinimumAndMaximumAtEveryWidth();
    void foldedEqualsRaw_data();
    void foldedEqualsRaw();
    void timeWordKeepsUpperBitsAndCopiesPresent();
    void rawAssignSetsPresent();
    void rawEncodeWritesPlane();
};

void tst_EncSignalValue::foldedBitFromRaw_data()
{
    QTest::addColumn<QList<int>>("inputs");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("change");
    QTest::addColumn<QByteArray>("stored");
    // The stored byte has first in bit 0, last in bit 1 and change in bit 2: first 0, last 1 with
    // a change is 110 in binary, 06. The row "1 0 1" gives 07, as the change stays recorded
    // although the value returned to where it began.
    QTest::newRow("0 0 1") << QList<int>{0, 0, 1} << 0 << 1 << true << QByteArray("\x06", 1);
    QTest::newRow("1 1") << QList<int>{1, 1} << 1 << 1 << false << QByteArray("\x03", 1);
    QTest::newRow("1 0 1") << QList<int>{1, 0, 1} << 1 << 1 << true << QByteArray("\x07", 1);
    QTest::newRow("0") << QList<int>{0} << 0 << 0 << false << QByteArray("\x00", 1);
}

void tst_EncSignalValue::foldedBitFromRaw()
{
    QFETCH(QList<int>, inputs);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, change);
    QFETCH(QByteArray, stored);

    Entry storage(1, 3);
    EncSignalValueFoldedBit folded(1);
    folded.SetEntry(storage.data());
    RawValue in0(1, quint32(inputs[0]), 40);
    // InitFromRaw sets first and last from the same input and takes over its sample and present
    // flag, so it has to come before any AccumulateRaw.
    folded.InitFromRaw(in0.view);
    QCOMPARE(folded.GetSample(), quint64(40));
    QVERIFY(folded.IsPresent());
    for (int i = 1; i < inputs.size(); ++i) {
        RawValue in(1, quint32(inputs[i]), 40 + i);
        folded.AccumulateRaw(in.view);
    }
    QCOMPARE(int(planeValue(folded, 0)), first);
    QCOMPARE(int(planeValue(folded, 1)), last);
    QCOMPARE(folded.HasChange(), change);
    QCOMPARE(folded.GetSample(), quint64(40)); // accumulating keeps the first input's sample
    QCOMPARE(encoded(EncodeFoldedBit(), folded), stored);
}

void tst_EncSignalValue::foldedBitFromFolded_data()
{
    // Target folded bit (first, last, change) accumulates other (first, last, change).
    QTest::addColumn<QList<int>>("target");
    QTest::addColumn<QList<int>>("other");
    QTest::addColumn<QList<int>>("result");
    QTest::newRow("continues without change") << QList<int>{0, 1, 1} << QList<int>{1, 1, 0}
                                              << QList<int>{0, 1, 1};
    // Joining two ranges sets change if either one had it or if the value differs across the seam.
    // The "other starts different" row has no change inside either range, yet 1 followed by 0
    // gives one.
    QTest::newRow("steady then steady") << QList<int>{1, 1, 0} << QList<int>{1, 1, 0}
                                        << QList<int>{1, 1, 0};
    QTest::newRow("other starts different") << QList<int>{1, 1, 0} << QList<int>{0, 0, 0}
                                            << QList<int>{1, 0, 1};
    QTest::newRow("other carries a change") << QList<int>{1, 1, 0} << QList<int>{1, 1, 1}
                                            << QList<int>{1, 1, 1};
}

void tst_EncSignalValue::foldedBitFromFolded()
{
    QFETCH(QList<int>, target);
    QFETCH(QList<int>, other);
    QFETCH(QList<int>, result);
    Entry a(1, 3), b(1, 3), c(1, 3);
    EncSignalValueFoldedBit source(1), acc(1);
    source.SetEntry(b.data());
    for (int p = 0; p < 3; ++p)
        source.Plane(p)[0] = quint8(target[p]);
    source.SetTimeWord(12 | EncSignalValueBase::kPresentFlag);
    acc.SetEntry(a.data());
    acc.InitFromFolded(source);
    QCOMPARE(acc.GetSample(), quint64(12));
    // Right after InitFromFolded the two entries must match; the accumulation below makes them
    // differ.
    QVERIFY(acc.EqualsFolded(source));

    EncSignalValueFoldedBit next(1);
    // The time word of this entry stays zero, so the planes must be folded without regard to its
    // sample or present flag.
    next.SetEntry(c.data());
    for (int p = 0; p < 3; ++p)
        next.Plane(p)[0] = quint8(other[p]);
    acc.AccumulateFolded(next);
    for (int p = 0; p < 3; ++p)
        QCOMPARE(int(acc.Plane(p)[0]), result[p]);
}

void tst_EncSignalValue::foldedBusFromRaw_data()
{
    QTest::addColumn<QList<quint32>>("inputs");
    QTest::addColumn<QList<quint32>>("planes"); // first, last, minimum, maximum
    QTest::addColumn<bool>("change");
    QTest::newRow("0x0102 0x00FF 0x0200")
        << QList<quint32>{0x0102, 0x00FF, 0x0200} << QList<quint32>{0x0102, 0x0200, 0x00FF, 0x0200}
        << true;
    QTest::newRow("one value") << QList<quint32>{0x0102} << QList<quint32>{0x0102, 0x0102, 0x0102, 0x0102}
                               << false;
    // The high byte decides before the low byte: 0x01FF < 0x0200 even though FF > 00.
    QTest::newRow("high byte first") << QList<quint32>{0x0200, 0x01FF, 0x0200}
                                     << QList<quint32>{0x0200, 0x0200, 0x01FF, 0x0200} << true;
    // First and last are both 5, yet the value changed, so comparing those two cannot answer
    // HasChange; minimum 5 against maximum 9 shows it.
    QTest::newRow("back to start") << QList<quint32>{5, 9, 5} << QList<quint32>{5, 5, 5, 9} << true;
}

void tst_EncSignalValue::foldedBusFromRaw()
{
    QFETCH(QList<quint32>, inputs);
    QFETCH(QList<quint32>, planes);
    QFETCH(bool, change);
    Entry storage(2, 4);
    EncSignalValueFoldedBus folded(2);
    folded.SetEntry(storage.data());
    RawValue in0(2, inputs[0], 3);
    folded.InitFromRaw(in0.view);
    for (int i = 1; i < inputs.size(); ++i) {
        RawValue in(2, inputs[i]);
        folded.AccumulateRaw(in.view);
    }
    for (int p = 0; p < 4; ++p)
        QCOMPARE(planeValue(folded, p), planes[p]);
    QCOMPARE(folded.HasChange(), change);

    QByteArray stored;
    // The stored form is the four planes in order, each low byte first. The first row gives 02 01,
    // 00 02, FF 00, 00 02.
    for (quint32 v : planes)
        stored.append(char(v & 0xFF)).append(char(v >> 8));
    QCOMPARE(encoded(EncodeFoldedBus(), folded), stored);
}

void tst_EncSignalValue::foldedBusFromFolded()
{
    Entry a(2, 4), b(2, 4);
    EncSignalValueFoldedBus acc(2), other(2);
    acc.SetEntry(a.data());
    other.SetEntry(b.data());
    // Chosen so that each side supplies one extreme: the minimum 0100 comes from acc and the
    // maximum 0400 from other. Last must be other's last value, 0250, which is neither of its
    // extremes in the joined range.
    RawValue first(2, 0x0300), second(2, 0x0100), third(2, 0x0400), fourth(2, 0x0250);
    acc.InitFromRaw(first.view);
    acc.AccumulateRaw(second.view); // 0300 .. 0100: min 0100, max 0300
    other.InitFromRaw(third.view);
    other.AccumulateRaw(fourth.view); // 0400 .. 0250: min 0250, max 0400
    acc.AccumulateFolded(other);
    QCOMPARE(planeValue(acc, 0), 0x0300u);
    QCOMPARE(planeValue(acc, 1), 0x0250u);
    QCOMPARE(planeValue(acc, 2), 0x0100u);
    QCOMPARE(planeValue(acc, 3), 0x0400u);
}

void tst_EncSignalValue::foldedBusMinimumAndMaximumAtEveryWidth_data()
{
    QTest::addColumn<int>("planeSize");
    // Widths below, at and above eight bytes, and twice eight, because a comparison that takes
    // several bytes at a time would treat these differently.
    for (int size : {1, 2, 3, 5, 7, 8, 9, 16})
        QTest::newRow(qPrintable(QStringLiteral("%1 bytes").arg(size))) << size;
}

// Values that differ in their top byte, in their bottom byte only, or not at all, folded from raw
// entries and from folded ones: first, last, minimum and maximum as the values compare when read
// as unsigned numbers, most significant byte (the last) first.
void tst_EncSignalValue::foldedBusMinimumAndMaximumAtEveryWidth()
{
    QFETCH(int, planeSize);
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    quint32 seed = 77;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after very few steps (the lowest simply
        // alternates), so the upper half is returned.
        return seed >> 16;
    };
    std::vector<std::vector<quint8>> values;
    // Carried over from round to round, so neighbouring values mostly share their bytes and a
    // comparison has to reach the one that differs. Starting at 0x80 sets the top bit, where a
    // signed comparison would order wrongly.
    std::vector<quint8> value(size_t(planeSize), 0x80);
    for (int i = 0; i < 200; ++i) {
        switch (next() % 4) {
        case 0: value.back() = quint8(next()); break;
        case 1: value.front() = quint8(next()); break;
        // Keeps the previous value, so that equal neighbours are folded too.
        case 2: break;
        default:
            for (quint8 &b : value)
                b = quint8(next() % 3 == 0 ? 0xFF : next());
        }
        values.push_back(value);
    }
    // Reading from the last byte down gives numeric order for vectors of equal length: FF 01
    // against 00 02 is decided by 01 < 02, that is 0x01FF < 0x0200.
    auto less = [](const std::vector<quint8> &a, const std::vector<quint8> &b) {
        return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
    };
    auto plane = [planeSize](const EncSignalValueBase &v, int p) {
        return std::vector<quint8>(v.Plane(p), v.Plane(p) + planeSize);
    };
    auto raw = [](Entry &storage, EncSignalValueRaw &view, const std::vector<quint8> &v) {
        view.SetEntry(storage.data());
        view.SetTimeWord(EncSignalValueBase::kPresentFlag);
        std::copy(v.begin(), v.end(), view.Plane(0));
    };

    // Two halves folded from raw entries, then the second folded into the first.
    Entry a(planeSize, 4), b(planeSize, 4), in(planeSize, 1);
    EncSignalValueFoldedBus first(planeSize), second(planeSize);
    EncSignalValueRaw input(planeSize);
    first.SetEntry(a.data());
    second.SetEntry(b.data());
    const size_t half = values.size() / 2;
    for (size_t i = 0; i < values.size(); ++i) {
        EncSignalValueFoldedBus &folded = i < half ? first : second;
        // The same input entry is overwritten for each value, so a fold must have copied the bytes
        // it still needs; keeping a pointer to the input would lose first, minimum and maximum.
        raw(in, input, values[i]);
        // With 200 values, index 0 opens the first fold and index 100 the second. Accumulating
        // into an entry not yet initialised would mix its zero bytes into the minimum.
        if (i == 0 || i == half)
            folded.InitFromRaw(input);
        else
            folded.AccumulateRaw(input);
        // The expected extremes are searched afresh over the values folded so far in this half,
        // with end one past value i, so an error shows at the step that causes it.
        const auto begin = values.begin() + qptrdiff(i < half ? 0 : half);
        const auto end = values.begin() + qptrdiff(i + 1);
        QCOMPARE(plane(folded, 1), values[i]);
        QCOMPARE(plane(folded, EncSignalValueFoldedBus::kMinimum), *std::min_element(begin, end, less));
        QCOMPARE(plane(folded, EncSignalValueFoldedBus::kMaximum), *std::max_element(begin, end, less));
    }
    // The order matters: first keeps its own first value and takes last from second, so folding
    // the other way round would swap the ends.
    first.AccumulateFolded(second);
    QCOMPARE(plane(first, 0), values.front());
    QCOMPARE(plane(first, 1), values.back());
    QCOMPARE(plane(first, EncSignalValueFoldedBus::kMinimum), *std::min_element(values.begin(), values.end(), less));
    QCOMPARE(plane(first, EncSignalValueFoldedBus::kMaximum), *std::max_element(values.begin(), values.end(), less));
}

void tst_EncSignalValue::foldedEqualsRaw_data()
{
    QTest::addColumn<quint32>("first");
    QTest::addColumn<quint32>("last");
    QTest::addColumn<quint32>("raw");
    QTest::addColumn<bool>("equal");
    // A raw value matches only if it is both first and last of the fold; agreement at one end is
    // not enough.
    QTest::newRow("both hold it") << 0x1234u << 0x1234u << 0x1234u << true;
    QTest::newRow("only first") << 0x1234u << 0x1000u << 0x1234u << false;
    QTest::newRow("only last") << 0x1000u << 0x1234u << 0x1234u << false;
}

void tst_EncSignalValue::foldedEqualsRaw()
{
    QFETCH(quint32, first);
    QFETCH(quint32, last);
    QFETCH(quint32, raw);
    QFETCH(bool, equal);
    Entry storage(2, 4);
    EncSignalValueFoldedBus folded(2);
    folded.SetEntry(storage.data());
    RawValue a(2, first), b(2, last), r(2, raw);
    folded.InitFromRaw(a.view);
    folded.AccumulateRaw(b.view);
    QCOMPARE(folded.Equals(r.view), equal);
    // A raw view never takes a folded one for equal, and a base view never equals anything.
    EncSignalValueBase base(2);
    // Bound to the very bytes of the raw value, so the refusals below come from the kind of view
    // and not from differing content.
    base.SetEntry(r.entry.data());
    QVERIFY(!base.Equals(r.view));
    QVERIFY(!folded.Equals(base));
}

void tst_EncSignalValue::timeWordKeepsUpperBitsAndCopiesPresent()
{
    Entry a(1, 1), b(1, 1);
    EncSignalValueRaw target(1), source(1);
    target.SetEntry(a.data());
    source.SetEntry(b.data());
    const quint64 upper = Q_UINT64_C(0xFE) << 56; // bits 57-63 of the target
    target.SetTimeWord(upper | 77);
    // All 56 sample bits are set, the largest sample the time word can hold, with the present flag
    // just above them in bit 56.
    source.SetTimeWord(Q_UINT64_C(0xFE) << 56 | EncSignalValueBase::kPresentFlag | 0x00FFFFFFFFFFFFFFu);
    source.Plane(0)[0] = 0x5A;
    EncSignalValueBase plain(1);
    // Shares its entry with target, so what the base assignment writes can be read back through
    // target.
    plain.SetEntry(a.data());
    plain.AssignFrom(source); // time word only
    QCOMPARE(target.TimeWord(), upper | EncSignalValueBase::kPresentFlag | 0x00FFFFFFFFFFFFFFu);
    QCOMPARE(target.Plane(0)[0], quint8(0));
    QCOMPARE(target.GetSample(), quint64(0x00FFFFFFFFFFFFFFu));

    // The cleared flag travels with the time word, so the raw assignment has to set present after
    // copying that word; the other order would leave target not present.
    source.SetPresent(false);
    target.AssignFrom(source); // raw: time word, value, then present
    QVERIFY(target.IsPresent());
    QCOMPARE(target.Plane(0)[0], quint8(0x5A));
    QCOMPARE(target.TimeWord() & ~(EncSignalValueBase::kSampleMask | EncSignalValueBase::kPresentFlag),
             upper);
}

void tst_EncSignalValue::rawAssignSetsPresent()
{
    Entry a(3, 1);
    EncSignalValueRaw target(3);
    target.SetEntry(a.data());
    RawValue source(3, 0xABCDEF, 9);
    target.CopyValueFrom(source.view);
    QVERIFY(target.IsPresent());
    QCOMPARE(target.GetSample(), quint64(0)); // the value only, not the sample
    // The samples are 0 and 9, so Equals compares the values and leaves the sample out.
    QVERIFY(target.Equals(source.view));
    // The new view takes over the plane size but no entry: it needs SetEntry before its planes can
    // be used. The caller owns it.
    std::unique_ptr<EncSignalValueBase> empty(target.NewEmpty());
    QVERIFY(!empty->HasEntry());
    QCOMPARE(empty->PlaneSize(), 3);
}

void tst_EncSignalValue::rawEncodeWritesPlane()
{
    RawValue v(3, 0x0A0B0C);
    // Only the plane is written, without the time word, and in memory order: 0x0A0B0C comes out
    // low byte first.
    QCOMPARE(encoded(EncodeRaw(), v.view), QByteArray::fromHex("0C0B0A"));
}

QTEST_GUILESS_MAIN(tst_EncSignalValue)
#include "tst_EncSignalValue.moc"
