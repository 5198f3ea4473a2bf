#include "sigdb/encode/BlockEncoder.h"
#include "sigdb/encode/EncSignalValueBase.h"
#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/encode/FoldLevel.h"
#include "sigdb/encode/SignalList.h"

#include <QtTest>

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

QTEST_GUILESS_MAIN(TestFoldLevel)
#include "tst_FoldLevel.moc"
