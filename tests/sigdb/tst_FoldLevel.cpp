#include "sigdb/encode/BlockEncoder.h"
#include "sigdb/encode/EncSignalValueBase.h"
#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/encode/FoldLevel.h"
#include "sigdb/encode/SignalList.h"

#include <QtTest>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Input = QPair<quint64, quint32>;  // sample, value

// The entries of the level's own list, the one being built included, as
// "sample:first/last/change" (bits) or "sample:first/last/min/max" (buses).
// The completed entries and the entry being built, in a copy that ends with an entry that is not
// present: the slot behind the entry being built holds whatever the storage held before.
std::vector<quint8> Held(const SignalList* list)
{
    const size_t size = size_t(list->ElementSize());
    const size_t count = size_t(list->Count()) + (SignalList::IsPresent(list->Current()) ? 1 : 0);
    std::vector<quint8> out((count + 1) * size, 0);
    if (count > 0)
        std::memcpy(out.data(), list->Entries().Start(), count * size);
    return out;
}

QStringList Folded(const SignalList* list)
{
    QStringList out;
    const int planes = list->GetKind() == SignalList::FoldedBit ? 3 : 4;
    const std::vector<quint8> held = Held(list);
    for (const quint8* e = held.data(); SignalList::IsPresent(e); e += list->ElementSize()) {
        QStringList parts;
        for (int p = 0; p < planes; ++p) {
            quint32 v = 0;
            std::memcpy(&v, e + 8 + p * list->PlaneSize(), size_t(list->PlaneSize()));
            parts << QString::number(v, 16);
        }
        out << QStringLiteral("%1:%2").arg(SignalList::Sample(e)).arg(parts.join('/'));
    }
    return out;
}

void Fill(SignalList* raw, const QList<Input>& inputs)
{
    raw->Rewind();
    for (const Input& in : inputs) {
        quint8* e = raw->Current();
        SignalList::SetSample(e, in.first);
        std::memcpy(e + 8, &in.second, size_t(raw->PlaneSize()));
        SignalList::SetPresent(e, true);
        raw->Append();
    }
}

// A folded bus entry of the model: planes little-endian, as the list holds them.
struct ModelEntry
{
    quint64 sample;
    std::vector<quint8> first, last, minimum, maximum;
};

// Unsigned order of two planes, the last byte the most significant.
bool Below(const std::vector<quint8>& a, const std::vector<quint8>& b)
{
    return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
}

// Folds inputs into windows of `window` samples as a level does: an input within the window of
// the entry being built joins it; an entry of one input without a change is not repeated by an
// input equal to it; any other input begins an entry.
struct FoldModel
{
    quint64 window;
    std::vector<ModelEntry> entries;  // the last one is being built
    int inputs = 0;

    void Add(const ModelEntry& in, bool raw)
    {
        if (entries.empty()) {
            entries.push_back(in);
            inputs = 1;
            return;
        }
        ModelEntry& a = entries.back();
        if (in.sample - a.sample < window) {
            a.last = in.last;
            if (Below(in.minimum, a.minimum))
                a.minimum = in.minimum;
            if (Below(a.maximum, in.maximum))
                a.maximum = in.maximum;
            ++inputs;
            return;
        }
        const bool equal = raw ? in.last == a.first && in.last == a.last
                               : in.first == a.first && in.last == a.last &&
                                     in.minimum == a.minimum && in.maximum == a.maximum;
        if (inputs == 1 && a.minimum == a.maximum && equal)
            return;
        entries.push_back(in);
        inputs = 1;
    }
};

QStringList Described(const std::vector<ModelEntry>& entries)
{
    QStringList out;
    auto hex = [](const std::vector<quint8>& plane) {
        return QByteArray(reinterpret_cast<const char*>(plane.data()), int(plane.size())).toHex();
    };
    for (const ModelEntry& e : entries) {
        out << QStringLiteral("%1:%2/%3/%4/%5")
                   .arg(e.sample)
                   .arg(QString::fromLatin1(hex(e.first)), QString::fromLatin1(hex(e.last)),
                        QString::fromLatin1(hex(e.minimum)), QString::fromLatin1(hex(e.maximum)));
    }
    return out;
}

// The entries a level's list holds (the one being built included) in the model's form.
std::vector<ModelEntry> HeldEntries(const SignalList* list)
{
    std::vector<ModelEntry> out;
    const std::vector<quint8> held = Held(list);
    const size_t size = size_t(list->PlaneSize());
    for (const quint8* e = held.data(); SignalList::IsPresent(e); e += list->ElementSize()) {
        auto plane = [&](int p) { return std::vector<quint8>(e + 8 + size_t(p) * size, e + 8 + size_t(p + 1) * size); };
        out.push_back(ModelEntry{SignalList::Sample(e), plane(0), plane(1), plane(2), plane(3)});
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(QList<Input>)

class TestFoldLevel : public QObject
{
    Q_OBJECT
private slots:
    void groupsInputsByWindow_data();
    void groupsInputsByWindow();
    void packedBlocksEncodeAsStored_data();
    void packedBlocksEncodeAsStored();
    void busFoldMatchesModel_data();
    void busFoldMatchesModel();
};

void TestFoldLevel::groupsInputsByWindow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("level");
    QTest::addColumn<QList<QList<Input>>>("batches");
    QTest::addColumn<QStringList>("expected");

    // An entry takes inputs below its start + 16: 0, 3 and 15 in one, 16 starts the next.
    QTest::newRow("bit, window of 16")
        << 1 << 1 << QList<QList<Input>>{{{0, 0}, {3, 1}, {15, 0}, {16, 1}}}
        << QStringList{"0:0/0/1", "16:1/1/0"};
    QTest::newRow("bit, rise within the window")
        << 1 << 1 << QList<QList<Input>>{{{0, 0}, {1, 1}, {40, 0}}}
        << QStringList{"0:0/1/1", "40:0/0/0"};
    QTest::newRow("bus keeps minimum and maximum")
        << 16 << 1 << QList<QList<Input>>{{{0, 0x0102}, {2, 0x00FF}, {5, 0x0200}, {16, 7}}}
        << QStringList{"0:102/200/ff/200", "16:7/7/7/7"};
    // The entry being built goes on with the next batch.
    QTest::newRow("batches continue one entry")
        << 16 << 1 << QList<QList<Input>>{{{0, 1}, {4, 2}}, {{9, 3}, {17, 4}}}
        << QStringList{"0:1/3/1/3", "17:4/4/4/4"};
    QTest::newRow("level 2 window of 256")
        << 8 << 2 << QList<QList<Input>>{{{0, 1}, {200, 2}, {300, 3}, {600, 4}}}
        << QStringList{"0:1/2/1/2", "300:3/3/3/3", "600:4/4/4/4"};
    // A constant entry is not repeated by an equal one, but an entry that changed within its
    // window and ended where it began is not equal to it.
    QTest::newRow("level 2, constant entry repeated")
        << 8 << 2 << QList<QList<Input>>{{{0, 5}}, {{300, 5}}}
        << QStringList{"0:5/5/5/5"};
    QTest::newRow("level 2, changed entry that ends where it began")
        << 8 << 2 << QList<QList<Input>>{{{0, 5}}, {{300, 5}, {301, 6}, {302, 5}}}
        << QStringList{"0:5/5/5/5", "300:5/5/5/6"};
}

void TestFoldLevel::groupsInputsByWindow()
{
    QFETCH(int, width);
    QFETCH(int, level);
    QFETCH(QList<QList<Input>>, batches);
    QFETCH(QStringList, expected);
    EncSignalDefinition definition;
    definition.SetId(1);
    definition.SetWidth(width);
    FoldLevel fold(&definition, level, nullptr, nullptr);
    // Level 1 folds raw values; higher levels fold the entries of the level below, here built by
    // a level-1 fold of raw values whose windows each hold one input.
    SignalList raw(&definition, SignalList::Raw);
    for (const QList<Input>& batch : batches) {
        Fill(&raw, batch);
        if (level == 1) {
            fold.FoldAndMaybeFlush(raw.Entries().Start());
        } else {
            FoldLevel below(&definition, 1, nullptr, nullptr);
            below.FoldAndMaybeFlush(raw.Entries().Start());
            const std::vector<quint8> entries = Held(below.GetList());
            fold.FoldAndMaybeFlush(entries.data());
        }
    }
    QCOMPARE(Folded(fold.GetList()), expected);
    QCOMPARE(fold.GetWindow(), quint64(1) << (4 * level));
}

void TestFoldLevel::packedBlocksEncodeAsStored_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("level");
    QTest::addColumn<QList<quint64>>("distances");
    // A level holds the block it builds packed and stores it when the block is written. The
    // distances between entries sit at the limits of the packed form's bytes; a block's entries
    // lie a window apart at least, the one below the window stands for any other.
    for (int width : {1, 12}) {
        for (int level : {1, 2, 13}) {
            const quint64 w = quint64(1) << (4 * level);
            QTest::addRow("width %d, level %d", width, level)
                << width << level
                << QList<quint64>{w, w + 1, w + 14, w + 15, w + 16, w + 127, w + 128, w + 2047,
                                  w + 2048, 3, w + (quint64(1) << 40), 0};
        }
        // Windows wider than any sample range.
        QTest::addRow("width %d, level 15", width)
            << width << 15 << QList<quint64>{1, 16, 3000, quint64(1) << 50};
    }
}

void TestFoldLevel::packedBlocksEncodeAsStored()
{
    QFETCH(int, width);
    QFETCH(int, level);
    QFETCH(QList<quint64>, distances);
    EncSignalDefinition definition;
    definition.SetId(1);
    definition.SetWidth(width);
    SignalList list(&definition, SignalList::FoldedKindFor(definition));
    list.Rewind();
    quint64 sample = 77;
    for (int i = 0; i <= distances.size(); ++i) {
        quint8* e = list.Current();
        SignalList::SetPresentSample(e, sample);
        for (int b = 0; b < list.ValueSize(); ++b)
            e[8 + b] = quint8(width == 1 ? (i >> (b % 3)) & 1 : 37 * i + b);
        list.Append();
        if (i < distances.size())
            sample += distances[i];
    }
    const quint8* first = list.Entries().Start();
    const quint8* end = list.Current();
    const quint64 window = level >= 15 ? ~quint64(0) : quint64(1) << (4 * level);
    BlockEncoder encoder(&definition, level);
    std::unique_ptr<EncSignalValueBase> view(list.NewView());
    std::vector<quint8> stored(size_t(list.Count()) * size_t(9 + encoder.EncodedValueSize()));
    const quint8* storedEnd = encoder.EncodeFoldedEntries(first, end, list.ElementSize(), 77,
                                                          view.get(), stored.data());
    stored.resize(size_t(storedEnd - stored.data()));
    // Packed in two calls, as a level packs a block over several settles.
    std::vector<quint8> packed(size_t(list.Count()) * size_t(encoder.MaxPackedSize()));
    quint64 previous = 77;
    const quint8* middle = first + 5 * list.ElementSize();
    quint8* out = encoder.PackFoldedEntries(first, middle, list.ElementSize(), window, &previous,
                                            view.get(), packed.data());
    out = encoder.PackFoldedEntries(middle, end, list.ElementSize(), window, &previous, view.get(),
                                    out);
    QCOMPARE(previous, sample);
    // Shorter, but where the windows are wider than any sample range (all distances whole).
    if (level < 14)
        QVERIFY(out - packed.data() < qptrdiff(stored.size()));
    encoder.EncodePacked(packed.data(), quint32(list.Count()), 77, window);
    QCOMPARE(std::vector<quint8>(encoder.Bytes(), encoder.Bytes() + encoder.Length()), stored);
}

void TestFoldLevel::busFoldMatchesModel_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("level");
    // Planes of one to nine bytes (nine: wider than a machine word), widths that leave the top
    // byte part-filled; levels 1 (raw inputs) and 2 (folded inputs).
    for (int width : {8, 12, 16, 24, 32, 40, 57, 64, 72}) {
        for (int level : {1, 2})
            QTest::addRow("width %d, level %d", width, level) << width << level;
    }
}

void TestFoldLevel::busFoldMatchesModel()
{
    QFETCH(int, width);
    QFETCH(int, level);
    EncSignalDefinition definition;
    definition.SetId(1);
    definition.SetWidth(width);
    const int size = (width + 7) / 8;
    // A few values, so that inputs repeat and runs of equal values meet the windows' ends; they
    // differ in their low and in their high bytes, so that the order of the bytes decides minimum
    // and maximum.
    quint64 seed = 0x9E3779B97F4A7C15ull * quint64(width * 3 + level);
    auto next = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return quint32(seed >> 33);
    };
    std::vector<std::vector<quint8>> values(5, std::vector<quint8>(size_t(size)));
    for (std::vector<quint8>& v : values) {
        for (quint8& b : v)
            b = quint8(next());
        if (width % 8)
            v.back() &= quint8((1u << (width % 8)) - 1);
    }
    values[1] = values[0];
    values[1].back() ^= 1;  // differs from values[0] in the most significant byte only
    values[2] = values[0];
    values[2].front() ^= 0x80;  // and in the least significant one

    FoldModel model1{16, {}, 0};
    FoldModel model2{256, {}, 0};
    FoldLevel fold1(&definition, 1, nullptr, nullptr);
    FoldLevel fold2(&definition, 2, nullptr, nullptr);
    SignalList raw(&definition, SignalList::Raw);
    quint64 sample = 0;
    size_t passedOn = 0;  // level-1 entries completed and folded into level 2
    for (int batch = 0; batch < 12; ++batch) {
        raw.Rewind();
        const int count = 1 + int(next() % 40);
        for (int i = 0; i < count; ++i) {
            // Gaps of one row, within a window, and past one or several windows.
            const quint32 kind = next() % 8;
            sample += kind < 4 ? 1 : kind < 6 ? 1 + next() % 15 : 10 + next() % 600;
            const std::vector<quint8>& v = values[next() % values.size()];
            quint8* e = raw.Current();
            SignalList::SetSample(e, sample);
            std::memcpy(e + 8, v.data(), v.size());
            SignalList::SetPresent(e, true);
            raw.Append();
            model1.Add(ModelEntry{sample, v, v, v, v}, true);
        }
        fold1.FoldAndMaybeFlush(raw.Entries().Start());
        QCOMPARE(Described(HeldEntries(fold1.GetList())), Described(model1.entries));
        // Level 2 takes the completed level-1 entries, a batch at a time.
        const std::vector<quint8> held = Held(fold1.GetList());
        const size_t completed = size_t(fold1.GetList()->Count());
        if (level == 2 && completed > passedOn) {
            std::vector<quint8> inputs(held.begin() + qptrdiff(passedOn) * fold1.GetList()->ElementSize(),
                                       held.begin() + qptrdiff(completed) * fold1.GetList()->ElementSize());
            inputs.resize(inputs.size() + size_t(fold1.GetList()->ElementSize()), 0);  // not present
            fold2.FoldAndMaybeFlush(inputs.data());
            for (size_t k = passedOn; k < completed; ++k)
                model2.Add(model1.entries[k], false);
            passedOn = completed;
            QCOMPARE(Described(HeldEntries(fold2.GetList())), Described(model2.entries));
        }
    }
    if (level == 2)
        QVERIFY(model2.entries.size() > 3);
    else
        QVERIFY(model1.entries.size() > 20);
}

QTEST_GUILESS_MAIN(TestFoldLevel)
#include "tst_FoldLevel.moc"
