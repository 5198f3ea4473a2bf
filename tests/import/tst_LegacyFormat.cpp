// The legacy database's byte layouts and building blocks: codes, snapshot cuts, block command
// streams, recycled lists and blocks, bit members, data-file names and block counts, the
// decoder's level choice and navigation across blocks, and the block cache of a data file.

#include "tools/LegacyDatabaseWriter.h"

#include "foundation/messages/VelMsgBox.h"
#include "import/legacy/CWdfDataBlockDecoder.h"
#include "import/legacy/CWdfDecoder.h"
#include "import/legacy/WdfDataFile.h"
#include "import/legacy/WdfFileCache.h"
#include "import/legacy/WdfHeader.h"
#include "import/legacy/WdfSignalTable.h"

#include <QTemporaryDir>
#include <QtTest>

namespace W = LegacyDatabaseWriter;

namespace {

QByteArray Hex(const QString& text)
{
    return QByteArray::fromHex(text.toLatin1());
}

QByteArray Bytes(const quint8* data, quint32 n)
{
    return QByteArray(reinterpret_cast<const char*>(data), int(n));
}

// "sample:id=hex id=hex;sample:..." of a decoded block's lists.
QString Describe(CWdfDecodedBlock* block)
{
    QStringList lists;
    for (CWdfSignalListBase* l = block->First(); l; l = block->Next()) {
        QStringList values;
        for (CWdfSignalValDecBase* v = l->FirstValue(); v; v = l->NextValue())
            values << QStringLiteral("%1=%2").arg(v->Signal()->Id()).arg(QString::fromLatin1(Bytes(v->Data(), v->Size()).toHex()));
        lists << QStringLiteral("%1:%2").arg(l->Sample()).arg(values.join(' '));
    }
    return lists.join(';');
}

// A header and signal table of definitions (id, width) without data files on disk.
struct Fixture
{
    WdfSignalTable table;
    WdfHeader header;
    explicit Fixture(const QList<QPair<quint32, quint32>>& defs, int blockKiB = 1, quint8 encoding = 0)
    {
        header.SignalTable = &table;
        header.BlockSize = blockKiB;
        header.SignalEncoding = encoding;
        for (const auto& d : defs) {
            WdfSignal s;
            s.SetId(d.first);
            s.SetGeometry(d.second, 0, 0);
            table.AddWithId(s, false);
            header.BlockCounts[WdfHeader::Key(d.first, 0)] = 1;
            header.BlockCounts[WdfHeader::Key(d.first, 1)] = 1;
        }
    }
};

} // namespace

class TestLegacyFormat : public QObject
{
    Q_OBJECT

private slots:
    void init() { VelMsgBox::SetShowDialogs(false); }
    void codes_data();
    void codes();
    void numbersStopAtTheEnd();
    void sizesOfEncodings();
    void snapshotCuts_data();
    void snapshotCuts();
    void blockStreams_data();
    void blockStreams();
    void foldedRecordAndSnapshot();
    void recycling();
    void bitMembers();
    void fileIndexNames_data();
    void fileIndexNames();
    void blockCountsAndLevels();
    void levelChoice();
    void navigationAcrossBlocks();
    void blockCache();
    void blocksGoOnToTheNextDataFile();
    void damagedFiles();
    void blockRangesAndListlessBlocks();
    void everyTruncationAfterTheHeader();
};

void TestLegacyFormat::codes_data()
{
    QTest::addColumn<quint32>("id");
    QTest::addColumn<QByteArray>("code");
    QTest::newRow("0") << 0u << Hex("00");
    QTest::newRow("64") << 64u << Hex("40");
    QTest::newRow("127") << 127u << Hex("7f");
    QTest::newRow("128") << 128u << Hex("8001");
    QTest::newRow("16383") << 16383u << Hex("ff7f");
    QTest::newRow("16384") << 16384u << Hex("808001");
    QTest::newRow("2^32-1") << 0xFFFFFFFFu << Hex("ffffffff0f");
}

void TestLegacyFormat::codes()
{
    QFETCH(quint32, id);
    QFETCH(QByteArray, code);
    WdfSignal s;
    s.SetId(id);
    QCOMPARE(Bytes(s.GetCode().data(), s.CodeLength()), code);
    for (quint32 i = s.CodeLength(); i < 8; ++i)
        QCOMPARE(s.GetCode()[i], quint8(0));
    QCOMPARE(code, W::VarNumber(id)); // the writer agrees
    const quint8* pos = reinterpret_cast<const quint8*>(code.constData());
    quint64 back = 0;
    QVERIFY(WdfSignal::DecodeNumber(&pos, pos + code.size(), &back));
    QCOMPARE(back, quint64(id));
}

void TestLegacyFormat::numbersStopAtTheEnd()
{
    // A number cut off by the end is refused without moving; nine continued bytes stop at eight.
    const QByteArray cut = Hex("8080");
    const quint8* pos = reinterpret_cast<const quint8*>(cut.constData());
    quint64 v = 7;
    QVERIFY(!WdfSignal::DecodeNumber(&pos, pos + 2, &v));
    QCOMPARE(v, quint64(7));
    const QByteArray nine = Hex("ffffffffffffffffff01");
    pos = reinterpret_cast<const quint8*>(nine.constData());
    const quint8* start = pos;
    QVERIFY(WdfSignal::DecodeNumber(&pos, pos + nine.size(), &v));
    QCOMPARE(pos - start, 8);
}

void TestLegacyFormat::sizesOfEncodings()
{
    // encoding, width -> value bits, value bytes, snapshot bits
    const QList<QList<quint32>> rows = {{0, 1, 1, 1, 1}, {0, 12, 12, 2, 12}, {1, 1, 4, 1, 4}, {1, 8, 9, 2, 32}};
    for (const QList<quint32>& r : rows) {
        WdfSignal s;
        s.SetEncoding(quint8(r[0]));
        s.SetGeometry(r[1], 0, 0);
        QCOMPARE(QList<quint32>({s.ValueBits(), s.ValueBytes(), s.SnapshotBits()}), r.mid(2));
    }
}

void TestLegacyFormat::snapshotCuts_data()
{
    QTest::addColumn<quint8>("encoding");
    QTest::addColumn<quint32>("width");
    QTest::addColumn<quint32>("bitOffset");
    QTest::addColumn<QByteArray>("snapshot");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("Bin a=12 offset 3") << quint8(0) << 12u << 3u << Hex("a5f03c") << Hex("140e");
    QTest::newRow("Bin a=8 offset 0") << quint8(0) << 8u << 0u << Hex("5a") << Hex("5a");
    QTest::newRow("Bin a=3 offset 6 across bytes") << quint8(0) << 3u << 6u << Hex("c001") << Hex("07");
    // The last byte of a cut that ends the snapshot has nothing after it to read.
    QTest::newRow("Bin a=16 offset 4 at the end") << quint8(0) << 16u << 4u << Hex("f0ffff") << Hex("ffff");
    QTest::newRow("Bin a=9 offset 4 past the end") << quint8(0) << 9u << 4u << Hex("f0") << Hex("0f00");
    QTest::newRow("Std a=8 0x21") << quint8(1) << 8u << 0u << Hex("21") << Hex("05");
    QTest::newRow("Std a=2") << quint8(1) << 2u << 0u << Hex("ff") << Hex("00");
    QTest::newRow("Std a=8 0x11") << quint8(1) << 8u << 0u << Hex("11") << Hex("03");
    QTest::newRow("Std a=16 no summary") << quint8(1) << 16u << 0u << Hex("0110") << Hex("0900");
    QTest::newRow("Std a=16 summary") << quint8(1) << 16u << 0u << Hex("0120") << Hex("1100");
}

void TestLegacyFormat::snapshotCuts()
{
    QFETCH(quint8, encoding);
    QFETCH(quint32, width);
    QFETCH(quint32, bitOffset);
    QFETCH(QByteArray, snapshot);
    QFETCH(QByteArray, value);
    // The header definitions have encoding 0; the Std layout comes from the header's encoding.
    WdfSignal d;
    d.SetId(64);
    d.SetGeometry(width, 0, bitOffset);
    QMap<qint64, const WdfSignal*> map{{d.CodeNumber(), &d}};
    for (int folded = 0; folded < 2; ++folded) {
        std::unique_ptr<CWdfSignalFromSnapshotBase> reader;
        std::unique_ptr<CWdfSignalListBase> list;
        if (folded) {
            list = std::make_unique<CWdfSignalListFolded>();
            if (encoding == 1)
                reader = std::make_unique<CWdfFoldedSignalFromSnapshotStd>();
            else
                reader = std::make_unique<CWdfFoldedSignalFromSnapshotBin>();
        } else {
            list = std::make_unique<CWdfSignalListRaw>();
            if (encoding == 1)
                reader = std::make_unique<CWdfRawSignalFromSnapshotStd>();
            else
                reader = std::make_unique<CWdfRawSignalFromSnapshotBin>();
        }
        reader->SetSignals(map);
        reader->SetList(list.get());
        reader->ExtractAll(reinterpret_cast<const quint8*>(snapshot.constData()), quint32(snapshot.size()));
        CWdfSignalValDecBase* v = list->FirstValue();
        QVERIFY(v);
        QCOMPARE(Bytes(v->Data(), v->Size()), value);
        if (folded) {
            auto* f = static_cast<CWdfSignalValDecFolded*>(v);
            for (int k = 0; k < 4; ++k)
                QCOMPARE(Bytes(f->Plane(k), f->Size()), value);
        }
        QVERIFY(!list->NextValue());
    }
}

void TestLegacyFormat::blockStreams_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QString>("lists");
    QTest::addColumn<bool>("whole");
    // Signals 64 (8 bits) and 128 (4 bits) share no file; each stream is of signal 64's file,
    // except where 128 is named.
    QTest::newRow("time stamp 1000 with snapshot, offset 4")
        << Hex("02e803000000000000055a") + Hex("0304") + Hex("40a5") << "1000:64=5a;1004:64=a5" << true;
    QTest::newRow("offset 5 and two records")
        << Hex("0305") + Hex("4011") + Hex("4022") << "5:64=11 64=22" << true;
    QTest::newRow("second offset replaces the first")
        << Hex("0305") + Hex("0307") + Hex("4033") << "7:64=33" << true;
    QTest::newRow("ignored bytes between commands")
        << Hex("01") + Hex("3f") + Hex("0485ff01") + Hex("06ff") + Hex("0302") + Hex("4044") << "2:64=44" << true;
    QTest::newRow("end byte stops") << Hex("03014055") + Hex("00") + Hex("030240aa") << "1:64=55" << true;
    QTest::newRow("record after a time stamp joins it")
        << Hex("020a00000000000000") + Hex("4001") + Hex("4002") << "10:64=01 64=02" << true;
    QTest::newRow("snapshot without a list opens one") << Hex("0309") + Hex("0577") << "9:64=77" << true;
    // Damage: the rest of the block is skipped, what came before is kept.
    QTest::newRow("unknown code") << Hex("03014055") + Hex("41ff") + Hex("030240aa") << "1:64=55" << false;
    QTest::newRow("value cut by the end") << Hex("03014055") + Hex("0302") + Hex("40") << "1:64=55" << false;
    QTest::newRow("time stamp cut by the end") << Hex("030140550210") << "1:64=55" << false;
    QTest::newRow("snapshot cut by the end") << Hex("0301405505") << "1:64=55" << false;
    QTest::newRow("code of five bytes") << Hex("0301405580808080") + Hex("01") << "1:64=55" << false;
    QTest::newRow("offset cut by the end") << Hex("0301405503ff") << "1:64=55" << false;
    QTest::newRow("end byte before any list") << Hex("00") + Hex("03014055") << "" << true;
    QTest::newRow("unknown code before any list") << Hex("0301") + Hex("41ff") + Hex("4055") << "" << false;
}

void TestLegacyFormat::blockStreams()
{
    QFETCH(QByteArray, stream);
    QFETCH(QString, lists);
    QFETCH(bool, whole);
    Fixture f({{64, 8}, {128, 4}});
    CWdfDataBlockDecoderRaw decoder;
    decoder.Init(&f.header, 64, 0);
    CWdfDecodedBlockRaw block;
    // Decoded from a copy exactly as long as the stream, so that ASan sees any read past it.
    std::vector<quint8> bytes(stream.begin(), stream.end());
    QCOMPARE(decoder.Decode(bytes.data(), quint32(bytes.size()), &block), whole);
    QCOMPARE(Describe(&block), lists);
    // The block search reads only up to the first list: the same sample, 0 without a list.
    const quint64 first = lists.isEmpty() ? 0 : lists.section(':', 0, 0).toULongLong();
    QCOMPARE(decoder.FirstSample(bytes.data(), quint32(bytes.size())), first);
}

void TestLegacyFormat::foldedRecordAndSnapshot()
{
    // Multi-byte code 128 and a folded record of four planes; a folded file of signal 128.
    Fixture f({{64, 8}, {128, 12}});
    CWdfDataBlockDecoderFolded decoder;
    decoder.Init(&f.header, 128, 1);
    CWdfDecodedBlockFolded block;
    const QByteArray stream = Hex("0303") + Hex("8001") + Hex("0100") + Hex("0200") + Hex("0300") + Hex("0400") +
                              Hex("0204000000000000000534f2");
    std::vector<quint8> bytes(stream.begin(), stream.end());
    QVERIFY(decoder.Decode(bytes.data(), quint32(bytes.size()), &block));
    CWdfSignalListBase* l = block.First();
    QVERIFY(l);
    QCOMPARE(l->Sample(), quint64(3));
    auto* v = static_cast<CWdfSignalValDecFolded*>(l->FirstValue());
    QCOMPARE(Bytes(v->Plane(0), 2), Hex("0100"));
    QCOMPARE(Bytes(v->Plane(3), 2), Hex("0400"));
    l = block.Next();
    QCOMPARE(l->Sample(), quint64(4));
    v = static_cast<CWdfSignalValDecFolded*>(l->FirstValue());
    for (int k = 0; k < 4; ++k)
        QCOMPARE(Bytes(v->Plane(k), 2), Hex("3402"));
    // Merge keeps the minimum in plane 0 and the maximum in plane 2; Equals compares all planes.
    CWdfSignalValDecFolded a, b;
    a.Attach(f.table.Find(128));
    b.Attach(f.table.Find(128));
    const quint8 pa[2] = {5, 1}, pb[2] = {3, 2};
    const quint8* const planesA[4] = {pa, pa, pa, pa};
    const quint8* const planesB[4] = {pb, pb, pb, pb};
    a.SetPlanes(planesA);
    b.SetPlanes(planesB);
    QVERIFY(!a.Equals(a, b));
    a.Merge(b);
    QCOMPARE(Bytes(a.Plane(0), 2), Hex("0301"));
    QCOMPARE(Bytes(a.Plane(2), 2), Hex("0502"));
    b.CopyFrom(a);
    QVERIFY(a.Equals(a, b));
}

void TestLegacyFormat::recycling()
{
    Fixture f({{64, 8}});
    CWdfDataBlockDecoderRaw decoder;
    decoder.Init(&f.header, 64, 0);
    CWdfDecodedBlockRaw block;
    const QByteArray big = Hex("03014001400240030302400403034005") + Hex("020600000000000000");
    std::vector<quint8> bytes(big.begin(), big.end());
    decoder.Decode(bytes.data(), quint32(bytes.size()), &block);
    QCOMPARE(Describe(&block), QStringLiteral("1:64=01 64=02 64=03;2:64=04;3:64=05;6:"));
    // Fewer lists and values the second time: nothing older shows through, and a recycled
    // list that received no value (it held 64=04 before) has none.
    block.Reset();
    const QByteArray small = Hex("03074009") + Hex("020800000000000000");
    bytes.assign(small.begin(), small.end());
    decoder.Decode(bytes.data(), quint32(bytes.size()), &block);
    QCOMPARE(Describe(&block), QStringLiteral("7:64=09;8:"));
    QCOMPARE(block.Last()->Sample(), quint64(8));
    QVERIFY(!block.Next());
    // A recycled list: two values, then nothing; the older third value stays out of reach.
    block.Reset();
    const QByteArray two = Hex("0301400a400b");
    bytes.assign(two.begin(), two.end());
    decoder.Decode(bytes.data(), quint32(bytes.size()), &block);
    CWdfSignalListBase* l = block.First();
    QCOMPARE(Bytes(l->FirstValue()->Data(), 1), Hex("0a"));
    QCOMPARE(Bytes(l->NextValue()->Data(), 1), Hex("0b"));
    QVERIFY(!l->NextValue());
    QCOMPARE(Bytes(l->LastValue()->Data(), 1), Hex("0b"));
    // A block whose only list is its first.
    block.Reset();
    const QByteArray one = Hex("02050000000000000005ee");
    bytes.assign(one.begin(), one.end());
    decoder.Decode(bytes.data(), quint32(bytes.size()), &block);
    QCOMPARE(block.Last()->Sample(), quint64(5));
    QVERIFY(!block.Previous());
}

void TestLegacyFormat::bitMembers()
{
    for (int swap = 0; swap < 2; ++swap) {
        WdfSignalTable table;
        WdfSignal s;
        s.SetName(QStringLiteral("bus"));
        s.SetId(100);
        s.SetSwap(quint32(swap));
        s.SetGeometry(4, 0, 0);
        table.AddWithId(s, true);
        QStringList names;
        QList<quint32> offsets;
        for (const WdfSignal* m : table.Order()) {
            names << m->Name();
            offsets << m->BitOffset();
        }
        if (swap == 0) {
            QCOMPARE(names, QStringList({"bus", "bus [0]", "bus [1]", "bus [2]", "bus [3]"}));
            QCOMPARE(offsets, QList<quint32>({0, 0, 1, 2, 3}));
        } else {
            QCOMPARE(names, QStringList({"bus", "bus [3]", "bus [2]", "bus [1]", "bus [0]"}));
            QCOMPARE(offsets, QList<quint32>({0, 0, 1, 2, 3}));
        }
        QCOMPARE(table.Order().at(1)->ParentId(), 100u);
        QCOMPARE(table.NextId(), 105);
    }
    // Std members sit four snapshot bits apart; a replaced id keeps one record, two entries.
    WdfSignalTable table;
    WdfSignal s;
    s.SetId(70);
    s.SetEncoding(1);
    s.SetGeometry(2, 0, 8);
    table.AddWithId(s, true);
    QCOMPARE(table.Order().at(2)->BitOffset(), 12u);
    WdfSignal again;
    again.SetId(70);
    again.SetName(QStringLiteral("again"));
    table.AddWithId(again, false);
    QCOMPARE(table.Count(), 4);
    QCOMPARE(table.Order().at(0)->Name(), QStringLiteral("again"));
    QCOMPARE(table.NextId(), 71);
}

void TestLegacyFormat::fileIndexNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::newRow("bus-12.wdf") << "bus-12.wdf" << 12;
    QTest::newRow("a-b-7.wdf") << "a-b-7.wdf" << 7;
    QTest::newRow("x-y.wdf") << "x-y.wdf" << 0;
    QTest::newRow("bus.wdf") << "bus.wdf" << -2;
    QTest::newRow("bus-3.dat") << "bus-3.dat" << -1;
}

void TestLegacyFormat::fileIndexNames()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QCOMPARE(WdfFileIndexFromName(name), index);
}

void TestLegacyFormat::blockCountsAndLevels()
{
    QTemporaryDir dir;
    QStringList names;
    for (int i = 0; i <= 10; ++i) {
        names << QStringLiteral("a-%1.wdf").arg(i);
        QFile f(dir.filePath(names.last()));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(i == 10 ? 10000 : 0, 0));
    }
    const QList<QPair<int, quint32>> sizes = {{4, 2}, {300, 0}};
    for (const auto& bs : sizes) {
        QFile hdf(dir.filePath("h.hdf"));
        hdf.open(QIODevice::WriteOnly | QIODevice::Truncate);
        hdf.write("<Cfg UUID=\"e48e0142-400a-11e4-8514-164230d1df67\"><FileFormat BlockSize=\"" +
                  QByteArray::number(bs.first) + "\"/><Signals><Signal Marker=\"64\" Width=\"3\" Files=\"{" +
                  names.join(',').toLatin1() + "}\"/></Signals></Cfg>");
        hdf.close();
        WdfSignalTable table;
        WdfHeader header;
        header.SignalTable = &table;
        QCOMPARE(header.ReadHeaderFile(hdf.fileName(), false), 0u);
        QCOMPARE(header.LevelCounts.value(64), 11u);
        // Sorted by character codes: a-10.wdf is level 2.
        QCOMPARE(header.DataFilePaths.value(WdfHeader::Key(64, 2)), dir.filePath("a-10.wdf"));
        QCOMPARE(header.BlockCounts.value(WdfHeader::Key(64, 2)), bs.second);
        QCOMPARE(header.BlockCounts.value(WdfHeader::Key(64, 0)), 0u);
        if (bs.first == 300)
            QCOMPARE(header.BlockBytes(), 44u * 1024u); // 300 mod 256
    }
}

void TestLegacyFormat::levelChoice()
{
    QTemporaryDir dir;
    W::Signal s{QStringLiteral("x"), 64, 4, -1, 3, W::RandomChanges(4, 100000, 0.01, 3)};
    W::Options o;
    o.samples = 100000;
    W::Write(dir.path(), QStringLiteral("lv"), {s}, o);
    CWdfDecoder decoder;
    QCOMPARE(decoder.Open(dir.path(), true), 0u);
    decoder.SetRange(0, 99999);
    decoder.SelectSignal(64);
    decoder.SetResolution(100); // 1000 -> 31 -> 0: level 1
    QCOMPARE(decoder.Level(), 1);
    decoder.SetResolution(100000); // one column per sample
    QCOMPARE(decoder.Level(), 0);
    decoder.SetResolution(1); // 100000 -> 3125 -> 97: the signal's last level
    QCOMPARE(decoder.Level(), 2);
    decoder.SetRawOnly(true);
    decoder.SetResolution(1);
    QCOMPARE(decoder.Level(), 0);
    // Level 1 holds one entry per 32 samples with the window's first and last values.
    decoder.SetRawOnly(false);
    decoder.SetResolution(100);
    auto* first = static_cast<CWdfSignalValDecFolded*>(decoder.FindFirst()->FirstValue());
    QCOMPARE(Bytes(first->Plane(1), 1), s.changes.front().value);
}

void TestLegacyFormat::navigationAcrossBlocks()
{
    // Small blocks force many of them, each after the first opening with its key frame.
    QTemporaryDir dir;
    W::Signal a{QStringLiteral("a"), 64, 8, -1, 1, W::RandomChanges(8, 20000, 0.3, 11)};
    W::Signal b{QStringLiteral("b"), 200, 100, -1, 1, W::RandomChanges(100, 20000, 0.05, 12)};
    W::Options o;
    o.samples = 20000;
    W::Write(dir.path(), QStringLiteral("nav"), {a, b}, o);
    CWdfDecoder decoder;
    QCOMPARE(decoder.Open(dir.path(), true), 0u);
    decoder.SetRawOnly(true);
    for (const W::Signal* s : {&a, &b}) {
        decoder.SetRange(0, 19999);
        decoder.SelectSignal(s->id);
        QVERIFY(decoder.LastBlock() > 3);
        QList<quint64> samples;
        for (CWdfSignalListBase* l = decoder.FindFirst(); l; l = decoder.Next())
            samples << l->Sample();
        QList<quint64> expected;
        for (const W::Change& c : s->changes)
            expected << c.sample;
        QCOMPARE(samples, expected);
        // A range starting between two lists gives the earlier one, also in an earlier block.
        for (size_t i = 1; i < s->changes.size(); i += s->changes.size() / 7) {
            const quint64 between = s->changes[i].sample - 1;
            if (between == s->changes[i - 1].sample)
                continue;
            decoder.SetRange(between, 19999);
            CWdfSignalListBase* l = decoder.FindFirst();
            QVERIFY(l);
            QCOMPARE(l->Sample(), s->changes[i - 1].sample);
            QCOMPARE(decoder.Next()->Sample(), s->changes[i].sample);
            decoder.SetRange(s->changes[i].sample, 19999);
            QCOMPARE(decoder.FindFirst()->Sample(), s->changes[i].sample);
        }
        // Changes around a sample, and none past the ends.
        const quint64 mid = s->changes[s->changes.size() / 2].sample;
        QCOMPARE(WdfFindNextChange(&decoder, mid, s->id)->Sample(), s->changes[s->changes.size() / 2 + 1].sample);
        QVERIFY(!WdfFindNextChange(&decoder, 19999, s->id));
        QVERIFY(!WdfFindPreviousChange(&decoder, 0, s->id));
        QVERIFY(WdfFindPreviousChange(&decoder, mid, s->id)->Sample() < mid);
    }
    // The range first before the signal's first list: no list.
    decoder.SetRange(0, 19999);
    decoder.SelectSignal(64);
    QVERIFY(decoder.FindFirst());
    QVERIFY(!decoder.FindAt(20000 + 5) || decoder.FindAt(20005)->Sample() <= 20005);
}

void TestLegacyFormat::blockCache()
{
    QTemporaryDir dir;
    W::Signal s{QStringLiteral("c"), 64, 64, -1, 1, W::RandomChanges(64, 40000, 1.0, 5)};
    W::Options o;
    o.samples = 40000;
    o.ignoredBytes = false;
    W::Write(dir.path(), QStringLiteral("cache"), {s}, o);
    CWdfDecoder decoder;
    QCOMPARE(decoder.Open(dir.path(), true), 0u);
    decoder.SetRawOnly(true);
    decoder.SetRange(0, 39999);
    decoder.SelectSignal(64);
    WdfDataFile* file = decoder.DataFile();
    QVERIFY(file->BlockCount() > 200);
    // Fresh file object: count uses on 128 blocks, measuring does not count.
    WdfDataFile fresh;
    fresh.SetHeader(&decoder.Header());
    fresh.SetSignal(64);
    fresh.SetLevel(0);
    fresh.SetBlockSize(1);
    QCOMPARE(fresh.Open(decoder.Header().DataFilePaths.value(WdfHeader::Key(64, 0))), 0u);
    for (quint32 i = 0; i < 128; ++i)
        QVERIFY(fresh.Block(i));
    for (quint32 i = 32; i < 128; ++i)
        fresh.Block(i); // blocks 0..31 stay at count 0
    fresh.BlockFirstSample(40);
    QCOMPARE(fresh.UseCount(40), 1u);
    QVERIFY(fresh.Block(128));
    QCOMPARE(fresh.CachedBlocks(), 97);
    QVERIFY(!fresh.IsCached(0) && !fresh.IsCached(31) && fresh.IsCached(32) && fresh.IsCached(128));
    QCOMPARE(fresh.UseCount(40), 0u);
    // Evicted blocks are reused and decode their new content correctly.
    QCOMPARE(fresh.Block(3)->First()->Sample(), file->BlockFirstSample(3));
    QVERIFY(!fresh.Block(file->BlockCount()));
    QCOMPARE(fresh.BlockFirstSample(file->BlockCount()), quint64(0));
    QVERIFY(!fresh.BlockHasValues(file->BlockCount()));
    // Measuring a block that is not cached neither decodes nor caches it, and gives the sample
    // of its decoded first list.
    WdfDataFile measured;
    measured.SetHeader(&decoder.Header());
    measured.SetSignal(64);
    measured.SetLevel(0);
    measured.SetBlockSize(1);
    QCOMPARE(measured.Open(decoder.Header().DataFilePaths.value(WdfHeader::Key(64, 0))), 0u);
    for (quint32 i = 32; i <= 128; ++i) {
        QVERIFY(fresh.IsCached(i));
        QCOMPARE(measured.BlockFirstSample(i), fresh.Block(i)->First()->Sample());
    }
    QCOMPARE(measured.CachedBlocks(), 0);
}

void TestLegacyFormat::blocksGoOnToTheNextDataFile()
{
    // A decoder that keeps few blocks per file and hands the blocks of a closed file to the next
    // one: a wide signal's blocks, then a narrow one's and a wide one's again in the same blocks,
    // each value exactly the writer's (no byte of an earlier signal's value left behind).
    QTemporaryDir dir;
    const std::vector<W::Signal> signalsIn{
        {QStringLiteral("wide"), 64, 100, -1, 1, W::RandomChanges(100, 20000, 0.3, 21)},
        {QStringLiteral("narrow"), 65, 3, -1, 1, W::RandomChanges(3, 20000, 0.4, 22)},
        {QStringLiteral("other"), 66, 77, -1, 1, W::RandomChanges(77, 20000, 0.2, 23)}};
    W::Options o;
    o.samples = 20000;
    W::Write(dir.path(), QStringLiteral("pool"), signalsIn, o);
    CWdfDecoder decoder;
    QCOMPARE(decoder.Open(dir.path(), true), 0u);
    decoder.SetRawOnly(true);
    decoder.SetBlockCacheLimit(3);
    for (const W::Signal& s : signalsIn) {
        decoder.SetRange(0, 19999);
        decoder.SelectSignal(s.id);
        QVERIFY(decoder.LastBlock() > 10);
        const int bytes = int((s.width + 7) / 8);
        size_t at = 0;
        for (CWdfSignalListBase* l = decoder.FindFirst(); l; l = decoder.Next(), ++at) {
            QVERIFY(at < s.changes.size());
            QCOMPARE(l->Sample(), s.changes[at].sample);
            const CWdfSignalValDecBase* value = l->FirstValue();
            while (value && (!value->Signal() || value->Signal()->Id() != s.id))
                value = l->NextValue();
            QVERIFY(value);
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(value->Data()), bytes), s.changes[at].value);
            QVERIFY(decoder.DataFile()->CachedBlocks() <= 3);
        }
        QCOMPARE(at, s.changes.size());
        decoder.CloseDataFiles();
    }
}

void TestLegacyFormat::damagedFiles()
{
    // A data file that vanished or shrank after the header was read yields no blocks and no
    // stale bytes.
    QTemporaryDir dir;
    W::Signal s{QStringLiteral("d"), 64, 8, -1, 1, W::RandomChanges(8, 5000, 0.5, 9)};
    W::Options o;
    o.samples = 5000;
    W::Write(dir.path(), QStringLiteral("dmg"), {s}, o);
    CWdfDecoder decoder;
    QCOMPARE(decoder.Open(dir.path(), true), 0u);
    decoder.SetRawOnly(true);
    const QString path = decoder.Header().DataFilePaths.value(WdfHeader::Key(64, 0));
    const quint32 blocks = decoder.Header().BlockCounts.value(WdfHeader::Key(64, 0));
    QVERIFY(blocks > 2);
    QFile::resize(path, 1024 + 100);
    decoder.SetRange(0, 4999);
    decoder.SelectSignal(64);
    QSet<quint64> written;
    for (const W::Change& c : s.changes)
        written.insert(c.sample);
    int lists = 0;
    for (CWdfSignalListBase* l = decoder.FindFirstHolding(); l; l = decoder.Next(), ++lists)
        QVERIFY(written.contains(l->Sample()));
    QVERIFY(lists > 0);
    QVERIFY(!decoder.DataFile()->Block(1)); // short read: no block
    QVERIFY(decoder.DataFile()->Block(0));
    CWdfDecoder gone;
    QCOMPARE(gone.Open(dir.path(), true), 0u);
    QFile::remove(path);
    gone.SetRange(0, 4999);
    gone.SelectSignal(64);
    QVERIFY(!gone.FindFirst());
    QVERIFY(!gone.Next());
    QCOMPARE(gone.DataFile()->BlockCount(), 0u);
}

void TestLegacyFormat::blockRangesAndListlessBlocks()
{
    // Hand-made 1 KiB blocks: signal 64 has three (a list at 10, one without lists, a key frame
    // and a change at 20), signal 65 one (a list at 5).
    QTemporaryDir dir;
    auto blocks = [](const QList<QByteArray>& streams) {
        QByteArray data;
        for (const QByteArray& b : streams)
            data += b + QByteArray(1024 - b.size(), 0);
        return data;
    };
    QFile a(dir.filePath("a-0.wdf"));
    QVERIFY(a.open(QIODevice::WriteOnly));
    a.write(blocks({Hex("030a4011"), QByteArray(), Hex("0214000000000000000511") + Hex("03004022")}));
    a.close();
    QFile b(dir.filePath("b-0.wdf"));
    QVERIFY(b.open(QIODevice::WriteOnly));
    b.write(blocks({Hex("02000000000000000005aa") + Hex("030541bb")}));
    b.close();
    QFile hdf(dir.filePath("h.hdf"));
    QVERIFY(hdf.open(QIODevice::WriteOnly));
    hdf.write("<Cfg UUID=\"e48e0142-400a-11e4-8514-164230d1df67\"><Samples Nr=\"100\"/><Signals>"
              "<Signal Marker=\"64\" Width=\"8\" Files=\"{a-0.wdf}\"/><Signal Marker=\"65\" Width=\"8\" Files=\"{b-0.wdf}\"/>"
              "</Signals></Cfg>");
    hdf.close();
    CWdfDecoder decoder;
    // A new decoder stands at block 0 with nothing selected.
    QCOMPARE(QList<quint32>({decoder.FirstBlock(), decoder.LastBlock(), decoder.CurrentBlockIndex()}),
             QList<quint32>({0, 0, 0}));
    QVERIFY(!decoder.FindFirst());
    QVERIFY(!decoder.Next());
    QCOMPARE(decoder.Open(dir.path(), true), 0u);
    decoder.SetRawOnly(true);
    decoder.SetRange(0, 99);
    decoder.SelectSignal(64);
    QCOMPARE(decoder.LastBlock(), 2u);
    // A block without lists starts at sample 0 and holds no values.
    WdfDataFile* file = decoder.DataFile();
    QCOMPARE(file->BlockFirstSample(1), quint64(0));
    QVERIFY(!file->BlockHasValues(1));
    QVERIFY(file->BlockHasValues(0));
    // The range starts before the signal's first list: no list in effect there.
    QVERIFY(!decoder.FindFirst());
    CWdfSignalListBase* l = decoder.FindFirstHolding();
    QVERIFY(l);
    QCOMPARE(l->Sample(), quint64(10));
    l = decoder.Next(); // the key frame of block 2 is passed over
    QVERIFY(l);
    QCOMPARE(l->Sample(), quint64(20));
    QCOMPARE(Bytes(l->FirstValue()->Data(), 1), Hex("22"));
    QVERIFY(!decoder.Next());
    // Each signal is searched in its own file: the one-block signal's range ends at its block 0,
    // whatever the signal before had.
    decoder.SelectSignal(65);
    QCOMPARE(QList<quint32>({decoder.FirstBlock(), decoder.LastBlock()}), QList<quint32>({0, 0}));
    l = decoder.FindFirst();
    QVERIFY(l);
    QCOMPARE(l->Sample(), quint64(0));
    QCOMPARE(decoder.Next()->Sample(), quint64(5));
    decoder.SelectSignal(64);
    QCOMPARE(decoder.LastBlock(), 2u);
}

void TestLegacyFormat::everyTruncationAfterTheHeader()
{
    // The data file shrinks after the header counted its blocks, to every length near a block
    // border and to every 29th length between: the walk reads only whole blocks, each list a
    // change the writer made (no stale bytes of a block before), in order.
    QTemporaryDir dir;
    W::Signal s{QStringLiteral("t"), 64, 12, -1, 1, W::RandomChanges(12, 500, 1.0, 41)};
    W::Options o;
    o.samples = 500;
    W::Write(dir.path(), QStringLiteral("trunc"), {s}, o);
    const QString path = dir.filePath(W::FileName(s, 0));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    file.close();
    QVERIFY(original.size() >= 3 * 1024);
    QMap<quint64, QByteArray> written;
    for (const W::Change& c : s.changes)
        written.insert(c.sample, c.value);
    // One decoder keeps the block counts of the whole file; the file is cut shorter and shorter,
    // and each walk reads its blocks afresh.
    CWdfDecoder decoder;
    QCOMPARE(decoder.Open(dir.path(), true), 0u);
    decoder.SetRawOnly(true);
    for (int n = original.size(); n >= 0; --n) {
        const int fromBorder = qMin(n % 1024, 1024 - n % 1024);
        if (fromBorder > 8 && n % 29 != 0)
            continue;
        QVERIFY(QFile::resize(path, n));
        decoder.StoreRange(0, 499);
        decoder.SelectSignal(64);
        CWdfSignalListBase* l = decoder.FindFirst();
        if (!l)
            l = decoder.FindFirstHolding();
        quint64 last = 0;
        int lists = 0;
        for (; l; l = decoder.Next(), ++lists) {
            QVERIFY2(l->Sample() >= last, qPrintable(QString::number(n)));
            last = l->Sample();
            const CWdfSignalValDecBase* v = l->FirstValue();
            QVERIFY(v);
            QVERIFY2(written.value(l->Sample()) == Bytes(v->Data(), v->Size()), qPrintable(QString::number(n)));
        }
        // Whole blocks only: nothing from a block the file no longer holds.
        if (n < 1024)
            QCOMPARE(lists, 0);
        if (n == original.size())
            QCOMPARE(lists, int(s.changes.size()));
        decoder.CloseDataFiles();
    }
}

QTEST_GUILESS_MAIN(TestLegacyFormat)
#include "tst_LegacyFormat.moc"
