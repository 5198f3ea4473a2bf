// The whole generated core captures through its link: the program's register classes configure and
// start capture unit 0 over I2C (played by the bench's I2C master), the unit samples the bench's
// source in its own clock, and the probe side's receiver (SimUpstreamLane, SimUpstreamFrames)
// takes the rows off the scrambled upstream lanes: every segment holds consecutive samples of the
// source with the trigger row at TriggerPosition, closed by its segment-end frame, and the capture
// by its capture-end frame with the row count.

#include "../../capture/CaptureTestProject.h"
#include "CoreBenchSupport.h"
#include "GeneratedCore.h"
#include "capture/IPCaptureCtrl.h"
#include "capture/IPCaptureRunCtrl.h"
#include "capture/IPMemoryCtrl.h"
#include "capture/IPRegAccessCtrl.h"
#include "insertion/base/InsertionStepIds.h"
#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBDesignDebugging.h"
#include "sim/SimUpstreamFrames.h"
#include "sim/SimUpstreamLane.h"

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

    // The core: one unit of 1024 rows, a 16-bit and a 1-bit probe, I2C.
    CaptureTestProject p(1, {16, 1}, c.lanes);
    CfgDB project;
    HdlProjects::Make(project, 0);
    CfgDBCoreInsertion *core = project.CoreInsertion();
    core->SetProbesDictionary(project.ProbesDictionary());
    for (int l = 0; l < 6; ++l)
        core->LinkSettings()->Upstream()->SetEnableMGT(l, l < c.lanes);
    core->LinkSettings()->Fpga()->SetFamily(QStringLiteral("Cyclone 10"));
    core->LinkSettings()->RefClock()->SetLineRate(c.wide ? 10312500000LL : 6600000000LL);
    const int wordBits = c.wide ? 64 : 32;
    core->CaptureUnits()->AddCaptureUnit(true);
    CfgDBCaptureUnit *unit = core->CaptureUnits()->CaptureUnit(0);
    unit->SetFifoDepth(1024);
    unit->SetCounterWidth(0);
    for (int w : {16, 1}) {
        auto *s = new CfgDBCaptureUnitSignal;
        s->SetProbe(p.Unit(0)->DataGroup(0)->Signal(unit->DataGroup(0)->NrOfSignals())->Probe());
        s->SetTrigger(true);
        s->SetData(true);
        unit->DataGroup(0)->AppendSignal(s);
        QCOMPARE(s->Probe()->Width(), w);
    }
    project.DesignDebugging()->SetProbesDictionary(project.ProbesDictionary());
    project.DesignDebugging()->Synchronize(core->CaptureUnits());
    QTemporaryDir dir;
    const QString src = Generate(project, dir, QStringLiteral("20.1.0_Pro"), false);
    QVERIFY(!src.isEmpty());
    QVERIFY(WriteMemoryModels(src, project));
    QVERIFY(CopyCoreModels(src));
    for (const char *bench : {"tb_pkg.vhd", "tb_top.vhd"})
        QVERIFY(QFile::copy(GhdlBench::Source(QStringLiteral("tests/coregen/hdl/") + QLatin1String(bench)),
                            src + QLatin1Char('/') + QLatin1String(bench)));

    // The capture as the program sets it up and starts it.
    CfgDBCaptureSettings *settings = p.Settings(0)->CaptureSettings();
    settings->SetTransferMode(0);
    settings->SetTriggerPosition(quint64(c.triggerPosition));
    settings->SetSamplesPerSegmentBurst(quint64(c.samplesPerSegment));
    settings->SetNumberOfSegments(quint64(c.segments));
    if (!c.pattern.isEmpty())
        p.Condition(0, 0, false, 0, c.pattern);
    RegisterRoad road;
    QCOMPARE(road.link.Open(), 0);
    IPRegAccessCtrl access;
    road.Wire(access);
    access.Init();
    access.SetClearSR();
    QCOMPARE(access.Write(), 0u);
    IPCaptureCtrl ctrl(&p.core, &p.debugging);
    road.Wire(ctrl);
    ctrl.SetCaptureUnit(0);
    QCOMPARE(ctrl.Write(), 0u);
    IPMemoryCtrl mem(&p.core, &p.debugging, &p.system);
    road.Wire(mem);
    mem.SetCaptureUnit(0);
    QCOMPARE(mem.Write(), 0u);
    IPCaptureRunCtrl run;
    road.Wire(run);
    run.SetNrOfCaptureUnits(1);
    run.Init();
    run.SetStart(0, true);
    QCOMPARE(run.Write(), 0u);
    access.Init();
    access.SetLoadCtrl();
    QCOMPARE(access.Write(), 0u);
    QVERIFY(TestFiles::Write(src + "/script.txt", road.core->Script() + "P 400\n"));

    QString log;
    const QStringList sources = QDir(src).entryList({"*.vhd"}, QDir::Files, QDir::Name);
    QVERIFY2(GhdlBench::RunIn(src, QStringList{"-i", "--std=08"} + sources, &log), qPrintable(log));
    QVERIFY2(GhdlBench::RunIn(src, {"-m", "--std=08", "tb_top"}, &log), qPrintable(log));
    QVERIFY2(GhdlBench::RunIn(src, {"-r", "--std=08", "tb_top", "--stop-time=5ms", "--ieee-asserts=disable"}, &log),
             qPrintable(log));
    QVERIFY2(!log.contains("stopped by --stop-time"), qPrintable(log));

    // The probe side.
    QVector<SimUpstreamLane> rx(c.lanes, SimUpstreamLane(wordBits, true));
    for (const QByteArray &line : TestFiles::Read(src + "/lanes.txt").split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (line.trimmed().isEmpty() || words.size() != c.lanes || line.contains('X') || line.contains('U'))
            continue;
        for (int i = 0; i < c.lanes; ++i)
            rx[i].Push(words.at(i).toULongLong(nullptr, 16));
    }
    QVector<QVector<quint64>> laneWords;
    for (const SimUpstreamLane &lane : rx) {
        QVERIFY(lane.Locked());
        laneWords << lane.Words();
    }
    SimUpstreamFrames frames(wordBits);
    QString error;
    QVERIFY2(frames.Parse(laneWords, &error), qPrintable(error));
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
}

QTEST_GUILESS_MAIN(TestCoreTop)
#include "tst_CoreTop.moc"
