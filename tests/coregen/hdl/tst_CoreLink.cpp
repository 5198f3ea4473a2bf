// The core's upstream link (frame buffers of the units, arbiter, frame encoder, error generator,
// lanes) read by the probe side's receiver (SimUpstreamLane per lane, SimUpstreamFrames): every
// unit's rows arrive whole and in order, each segment closed by its segment-end frame and the
// capture by its capture-end frame with the row count; frames of different units never mix; the
// receiver finds exactly the frames the error generator corrupted and no other.

#include "GhdlBench.h"
#include "LinkReceiver.h"
#include "sim/probe/SimUpstreamFrames.h"
#include "support/OutsideTools.h"

#include <QtTest>

namespace {

GhdlBench &LinkBench()
{
    static const char *const common[] = {
        "IEEESupport_pkg", "vdr_pkg", "cdc", "ResetSync", "vdr_async_fifo_rst_ctrl", "scrambler",
        "gen_crc32", "vdr_data_mux", "vdr_mux81", "vdr_mux161", "vdr_link_arbiter_161", "vdr_link_error_gen",
        "vdr_pkt_encoder", "vdr_link_up", "vdr_word_align", "vdr_component_pkg"};
    QStringList sources;
    for (const char *name : common)
        sources << GhdlBench::Source(QStringLiteral("resources/hdl/common/%1.vhd").arg(QLatin1String(name)));
    sources << GhdlBench::Source("resources/hdl/common/vdr_mem_write.vhd")
            << GhdlBench::Source("tests/coregen/hdl/tb_link.vhd");
    static GhdlBench bench(sources, QStringLiteral("tb_link"));
    return bench;
}

constexpr int kRowBits = 40;   // unit in bits 39-32, the row's number within the capture below

} // namespace

class TestCoreLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rowsArriveWholeAndInOrder_data();
    void rowsArriveWholeAndInOrder();
};

void TestCoreLink::initTestCase()
{
    VEL_REQUIRE_TOOL("ghdl");
}

void TestCoreLink::rowsArriveWholeAndInOrder_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("lanes");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("scramble");
    QTest::addColumn<bool>("errorGenerator");
    QTest::addColumn<int>("rows");       // per segment
    QTest::addColumn<int>("segments");
    QTest::addColumn<int>("rowGap");     // core clocks between rows
    QTest::addColumn<QList<int>>("slips");   // bits each lane arrives off its word boundary
    QTest::addColumn<QList<int>>("skews");   // words each lane arrives late
    QTest::newRow("3 units, 2 lanes, 32 bits") << 3 << 2 << 32 << true << false << 100 << 2 << 1 << QList<int>() << QList<int>();
    QTest::newRow("1 unit, 1 lane, 64 bits") << 1 << 1 << 64 << true << false << 150 << 1 << 1 << QList<int>() << QList<int>();
    QTest::newRow("16 units, 4 lanes, rows trickling in")
        << 16 << 4 << 32 << true << false << 30 << 2 << 90 << QList<int>() << QList<int>();
    QTest::newRow("2 units, 3 lanes, not scrambled") << 2 << 3 << 32 << false << false << 70 << 3 << 1 << QList<int>() << QList<int>();
    QTest::newRow("8 units, 3 lanes, 64 bits, error generator")
        << 8 << 3 << 64 << true << true << 200 << 3 << 1 << QList<int>() << QList<int>();
    QTest::newRow("4 lanes at other bit offsets and skews")
        << 3 << 4 << 32 << true << false << 100 << 2 << 1 << QList<int>{0, 5, 17, 31} << QList<int>{0, 1, 0, 3};
    QTest::newRow("2 lanes of 64 bits at other offsets and skews, not scrambled")
        << 2 << 2 << 64 << false << false << 100 << 2 << 1 << QList<int>{40, 8} << QList<int>{2, 0};
}

void TestCoreLink::rowsArriveWholeAndInOrder()
{
    QFETCH(int, units);
    QFETCH(int, lanes);
    QFETCH(int, width);
    QFETCH(bool, scramble);
    QFETCH(bool, errorGenerator);
    QFETCH(int, rows);
    QFETCH(int, segments);
    QFETCH(int, rowGap);
    QFETCH(QList<int>, slips);
    QFETCH(QList<int>, skews);
    GhdlBench &bench = LinkBench();
    QVERIFY2(bench.Run({QStringLiteral("g_UNITS=%1").arg(units), QStringLiteral("g_LANES=%1").arg(lanes),
                        QStringLiteral("g_WIDTH=%1").arg(width), QStringLiteral("g_SCRAMBLE=%1").arg(int(scramble)),
                        QStringLiteral("g_ERR_GEN=%1").arg(int(errorGenerator)), QStringLiteral("g_ROW_BITS=%1").arg(kRowBits),
                        QStringLiteral("g_ROWS=%1").arg(rows), QStringLiteral("g_SEGMENTS=%1").arg(segments),
                        QStringLiteral("g_ROW_GAP=%1").arg(rowGap)},
                       QStringLiteral("20ms")),
             qPrintable(bench.Log()));

    SimUpstreamFrames frames(width);
    QString error;
    QVERIFY2(ReceiveLanes(bench.ReadFile("link.txt"), lanes, width, scramble, &frames, &error, slips, skews), qPrintable(error));

    // Corrupt frames: every 61st with the error generator, none without.
    QList<int> corrupt;
    for (int n = 61; errorGenerator && n <= frames.Frames().size(); n += 61)
        corrupt << n;
    QCOMPARE(frames.CorruptFrameNumbers(), corrupt);
    if (errorGenerator)
        QVERIFY(corrupt.size() >= 2);

    for (int u = 0; u < units; ++u) {
        // The unit's frames in order: rows of a segment, its end, ..., the capture end.
        QList<quint64> got;
        int lost = 0;
        int segment = 0;
        bool ended = false;
        for (const SimUpstreamFrames::Frame &f : frames.Frames()) {
            if (f.unit != u)
                continue;
            QVERIFY(!ended);
            if (f.kind == SimUpstreamFrames::Rows) {
                QVERIFY(f.payload.size() % ((kRowBits + width - 1) / width) == 0);
                if (!f.crcOk)
                    lost += f.payload.size() / ((kRowBits + width - 1) / width);
            } else if (f.kind == SimUpstreamFrames::SegmentEnd) {
                // (a corrupted mark still counts; its value is not to be trusted)
                if (f.crcOk)
                    QCOMPARE(int(f.payload.value(0)), segment);
                ++segment;
                QCOMPARE(got.size() + lost, segment * rows);
            } else if (f.kind == SimUpstreamFrames::CaptureEnd) {
                if (f.crcOk)
                    QCOMPARE(int(f.payload.value(0)), segments * rows);
                ended = true;
            }
            if (f.kind == SimUpstreamFrames::Rows && f.crcOk) {
                const int perRow = (kRowBits + width - 1) / width;
                for (int r = 0; r < f.payload.size(); r += perRow) {
                    quint64 row = f.payload[r];
                    if (perRow > 1)
                        row |= f.payload[r + 1] << width;
                    got << (row & ((quint64(1) << kRowBits) - 1));
                }
            }
        }
        QVERIFY(ended);
        QCOMPARE(segment, segments);
        QCOMPARE(got, frames.UnitRows(u, kRowBits));
        // The rows are the unit's, numbered in order; only those of corrupt frames are missing.
        QCOMPARE(got.size() + lost, segments * rows);
        quint64 previous = 0;
        for (int i = 0; i < got.size(); ++i) {
            QCOMPARE(int(got[i] >> 32), u);
            const quint64 number = got[i] & 0xFFFFFFFFu;
            QVERIFY(i == 0 ? number <= quint64(lost) : number > previous);
            previous = number;
        }
        if (lost == 0) {
            for (int i = 0; i < got.size(); ++i)
                QCOMPARE(got[i] & 0xFFFFFFFFu, quint64(i));
        }
    }
}

QTEST_GUILESS_MAIN(TestCoreLink)
#include "tst_CoreLink.moc"
