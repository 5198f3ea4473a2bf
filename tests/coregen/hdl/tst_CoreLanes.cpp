// The upstream lanes' coding: the core's scrambler and idle words, seen through lanes with their
// own bit offsets and skews, are descrambled and aligned by the probe side's receiver
// (SimUpstreamLane), and the core's CRC-32 equals the receiver's and zlib's over the same words.

#include "GhdlBench.h"
#include "sim/probe/SimUpstreamLane.h"

#include <QRandomGenerator>
#include <QtTest>

#include <zlib.h>

namespace {

// Turns a row's space-separated text into one number per lane, so "0 5 17 31" gives {0, 5, 17,
// 31}; repeated spaces add no entries.
QList<int> Ints(const QString &text)
{
    QList<int> v;
    for (const QString &s : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        v << s.toInt();
    return v;
}

// One bench for the suite: the sources are analysed once.
GhdlBench &LaneBench()
{
    // Being a function-local static, the bench is built on the first call and then shared by both
    // tests; each Run only sets other generics.
    static GhdlBench bench({GhdlBench::Source("resources/hdl/common/gen_crc32.vhd"),
                            GhdlBench::Source("resources/hdl/common/scrambler.vhd"),
                            GhdlBench::Source("resources/hdl/common/descrambler.vhd"),
                            GhdlBench::Source("tests/coregen/hdl/tb_lanes.vhd")},
                           QStringLiteral("tb_lanes"));
    return bench;
}

} // namespace

class TestCoreLanes : public QObject
{
    Q_OBJECT

private slots:
    void lanesAlignAtAnyOffsetAndSkew_data();
    void lanesAlignAtAnyOffsetAndSkew();
    void crcMatchesTheReceiverAndZlib_data();
    void crcMatchesTheReceiverAndZlib();
};

// The number of entries in slips sets the lane count, and skews must have as many. scramble goes
// to the simulated core and descramble to the receiver, so the last row can set them apart and
// expect no lock.
void TestCoreLanes::lanesAlignAtAnyOffsetAndSkew_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("scramble");
    QTest::addColumn<bool>("descramble");
    QTest::addColumn<QString>("slips");
    QTest::addColumn<QString>("skews");
    QTest::addColumn<bool>("locks");
    QTest::newRow("1 lane, 32 bits") << 32 << true << true << "0" << "0" << true;
    QTest::newRow("4 lanes, 32 bits, offsets and skews") << 32 << true << true << "0 5 17 31" << "0 1 0 2" << true;
    QTest::newRow("2 lanes, 64 bits") << 64 << true << true << "63 8" << "1 0" << true;
    QTest::newRow("3 lanes, not scrambled") << 32 << false << false << "3 0 30" << "0 3 1" << true;
    QTest::newRow("scrambled lanes read without descrambling") << 32 << true << false << "0 7" << "0 0" << false;
}

void TestCoreLanes::lanesAlignAtAnyOffsetAndSkew()
{
    QFETCH(int, width);
    QFETCH(bool, scramble);
    QFETCH(bool, descramble);
    QFETCH(QString, slips);
    QFETCH(QString, skews);
    QFETCH(bool, locks);
    const QList<int> slip = Ints(slips), skew = Ints(skews);
    const int lanes = slip.size();
    GhdlBench &bench = LaneBench();
    QVERIFY2(bench.Run({QStringLiteral("g_LANES=%1").arg(lanes), QStringLiteral("g_WIDTH=%1").arg(width),
                        QStringLiteral("g_SCRAMBLE=%1").arg(scramble ? "true" : "false"),
                        QStringLiteral("g_SLIPS=%1").arg(slips), QStringLiteral("g_SKEWS=%1").arg(skews)},
                       QStringLiteral("1ms")),
             qPrintable(bench.Log()));
    // One receiver per lane, each finding its bit offset from its own words alone.
    QList<SimUpstreamLane> rx;
    for (int i = 0; i < lanes; ++i)
        rx << SimUpstreamLane(width, descramble);
    for (const QByteArray &line : bench.ReadFile("lanes.txt").split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        // Only lines with exactly one hex word per lane are used, so every receiver gets the same
        // number of words and their last beats can be compared below.
        if (line.trimmed().isEmpty() || words.size() != lanes)
            continue;
        for (int i = 0; i < lanes; ++i)
            rx[i].Push(words.at(i).toULongLong(nullptr, 16));
    }
    QList<int> lastBeat;
    for (int i = 0; i < lanes; ++i) {
        QCOMPARE(rx[i].Locked(), locks);
        // Without lock there are no words to check; lastBeat then stays empty and the skew loop at
        // the end does nothing.
        if (!locks)
            continue;
        QCOMPARE(rx[i].BitOffset(), slip[i] % width);
        const QVector<quint64> &w = rx[i].Words();
        // Makes sure the word checks below have something to run on.
        QVERIFY(w.size() > 16);
        for (int k = 0; k < w.size(); ++k) {
            QVERIFY2(SimUpstreamLane::IsIdle(w[k], width), qPrintable(QStringLiteral("word %1 of %2: %3").arg(k).arg(w.size()).arg(w[k], 0, 16)));
            QCOMPARE(SimUpstreamLane::IdleLane(w[k]), i);
            // The beat number wraps after 255, so 255 must be followed by 0; a lost or repeated
            // word breaks the sequence.
            if (k > 0)
                QCOMPARE(SimUpstreamLane::IdleBeat(w[k]), (SimUpstreamLane::IdleBeat(w[k - 1]) + 1) % 256);
        }
        // Example for the comparison below: with slips "0 5 17 31" and skews "0 1 0 2", lane 3
        // lags by 2 + 1 words and lane 0 by none, so lane 0's last beat must be 3 ahead.
        lastBeat << SimUpstreamLane::IdleBeat(w.last());
    }
    // Skew as the receiver sees it: a lane with a bit offset completes its words one word later.
    for (int i = 1; i < lastBeat.size(); ++i)
        QCOMPARE(lastBeat[0] - lastBeat[i], (skew[i] + (slip[i] > 0)) - (skew[0] + (slip[0] > 0)));
}

void TestCoreLanes::crcMatchesTheReceiverAndZlib_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("count");
    QTest::newRow("32-bit words") << 32 << 41;
    QTest::newRow("64-bit words") << 64 << 17;
    QTest::newRow("one word") << 32 << 1;
}

void TestCoreLanes::crcMatchesTheReceiverAndZlib()
{
    QFETCH(int, width);
    QFETCH(int, count);
    // The seed depends only on the row (32041 for 41 words of 32 bits), so a failing row fails
    // again with the same words.
    QRandomGenerator rng(quint32(width * 1000 + count));
    QVector<quint64> words(count);
    QByteArray text, bytes;
    for (quint64 &w : words) {
        w = rng.generate64();
        if (width == 32)
            w &= 0xFFFFFFFFu;
        // Pads to the full word, 8 or 16 hex digits, one word per line.
        text += QByteArray::number(w, 16).rightJustified(width / 4, '0') + '\n';
        // zlib works on bytes, so the byte order matters: each word goes in lowest byte first,
        // 0x11223344 as 44 33 22 11.
        for (int b = 0; b < width / 8; ++b)
            bytes.append(char((w >> (8 * b)) & 0xFF));
    }
    GhdlBench &bench = LaneBench();
    // Has to be in place before Run, as the result read back is compared with the CRC of exactly
    // these words.
    QVERIFY(bench.WriteFile("crc_in.txt", text));
    QVERIFY2(bench.Run({QStringLiteral("g_LANES=1"), QStringLiteral("g_WIDTH=%1").arg(width),
                        QStringLiteral("g_BEATS=2")},
                       QStringLiteral("1ms")),
             qPrintable(bench.Log()));
    const quint32 core = bench.ReadFile("crc_out.txt").trimmed().toUInt(nullptr, 16);
    const quint32 zlib = quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
    QCOMPARE(core, zlib);
    // Core and receiver are each compared with zlib, so a mismatch shows which of the two is off.
    QCOMPARE(SimUpstreamLane::Crc32(words.constData(), count, width), zlib);
}

QTEST_GUILESS_MAIN(TestCoreLanes)
#include "tst_CoreLanes.moc"
