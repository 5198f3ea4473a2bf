// The whole generated core captures through its link: the program's register classes configure and
// start capture unit 0 over I2C (played by the bench's I2C master), the unit samples the bench's
// source in its own clock, and the probe side's receiver (SimUpstreamLane, SimUpstreamFrames)
// takes the rows off the scrambled upstream lanes: every segment holds consecutive samples of the
// source with the trigger row at TriggerPosition, closed by its segment-end frame, and the capture
// by its capture-end frame with the row count.

#include "TopBench.h"
#include "capture/IPCaptureRunStat.h"
#include "capture/IPDummyRegCtrl.h"
#include "capture/IPDummyRegStat.h"
#include "capture/IPIdRom.h"
#include "capture/IPMemoryStat.h"
#include "capture/control/CaptureProgress.h"
#include "capture/control/SystemCaptureProgress.h"
#include "coregen/IPGenIdRom.h"
#include "insertion/base/InsertionStepIds.h"
#include "support/OutsideTools.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <functional>

namespace {

constexpr int kWidth = 17;              // cnt (16 bits) and one LFSR bit, all trigger bits
constexpr int kSamples = 60000;         // below 65536: a row's cnt names its sample

struct Case
{
    const char *name;
    int lanes;
    bool wide;                          // 64-bit lane words (10.3125 Gb/s)
    int triggerPosition;
    int samplesPerSegment;
    int segments;
    QString pattern;                    // the condition on cnt, most significant bit first
    std::function<bool(const QVector<quint64> &, int)> triggers;   // sample k is a trigger sample
};

const QList<Case> &Cases()
{
    static const QList<Case> cases{
        {"cnt == 0x1234, 1 lane", 1, false, 16, 64, 1, Bin(0x1234, 16),
         [](const QVector<quint64> &x, int k) { return (x[k] & 0xFFFF) == 0x1234; }},
        {"3 segments on the rising edge of cnt bit 9, 2 lanes", 2, false, 10, 50, 3, QStringLiteral("XXXXXXRXXXXXXXXX"),
         [](const QVector<quint64> &x, int k) { return k > 0 && (x[k] >> 9 & 1) && !(x[k - 1] >> 9 & 1); }},
        {"immediate, 4 lanes of 64 bits", 4, true, 8, 40, 1, QString(),
         [](const QVector<quint64> &, int) { return true; }},
        {"cnt == 0x2400, 3 lanes of 64 bits", 3, true, 100, 300, 1, Bin(0x2400, 16),
         [](const QVector<quint64> &x, int k) { return (x[k] & 0xFFFF) == 0x2400; }},
    };
    return cases;
}

} // namespace

class TestCoreTop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void capturesArriveOverTheLink_data();
    void capturesArriveOverTheLink();
    void memoryStatusWalksThroughTheStates_data();
    void memoryStatusWalksThroughTheStates();
    void streamOfEightMemoriesOrOverflow_data();
    void streamOfEightMemoriesOrOverflow();
    void stopKeepsTheEndedSegments();
    void errorGeneratorFramesAreFlagged();
    void slowClockWhenTheUnitsClockStops();
    void registerAccessOverTheLane_data();
    void registerAccessOverTheLane();
};

void TestCoreTop::initTestCase()
{
    LayOutStepIds(1, false);
    VEL_REQUIRE_TOOL("ghdl");
}

void TestCoreTop::capturesArriveOverTheLink_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < Cases().size(); ++i)
        QTest::newRow(Cases().at(i).name) << i;
}

void TestCoreTop::capturesArriveOverTheLink()
{
    QFETCH(int, index);
    const Case &c = Cases().at(index);
    TopBench b;
    QVERIFY(b.Make(c.lanes, c.wide));
    CfgDBCaptureSettings *settings = b.p.Settings(0)->CaptureSettings();
    settings->SetTransferMode(0);
    settings->SetTriggerPosition(quint64(c.triggerPosition));
    settings->SetSamplesPerSegmentBurst(quint64(c.samplesPerSegment));
    settings->SetNumberOfSegments(quint64(c.segments));
    if (!c.pattern.isEmpty())
        b.p.Condition(0, 0, false, 0, c.pattern);
    QVERIFY(b.Start());
    QString log;
    QVERIFY2(b.Run(b.road.core->Script() + "P 400\n", {}, &log), qPrintable(log));
    SimUpstreamFrames frames(b.wordBits);
    QString error;
    QVERIFY2(b.Frames(c.lanes, &frames, &error), qPrintable(error));
    QCOMPARE(frames.CorruptFrames(), 0);

    // Rows of each segment, cut at the segment-end frames.
    QList<QList<quint64>> segments{{}};
    int captureEnd = -1;
    for (const SimUpstreamFrames::Frame &f : frames.Frames()) {
        QCOMPARE(f.unit, 0);
        if (f.kind == SimUpstreamFrames::Rows) {
            for (quint64 w : f.payload)
                segments.last() << (w & ((1u << kWidth) - 1));
        } else if (f.kind == SimUpstreamFrames::SegmentEnd) {
            QCOMPARE(int(f.payload.value(0)), segments.size() - 1);
            segments << QList<quint64>();
        } else if (f.kind == SimUpstreamFrames::CaptureEnd) {
            captureEnd = int(f.payload.value(0));
        }
    }
    QVERIFY(segments.last().isEmpty());
    segments.removeLast();
    QCOMPARE(segments.size(), c.segments);
    QCOMPARE(captureEnd, c.segments * c.samplesPerSegment);

    const QVector<quint64> x = BenchSources(kWidth, kSamples);
    int previousEnd = -1;
    for (const QList<quint64> &rows : segments) {
        QCOMPARE(rows.size(), c.samplesPerSegment);
        const int first = int(rows.first() & 0xFFFF);
        QVERIFY(first > previousEnd);
        QVERIFY(first + c.samplesPerSegment <= kSamples);
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i], x[first + i]);
        // The row at TriggerPosition is a trigger sample.
        QVERIFY(c.triggers(x, first + c.triggerPosition));
        previousEnd = first + c.samplesPerSegment - 1;
    }

    // The program's download writes exactly these rows into the unit's database.
    QList<quint64> all;
    for (const QList<quint64> &rows : segments)
        all += rows;
    QVERIFY2(RowsThroughTheDownload(all, b.p.Unit(0), c.segments, c.triggerPosition, b.dir.filePath("db"), &error),
             qPrintable(error));
}

void TestCoreTop::memoryStatusWalksThroughTheStates_data()
{
    QTest::addColumn<int>("samplePeriodNs");
    QTest::addColumn<int>("txPeriodPs");
    QTest::addColumn<int>("triggerPosition");
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("trigger");       // the value of cnt that triggers
    QTest::addColumn<QString>("walk");
    // 1 us a sample, trigger at sample 256: state 4 lasts as long as the last rows take to leave,
    // briefly where the lane keeps up.
    QTest::newRow("the lane keeps up") << 1000 << 6400 << 20 << 60 << 0x0100 << QStringLiteral("^1+2+3+4*D+$");
    // A lane word every 2 us, 5 rows a microsecond: once the segment is stored the reader still
    // has rows to take (more than the frame buffer and the lane's FIFO hold), and the unit shows 4.
    QTest::newRow("the lane slower than the samples") << 200 << 2000000 << 400 << 1000 << 0x0400
                                                      << QStringLiteral("^1+2+3+4+D+$");
}

// IPMemoryStat read every few microseconds while a capture runs on a slow sampling clock: the
// states come in order 1 (pre-trigger rows), 2 (waiting for the trigger), 3 (filling the segment),
// 4 (rows still to leave), then done, with the segment counts the program derives from them.
void TestCoreTop::memoryStatusWalksThroughTheStates()
{
    QFETCH(int, samplePeriodNs);
    QFETCH(int, txPeriodPs);
    QFETCH(int, triggerPosition);
    QFETCH(int, samples);
    QFETCH(int, trigger);
    QFETCH(QString, walk);
    TopBench b;
    QVERIFY(b.Make(1, false));
    CfgDBCaptureSettings *settings = b.p.Settings(0)->CaptureSettings();
    settings->SetTransferMode(0);
    settings->SetTriggerPosition(quint64(triggerPosition));
    settings->SetSamplesPerSegmentBurst(quint64(samples));
    settings->SetNumberOfSegments(1);
    b.p.Condition(0, 0, false, 0, Bin(quint32(trigger), 16));
    IPMemoryStat stat(&b.p.core, &b.p.debugging, &b.p.system, &b.access);
    b.road.Wire(stat);
    stat.SetCaptureUnit(0);
    constexpr int kReads = 40;
    struct Seen { quint8 state; qint64 captures; qint64 position; bool flag; bool done; };
    QList<Seen> seen;
    auto accesses = [&]() {
        seen.clear();
        if (!b.Start())
            return false;
        for (int i = 0; i < kReads; ++i) {
            if (stat.Read() != 0)
                return false;
            Seen s{};
            stat.Status(s.state, s.captures, s.position, s.flag, s.done);
            seen << s;
            b.road.core->AppendPause(8);
        }
        return true;
    };
    QVERIFY(accesses());
    QString log;
    QVERIFY2(b.Run(b.road.core->Script(), {QStringLiteral("g_CU_PERIOD_NS=%1").arg(samplePeriodNs),
                                           QStringLiteral("g_TX_PERIOD_PS=%1").arg(txPeriodPs)},
                   &log),
             qPrintable(log));
    QString error;
    QVERIFY2(b.road.core->StartReplay(TestFiles::Read(b.src + "/replies.txt"), &error), qPrintable(error));
    QVERIFY(accesses());
    QVERIFY(b.road.core->ReplayMatchesRecord());

    QString states;
    for (const Seen &s : seen)
        states += s.done ? QStringLiteral("D") : QString::number(s.state);
    // In order, none skipped.
    QVERIFY2(QRegularExpression(walk).match(states).hasMatch(), qPrintable(states));
    for (const Seen &s : seen) {
        QVERIFY(!s.flag);
        QCOMPARE(s.captures, s.done ? 1 : 0);
    }
    // While filling the segment the position grows.
    qint64 last = -1;
    for (const Seen &s : seen)
        if (s.state == 3 && !s.done) {
            QVERIFY(s.position >= last);
            last = s.position;
        }
}

void TestCoreTop::streamOfEightMemoriesOrOverflow_data()
{
    QTest::addColumn<int>("samplePeriodNs");
    QTest::addColumn<int>("txPeriodPs");
    QTest::addColumn<bool>("overflow");
    QTest::newRow("the lane keeps up: every row") << 40 << 6400 << false;
    QTest::newRow("rows faster than the lane: Oflw") << 5 << 40000 << true;
}

// Stream mode, 8 memories' worth of rows: with a lane that keeps up every row arrives in sample
// order and Oflw stays clear, and the program's progress poll hands the unit to the download; with
// rows faster than the lane carries them the unit reports Oflw, the program shows "Link Overflow",
// and the rows that do arrive are still source rows in sample order, with samples missing.
void TestCoreTop::streamOfEightMemoriesOrOverflow()
{
    QFETCH(int, samplePeriodNs);
    QFETCH(int, txPeriodPs);
    QFETCH(bool, overflow);
    TopBench b;
    QVERIFY(b.Make(1, false));
    CfgDBCaptureSettings *settings = b.p.Settings(0)->CaptureSettings();
    settings->SetTransferMode(1);
    settings->SetTriggerPosition(8);
    settings->SetSamplesPerSegmentStream(8 * 1024);
    settings->SetNumberOfSegments(1);
    IPCaptureRunStat runStat;
    b.road.Wire(runStat);
    runStat.SetNrOfCaptureUnits(1);
    IPMemoryStat memStat(&b.p.core, &b.p.debugging, &b.p.system, &b.access);
    b.road.Wire(memStat);
    bool oflw = false;
    QString shown;
    qint32 code = 0;
    auto accesses = [&]() {
        if (!b.Start())
            return false;
        // Until the last row left the unit (at the lane's pace where that is the slower).
        b.road.core->AppendPause(8 * 1024 * qMax(samplePeriodNs, txPeriodPs / 1000) / 1000 + 100);
        // The program's progress poll once the capture ended: the state it shows the unit in.
        SystemCaptureProgress progress(&b.p.core, &b.p.debugging, &memStat, &runStat, b.road.link.mmr.get());
        progress.SetEndFlagTimeoutMs(0);
        progress.Start({0});
        progress.CaptureProgressOf(0)->SetActive(true);
        progress.PollTimeout();
        shown = progress.CaptureProgressOf(0)->StatusText();
        code = progress.CaptureProgressOf(0)->Status();
        oflw = runStat.Oflw(0);
        return true;
    };
    QVERIFY(accesses());
    QString log;
    QVERIFY2(b.Run(b.road.core->Script(), {QStringLiteral("g_CU_PERIOD_NS=%1").arg(samplePeriodNs),
                                           QStringLiteral("g_TX_PERIOD_PS=%1").arg(txPeriodPs)},
                   &log),
             qPrintable(log));
    QString error;
    QVERIFY2(b.road.core->StartReplay(TestFiles::Read(b.src + "/replies.txt"), &error), qPrintable(error));
    QVERIFY(accesses());
    QCOMPARE(oflw, overflow);
    QCOMPARE(code, overflow ? qint32(CaptureProgress::LinkOverflow) : qint32(CaptureProgress::Transferring));
    if (overflow)
        QCOMPARE(shown, QStringLiteral("Link Overflow"));

    SimUpstreamFrames frames(b.wordBits);
    QVERIFY2(b.Frames(1, &frames, &error), qPrintable(error));
    QCOMPARE(frames.CorruptFrames(), 0);
    const QList<quint64> rows = frames.UnitRows(0, kWidth);
    // Rows lost to the overflow stretch the capture past cnt's wrap: a row's sample is the next
    // one after the previous row's with its cnt.
    const QVector<quint64> x = BenchSources(kWidth, 4 * 65536);
    QVERIFY(!rows.isEmpty());
    int last = int(rows.first() & 0xFFFF) - 1;
    const int first = last + 1;
    for (const quint64 row : rows) {
        const int k = last + 1 + int((quint32(row & 0xFFFF) - quint32(last + 1)) & 0xFFFF);
        QVERIFY2(k < x.size() && x[k] == row, qPrintable(QString::number(row, 16)));
        last = k;
    }
    if (!overflow) {
        QCOMPARE(rows.size(), 8 * 1024);
        QCOMPARE(last - first, 8 * 1024 - 1);
    } else {
        QVERIFY(last - first + 1 > rows.size());   // samples were lost, none came out of order
    }
}

// Stop while the second of three segments waits for a trigger that does not come: the first
// segment stays sent, the capture-end frame counts its rows, nothing of the dropped segment shows.
void TestCoreTop::stopKeepsTheEndedSegments()
{
    TopBench b;
    QVERIFY(b.Make(1, false));
    CfgDBCaptureSettings *settings = b.p.Settings(0)->CaptureSettings();
    settings->SetTransferMode(0);
    settings->SetTriggerPosition(10);
    settings->SetSamplesPerSegmentBurst(50);
    settings->SetNumberOfSegments(3);
    b.p.Condition(0, 0, false, 0, Bin(0x1234, 16));   // once within the samples
    QVERIFY(b.Start());
    b.road.core->AppendPause(300);
    IPCaptureRunCtrl run;
    b.road.Wire(run);
    run.SetNrOfCaptureUnits(1);
    run.Init();
    run.SetStop(0, true);
    QCOMPARE(run.Write(), 0u);
    b.access.Init();
    b.access.SetLoadCtrl();
    QCOMPARE(b.access.Write(), 0u);
    b.road.core->AppendPause(50);
    QString log;
    QVERIFY2(b.Run(b.road.core->Script(), {}, &log), qPrintable(log));
    SimUpstreamFrames frames(b.wordBits);
    QString error;
    QVERIFY2(b.Frames(1, &frames, &error), qPrintable(error));
    QList<int> kinds;
    for (const SimUpstreamFrames::Frame &f : frames.Frames())
        if (f.kind != SimUpstreamFrames::Rows)
            kinds << f.kind << int(f.payload.value(0));
    QCOMPARE(kinds, (QList<int>{SimUpstreamFrames::SegmentEnd, 0, SimUpstreamFrames::CaptureEnd, 50}));
    const QList<quint64> rows = frames.UnitRows(0, kWidth);
    QCOMPARE(rows.size(), 50);
    QCOMPARE(int(rows.at(10) & 0xFFFF), 0x1234);
}

// The core built with the error generator: in a stream of more than 61 frames the probe side finds
// exactly every 61st corrupt, and every row of the intact frames is a source row in order.
void TestCoreTop::errorGeneratorFramesAreFlagged()
{
    TopBench b;
    QVERIFY(b.Make(1, false));
    CfgDBCaptureSettings *settings = b.p.Settings(0)->CaptureSettings();
    settings->SetTransferMode(1);
    settings->SetTriggerPosition(8);
    settings->SetSamplesPerSegmentStream(16 * 1024);
    settings->SetNumberOfSegments(1);
    QVERIFY(b.Start());
    b.road.core->AppendPause(16 * 1024 * 40 / 1000 + 100);
    QString log;
    QVERIFY2(b.Run(b.road.core->Script(), {"g_ERR_GEN=1"}, &log), qPrintable(log));
    SimUpstreamFrames frames(b.wordBits);
    QString error;
    QVERIFY2(b.Frames(1, &frames, &error), qPrintable(error));
    QVERIFY(frames.Frames().size() > 61);
    QList<int> corrupt;
    int lost = 0;
    for (int n = 61; n <= frames.Frames().size(); n += 61) {
        corrupt << n;
        if (frames.Frames().at(n - 1).kind == SimUpstreamFrames::Rows)
            lost += frames.Frames().at(n - 1).payload.size();
    }
    QCOMPARE(frames.CorruptFrameNumbers(), corrupt);
    const QList<quint64> rows = frames.UnitRows(0, kWidth);
    QCOMPARE(rows.size() + lost, 16 * 1024);
    const QVector<quint64> x = BenchSources(kWidth, kSamples);
    int last = -1;
    for (const quint64 row : rows) {
        const int k = int(row & 0xFFFF);
        QVERIFY2(k > last && x[k] == row, qPrintable(QString::number(row, 16)));
        last = k;
    }
}

// SlowClk over the run status register: clear while the unit's sampling clock runs, set after it
// stopped.
void TestCoreTop::slowClockWhenTheUnitsClockStops()
{
    TopBench b;
    QVERIFY(b.Make(1, false));
    IPCaptureRunStat runStat;
    b.road.Wire(runStat);
    runStat.SetNrOfCaptureUnits(1);
    QList<bool> slow;
    auto accesses = [&]() {
        slow.clear();
        for (int i = 0; i < 4; ++i) {
            if (runStat.Read() != 0)
                return false;
            slow << runStat.SlowClk(0);
            b.road.core->AppendPause(i == 1 ? 60 : 5);   // the clock stops at 50 us
        }
        return true;
    };
    QVERIFY(accesses());
    QString log;
    QVERIFY2(b.Run(b.road.core->Script(), {"g_SLOW_CLOCK_AT=50"}, &log), qPrintable(log));
    QString error;
    QVERIFY2(b.road.core->StartReplay(TestFiles::Read(b.src + "/replies.txt"), &error), qPrintable(error));
    QVERIFY(accesses());
    QVERIFY(b.road.core->ReplayMatchesRecord());
    QCOMPARE(slow, (QList<bool>{false, false, true, true}));
}

void TestCoreTop::registerAccessOverTheLane_data()
{
    QTest::addColumn<int>("slip");
    for (int slip : {0, 5, 16, 31})
        QTest::newRow(qPrintable(QStringLiteral("bit slip %1").arg(slip))) << slip;
}

// The register classes' frames over the downstream lane at a bit slip, the replies back as
// register-reply frames upstream: the dummy register reads back what was written, and the core's
// identification ROM matches the project and not a project of another UUID.
void TestCoreTop::registerAccessOverTheLane()
{
    QFETCH(int, slip);
    TopBench b;
    QVERIFY(b.Make(1, false, true));
    const QUuid uuid(QStringLiteral("{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}"));
    b.p.core.SetUuid(uuid);
    CfgDB romProject;
    *romProject.CoreInsertion() = b.p.core;
    IPGenIdRom generator;
    generator.SetConfiguration(&romProject);
    generator.SetVendor(IPGenIdRom::Quartus);
    QCOMPARE(generator.WriteFile(b.src + "/vdr_ipir.mif"), quint32(0));

    const QList<quint8> values{0xA5, 0x00, 0x5A};
    IPDummyRegCtrl ctrl;
    IPDummyRegStat stat;
    IPIdRom rom;
    b.road.Wire(ctrl);
    b.road.Wire(stat);
    b.road.Wire(rom);
    QList<quint8> readBack;
    quint32 romStatus = 1;
    auto accesses = [&]() {
        readBack.clear();
        for (quint8 v : values) {
            ctrl.SetValue(v);
            if (ctrl.Write() != 0 || stat.Read() != 0)
                return false;
            readBack << stat.Value();
        }
        romStatus = rom.Read();
        b.road.core->AppendPause(40);   // the core answers a placeholder every few core clocks
        return true;
    };
    QVERIFY(accesses());
    QString log;
    QVERIFY2(b.Run(b.road.core->Script(), {QStringLiteral("g_DOWN_SLIP=%1").arg(slip)}, &log), qPrintable(log));
    QString error;
    const QByteArray replies = b.LaneReplies(1, &error);
    QVERIFY2(!replies.isEmpty(), qPrintable(error));
    QVERIFY2(b.road.core->StartReplay(replies, &error), qPrintable(error));
    QVERIFY(accesses());
    QVERIFY(b.road.core->ReplayMatchesRecord());
    QCOMPARE(readBack, values);
    QCOMPARE(romStatus, quint32(0));
    QCOMPARE(rom.Uuid(), uuid);
    QVERIFY(rom.Matches(&b.p.core, &b.p.system));
    b.p.core.SetUuid(QUuid(QStringLiteral("{3b0c5e7a-91d2-4f6e-8a1b-c2d3e4f5a6b8}")));
    QVERIFY(!rom.Matches(&b.p.core, &b.p.system));
}

QTEST_GUILESS_MAIN(TestCoreTop)
#include "tst_CoreTop.moc"
