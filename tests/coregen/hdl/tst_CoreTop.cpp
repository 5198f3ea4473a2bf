// The whole generated core captures through its link: the program's register classes configure and
// start capture unit 0 over I2C (played by the bench's I2C master), the unit samples the bench's
// source in its own clock, and the probe side's receiver (SimUpstreamLane, SimUpstreamFrames)
// takes the rows off the scrambled upstream lanes: every segment holds consecutive samples of the
// source with the trigger row at TriggerPosition, closed by its segment-end frame, and the capture
// by its capture-end frame with the row count.

#include "../../capture/BlockStream.h"
#include "../../capture/CaptureTestProject.h"
#include "CoreBenchSupport.h"
#include "GeneratedCore.h"
#include "LinkReceiver.h"
#include "capture/IPCaptureCtrl.h"
#include "capture/download/BlocksToSamples.h"
#include "capture/IPCaptureRunCtrl.h"
#include "capture/IPCaptureRunStat.h"
#include "capture/IPDummyRegCtrl.h"
#include "capture/IPDummyRegStat.h"
#include "capture/IPIdRom.h"
#include "capture/IPMemoryCtrl.h"
#include "capture/IPMemoryStat.h"
#include "capture/IPRegAccessCtrl.h"
#include "coregen/IPGenIdRom.h"
#include "foundation/AppRuntimeSettings.h"
#include "project/CfgDBWaveViewer.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalValue.h"
#include "sigdb/format/SamplesInfo.h"
#include "insertion/base/InsertionStepIds.h"
#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBDesignDebugging.h"
#include "sim/probe/SimUpstreamFrames.h"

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

namespace {

// The generated core of a one-unit project (1024 rows, a 16-bit and a 1-bit probe, I2C), the
// project the program's register classes configure (CaptureTestProject, the same unit), and the
// register road that records their transactions.
struct TopBench
{
    CaptureTestProject p{1, {16, 1}, 1};
    CfgDB project;
    QTemporaryDir dir;
    QString src;
    RegisterRoad road;
    IPRegAccessCtrl access;
    int wordBits = 32;

    bool Make(int lanes, bool wide, bool laneDown = false)
    {
        for (int l = 0; l < 6; ++l)
            p.core.LinkSettings()->Upstream()->SetEnableMGT(l, l < lanes);
        HdlProjects::Make(project, 0);
        CfgDBCoreInsertion *core = project.CoreInsertion();
        core->SetProbesDictionary(project.ProbesDictionary());
        for (int l = 0; l < 6; ++l)
            core->LinkSettings()->Upstream()->SetEnableMGT(l, l < lanes);
        core->LinkSettings()->Fpga()->SetFamily(QStringLiteral("Cyclone 10"));
        core->LinkSettings()->RefClock()->SetLineRate(wide ? 10312500000LL : 6600000000LL);
        wordBits = wide ? 64 : 32;
        if (laneDown) {
            // register road over the downstream lane, received on upstream lane 0
            core->LinkSettings()->Downstream()->SetLinkType(1);
            core->LinkSettings()->Downstream()->SetLinkRateDivision(2);
            for (int l = 0; l < 6; ++l)
                core->LinkSettings()->Downstream()->SetEnableMGT(l, l == 0);
            core->LinkSettings()->Connector()->SetType(1);
        }
        p.core.LinkSettings()->RefClock()->SetLineRate(core->LinkSettings()->RefClock()->LineRate());
        core->CaptureUnits()->AddCaptureUnit(true);
        CfgDBCaptureUnit *unit = core->CaptureUnits()->CaptureUnit(0);
        unit->SetFifoDepth(1024);
        unit->SetCounterWidth(0);
        for (int i = 0; i < 2; ++i) {
            auto *s = new CfgDBCaptureUnitSignal;
            s->SetProbe(p.Unit(0)->DataGroup(0)->Signal(i)->Probe());
            s->SetTrigger(true);
            s->SetData(true);
            unit->DataGroup(0)->AppendSignal(s);
        }
        project.DesignDebugging()->SetProbesDictionary(project.ProbesDictionary());
        project.DesignDebugging()->Synchronize(core->CaptureUnits());
        src = Generate(project, dir, QStringLiteral("20.1.0_Pro"), false);
        if (src.isEmpty() || !WriteMemoryModels(src, project) || !CopyCoreModels(src))
            return false;
        for (const char *bench : {"tb_pkg.vhd", "tb_top.vhd"})
            if (!QFile::copy(GhdlBench::Source(QStringLiteral("tests/coregen/hdl/") + QLatin1String(bench)),
                             src + QLatin1Char('/') + QLatin1String(bench)))
                return false;
        road.Wire(access);
        return road.link.Open() == 0;
    }

    // The capture of the settings as the program sets it up and starts it.
    bool Start()
    {
        access.Init();
        access.SetClearSR();
        IPCaptureCtrl ctrl(&p.core, &p.debugging);
        road.Wire(ctrl);
        ctrl.SetCaptureUnit(0);
        IPMemoryCtrl mem(&p.core, &p.debugging, &p.system);
        road.Wire(mem);
        mem.SetCaptureUnit(0);
        IPCaptureRunCtrl run;
        road.Wire(run);
        run.SetNrOfCaptureUnits(1);
        run.Init();
        run.SetStart(0, true);
        if (access.Write() != 0 || ctrl.Write() != 0 || mem.Write() != 0 || run.Write() != 0)
            return false;
        access.Init();
        access.SetLoadCtrl();
        return access.Write() == 0;
    }

    // Plays `script` on the core; false with GHDL's output in `log`.
    bool Run(const QByteArray &script, const QStringList &generics, QString *log)
    {
        if (!TestFiles::Write(src + "/script.txt", script))
            return false;
        const QStringList sources = QDir(src).entryList({"*.vhd"}, QDir::Files, QDir::Name);
        QStringList run{"-r", "--std=08", "tb_top"};
        for (const QString &g : generics)
            run << QStringLiteral("-g") + g;
        run << "--stop-time=20ms" << "--ieee-asserts=disable";
        return GhdlBench::RunIn(src, QStringList{"-i", "--std=08"} + sources, log) &&
               GhdlBench::RunIn(src, {"-m", "--std=08", "tb_top"}, log) && GhdlBench::RunIn(src, run, log) &&
               !log->contains("stopped by --stop-time");
    }

    // The register replies the core sent upstream (frames of kind 3, one per read transaction) as
    // the reply file of the recording core.
    QByteArray LaneReplies(int lanes, QString *error) const
    {
        SimUpstreamFrames frames(wordBits);
        if (!Frames(lanes, &frames, error))
            return {};
        QByteArray replies;
        for (const SimUpstreamFrames::Frame &f : frames.Frames()) {
            if (f.kind != SimUpstreamFrames::RegisterReply)
                continue;
            if (!f.crcOk) {
                *error = QStringLiteral("a corrupt reply frame");
                return {};
            }
            QByteArray line;
            for (quint64 w : f.payload)
                line += QByteArray::number(quint8(w)) + ' ';
            replies += line.trimmed() + '\n';
        }
        return replies + "END\n";
    }

    // The frames the probe side takes off the recorded lanes; false with the reason in `error`.
    bool Frames(int lanes, SimUpstreamFrames *frames, QString *error) const
    {
        return ReceiveLanes(TestFiles::Read(src + "/lanes.txt"), lanes, wordBits, true, frames, error);
    }
};

// The rows of a download as the program's download turns them into the unit's database: blocks of
// two 16-bit words per row (bit 0 of the row in bit 0 of the first) through BlocksToSamples, then
// read back: signal 1 (the 16-bit probe) and signal 2 (the 1-bit probe) at every sample, and the
// trigger position. False with the reason in `error`.
bool RowsThroughTheDownload(const QList<quint64> &rows, const CfgDBCaptureUnit *unit, int segments,
                            int triggerPosition, const QString &folder, QString *error)
{
    AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Path"), folder);
    AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Name"), QStringLiteral("proj"));
    QDir().mkpath(folder + QStringLiteral("/proj"));
    CfgDBDataGroup group;
    group.SetNumber(0);
    group.SetName(QStringLiteral("grp"));
    for (int i = 0; i < unit->DataGroup(0)->NrOfSignals(); ++i) {
        auto *s = new CfgDBCaptureUnitSignal;
        s->SetProbe(unit->DataGroup(0)->Signal(i)->Probe());
        s->SetData(true);
        group.AppendSignal(s);
    }
    CfgDBWaveViewer viewer;
    CfgDBCaptureSettings settings;
    BlocksToSamples conv;
    QStringList logs;
    QObject::connect(&conv, qOverload<QString, uint, bool>(&BlocksToSamples::Log),
                     [&logs](const QString &t, uint, bool) { logs << t; });
    conv.SetCaptureUnit(0);
    conv.SetCaptureSettings(&settings);
    conv.SetDataGroup(&group);
    conv.SetWaveViewer(&viewer);
    conv.SetSampleWords(2);
    conv.SetBlockRows(256);
    conv.SetNrOfCaptures(quint64(segments));
    conv.SetTriggerPosition(triggerPosition);
    if (conv.Open() != 0)
        return *error = QStringLiteral("the download did not open"), false;
    conv.SetExpectedSamples(quint64(rows.size()));
    QVector<quint16> stream;
    for (int b = 0; b * 256 < rows.size(); ++b) {
        QVector<BlockStream::Row> block;
        for (int r = b * 256; r < qMin(rows.size(), (b + 1) * 256); ++r)
            block << BlockStream::Row{quint16(rows[r]), quint16(rows[r] >> 16)};
        BlockStream::AppendBlock(stream, BlockStream::Header(quint32(b), quint32(block.size())), block, 2);
    }
    for (const PacketType &p : BlockStream::Packets(stream, {509}))
        if (conv.Packet_DDR3(&p) != 0)
            return *error = QStringLiteral("a packet was refused: %1").arg(logs.join('\n')), false;
    if (!conv.AllSamplesReceived() || conv.Finish(false) != 0)
        return *error = QStringLiteral("the download did not end whole: %1").arg(logs.join('\n')), false;

    SdfFileLocal sdf(viewer.SdfFile());
    SignalDataBaseDecoder decoder;
    if (decoder.Open(&sdf) != 0 || decoder.GetSamplesInfo()->GetNrOfSamples() != quint64(rows.size()))
        return *error = QStringLiteral("the database holds another number of samples"), false;
    if (decoder.GetSamplesInfo()->GetTriggerPosition() != quint64(triggerPosition))
        return *error = QStringLiteral("the database holds another trigger position"), false;
    for (int k = 0; k < rows.size(); ++k) {
        for (quint32 id : {1u, 2u}) {
            SignalValueRequest r;
            r.signalId = id;
            r.sample = quint64(k);
            SignalValue *v = decoder.GetValue(&r);
            if (v == nullptr)
                return *error = QStringLiteral("no value of signal %1 at sample %2").arg(id).arg(k), false;
            const uchar *d = v->GetData(0);
            const quint64 got = id == 1 ? quint64(d[0] | (d[1] << 8)) : quint64(d[0] & 1);
            const quint64 want = id == 1 ? (rows[k] & 0xFFFF) : (rows[k] >> 16 & 1);
            if (got != want)
                return *error = QStringLiteral("signal %1 sample %2: %3, want %4").arg(id).arg(k).arg(got).arg(want), false;
        }
    }
    return true;
}

} // namespace

class TestCoreTop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void capturesArriveOverTheLink_data();
    void capturesArriveOverTheLink();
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
    if (QStandardPaths::findExecutable(QStringLiteral("ghdl")).isEmpty())
        QSKIP("ghdl is not installed");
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

// IPMemoryStat read every few microseconds while a capture runs on a slow sampling clock: the
// states come in order 1 (pre-trigger rows), 2 (waiting for the trigger), 3 (filling the segment),
// then done, with the segment counts the program derives from them.
void TestCoreTop::memoryStatusWalksThroughTheStates()
{
    TopBench b;
    QVERIFY(b.Make(1, false));
    CfgDBCaptureSettings *settings = b.p.Settings(0)->CaptureSettings();
    settings->SetTransferMode(0);
    settings->SetTriggerPosition(20);
    settings->SetSamplesPerSegmentBurst(60);
    settings->SetNumberOfSegments(1);
    b.p.Condition(0, 0, false, 0, Bin(0x0100, 16));   // sample 256: at 256 us with 1 us per sample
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
    QVERIFY2(b.Run(b.road.core->Script(), {"g_CU_PERIOD_NS=1000"}, &log), qPrintable(log));
    QString error;
    QVERIFY2(b.road.core->StartReplay(TestFiles::Read(b.src + "/replies.txt"), &error), qPrintable(error));
    QVERIFY(accesses());
    QVERIFY(b.road.core->ReplayMatchesRecord());

    QString walk;
    for (const Seen &s : seen)
        walk += s.done ? QStringLiteral("D") : QString::number(s.state);
    // In order, none skipped but the short ones (4 lasts as long as the last rows take to leave).
    static const QRegularExpression order(QStringLiteral("^1+2+3+4*D+$"));
    QVERIFY2(order.match(walk).hasMatch(), qPrintable(walk));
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
// order and Oflw stays clear; with rows faster than the lane carries them the unit reports Oflw
// and the rows that do arrive are still source rows in sample order.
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
    bool oflw = false;
    auto accesses = [&]() {
        if (!b.Start())
            return false;
        b.road.core->AppendPause(8 * 1024 * samplePeriodNs / 1000 + 100);
        if (runStat.Read() != 0)
            return false;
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

    SimUpstreamFrames frames(b.wordBits);
    QVERIFY2(b.Frames(1, &frames, &error), qPrintable(error));
    QCOMPARE(frames.CorruptFrames(), 0);
    const QList<quint64> rows = frames.UnitRows(0, kWidth);
    const QVector<quint64> x = BenchSources(kWidth, kSamples);
    QVERIFY(!rows.isEmpty());
    int last = -1;
    for (const quint64 row : rows) {
        const int k = int(row & 0xFFFF);
        QVERIFY2(k > last && x[k] == row, qPrintable(QString::number(row, 16)));
        last = k;
    }
    if (!overflow) {
        QCOMPARE(rows.size(), 8 * 1024);
        QCOMPARE(last - int(rows.first() & 0xFFFF), 8 * 1024 - 1);
    } else {
        QVERIFY(rows.size() < 8 * 1024);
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
