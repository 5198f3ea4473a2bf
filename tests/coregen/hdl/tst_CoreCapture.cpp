// A capture unit in VHDL (trigger units, storage qualification, memory control) configured with
// the program's own IPCaptureCtrl and IPMemoryCtrl frames and fed by the bench's sample source:
// every segment must hold exactly the rows computed from the source with the simulated core's
// evaluator: TriggerPosition rows before the trigger row, SamplesPerSegment rows in all.

#include "../../capture/CaptureTestProject.h"
#include "CoreBenchSupport.h"
#include "GeneratedCore.h"
#include "capture/IPCaptureCtrl.h"
#include "capture/IPMemoryCtrl.h"
#include "capture/layout/CaptureUnitWidths.h"
#include "project/CfgDBSystem.h"
#include "sim/core/SimCaptureConfig.h"
#include "sim/core/SimCaptureGeometry.h"

#include <QtTest>

#include <functional>

namespace {

constexpr int kWidth = 17;          // cnt (16 bits) and flag
constexpr int kMaxSamples = 60000;  // below 65536: a row's cnt names its sample

struct Case
{
    const char *name;
    int counterWidth;
    bool qualify;
    int triggerPosition;
    int samplesPerSegment;
    int segments;
    bool uncond;
    int stopAt;                     // sample at which Stop is given, -1 none
    int segmentsEnded;              // segments that end and are kept
    std::function<void(CaptureTestProject &)> setUp;
    int readEvery = 1;              // the reader may read on every n-th core clock only
    int restartAt = -1;             // sample at which the capture is started again, -1 none
    bool restartReset = false;      // with a Reset first
};

CfgDBEquation *Qualification(CaptureTestProject &p)
{
    return p.Settings(0)->DataGroups()->DataGroupSettings(0)->TriggerSettings()->QualificationEquation();
}

const QList<Case> &Cases()
{
    static const QList<Case> cases{
        {"cnt == 0x1234", 0, false, 16, 64, 1, false, -1, 1,
         [](CaptureTestProject &p) { p.Condition(0, 0, false, 0, Bin(0x1234, 16)); }},
        {"3 segments on the 3rd rising edge of cnt bit 9", 4, false, 100, 300, 3, false, -1, 3,
         [](CaptureTestProject &p) {
             p.Condition(0, 0, false, 0, QStringLiteral("XXXXXXRXXXXXXXXX"));
             p.Settings(0)->CaptureSettings()->SetTriggerCounterEnable(true);
             p.Settings(0)->CaptureSettings()->SetTriggerCounterValue(3);
         }},
        {"immediate (no condition)", 0, false, 8, 40, 1, false, -1, 1, [](CaptureTestProject &) {}},
        {"unconditional start", 0, false, 8, 40, 1, true, -1, 1,
         [](CaptureTestProject &p) { p.Condition(0, 0, false, 0, Bin(0xFFFF, 16)); }},
        {"qualified rows, trigger counted on qualified samples", 4, true, 20, 90, 1, false, -1, 1,
         [](CaptureTestProject &p) {
             p.Condition(0, 0, false, 0, QStringLiteral("XXXXXXXXXXXXRXXX"));
             p.Settings(0)->CaptureSettings()->SetTriggerCounterEnable(true);
             p.Settings(0)->CaptureSettings()->SetTriggerCounterValue(5);
             p.Trigger(0)->OutputEquation()->SetMaskWithQualification(true);
             auto *c = new CfgDBEquationSignal;
             c->SetProbesDictionary(&p.dictionary);
             c->SetProbe(p.Probe(0, 1));
             c->SetEnable(true);
             c->SetOperation(0);
             c->SetValue1(QStringLiteral("1"));
             c->SetValue1Radix("bin");
             c->SetValue2(QStringLiteral("1"));
             c->SetValue2Radix("bin");
             Qualification(p)->AndEquation()->AppendSignal(c);
         }},
        {"segments of three memories' rows wrap the memory", 0, false, 700, 3000, 2, false, -1, 2,
         [](CaptureTestProject &p) { p.Condition(0, 0, false, 0, QStringLiteral("XXXRXXXXXXXXXXXX")); }},
        // The reader takes a row every 24 ns, the samples come every 10 ns: the memory fills.
        {"slow reader: rows lost, none overwritten", 0, false, 100, 3000, 1, false, -1, 1,
         [](CaptureTestProject &p) { p.Condition(0, 0, false, 0, QStringLiteral("XXXRXXXXXXXXXXXX")); }, 4},
        // Restarted while the slow reader still has rows of the first capture to take: nothing of
        // the first capture comes out after the restart.
        {"restart after Reset while rows wait", 0, false, 100, 3000, 1, false, -1, 1,
         [](CaptureTestProject &p) { p.Condition(0, 0, false, 0, QStringLiteral("XXXRXXXXXXXXXXXX")); }, 4, 6000, true},
        {"restart by Start alone while rows wait", 0, false, 100, 3000, 1, false, -1, 1,
         [](CaptureTestProject &p) { p.Condition(0, 0, false, 0, QStringLiteral("XXXRXXXXXXXXXXXX")); }, 4, 6000, false},
        {"Stop before the 3rd trigger keeps two segments", 0, false, 10, 50, 3, false, 8000, 2,
         [](CaptureTestProject &p) { p.Condition(0, 0, false, 0, QStringLiteral("XXXXRXXXXXXXXXXX")); }},
    };
    return cases;
}

struct Output
{
    QList<int> arms;
    QList<int> triggers;              // the sample taken as each segment's trigger
    QList<int> rises, falls;          // samples at whose edges the trigger output rose and fell
    QList<QList<quint64>> segments;   // rows of ended segments
    QList<quint64> open;              // rows after the last segment end
    int captureEnd = -1;
    bool overflow = false;
};

QByteArray ReadSource(const QString &relative)
{
    QFile f(GhdlBench::Source(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Output Parse(const QByteArray &text)
{
    Output o;
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith("A "))
            o.arms << line.mid(2).toInt();
        else if (line.startsWith("T "))
            o.triggers << line.mid(2).toInt();
        else if (line.startsWith("V "))
            o.rises << line.mid(2).toInt();
        else if (line.startsWith("v "))
            o.falls << line.mid(2).toInt();
        else if (line.startsWith("R "))
            o.open << line.mid(2).trimmed().toULongLong(nullptr, 16);
        else if (line.startsWith('S')) {
            o.segments << o.open;
            o.open.clear();
        } else if (line.startsWith("E ")) {
            o.captureEnd = line.mid(2).toInt();
        } else if (line.startsWith('O')) {
            o.overflow = true;
        } else if (line.startsWith('X')) {
            o = Output(); // the capture was started again
        }
    }
    return o;
}

} // namespace

class TestCoreCapture : public QObject
{
    Q_OBJECT

private slots:
    void segmentsHoldTheRowsOfTheSources_data();
    void segmentsHoldTheRowsOfTheSources();
};

void TestCoreCapture::segmentsHoldTheRowsOfTheSources_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < Cases().size(); ++i)
        QTest::newRow(Cases().at(i).name) << i;
}

void TestCoreCapture::segmentsHoldTheRowsOfTheSources()
{
    QFETCH(int, index);
    const Case &c = Cases().at(index);
    CaptureTestProject p(1, {16, 1});
    CfgDBCaptureUnit *unit = p.Unit(0);
    unit->SetCounterWidth(c.counterWidth);
    unit->SetStorageQualification(c.qualify);
    unit->SetNrOfTriggerUnits(c.qualify ? 2 : 1);
    p.Sync();
    CfgDBCaptureSettings *settings = p.Settings(0)->CaptureSettings();
    settings->SetTransferMode(0);
    settings->SetTriggerPosition(quint64(c.triggerPosition));
    settings->SetSamplesPerSegmentBurst(quint64(c.samplesPerSegment));
    settings->SetNumberOfSegments(quint64(c.segments));
    c.setUp(p);

    RegisterRoad road;
    QCOMPARE(road.link.Open(), 0);
    IPCaptureCtrl ctrl(&p.core, &p.debugging);
    road.Wire(ctrl);
    ctrl.SetCaptureUnit(0);
    QCOMPARE(ctrl.Write(), 0u);
    IPMemoryCtrl mem(&p.core, &p.debugging, &p.system);
    road.Wire(mem);
    mem.SetCaptureUnit(0);
    QCOMPARE(mem.Write(), 0u);
    const QByteArray stream = road.core->WrittenTo(0x10);
    const QByteArray memCfg = road.core->WrittenTo(0x20);
    QVERIFY(!stream.isEmpty() && !memCfg.isEmpty());

    // One bench for all rows: the sources are analysed once, with the vendor memory models and the
    // bench named after the unit's depth.
    const int depth = unit->FifoDepth();
    static int benchDepth = depth;
    QCOMPARE(depth, benchDepth);
    static GhdlBench bench({GhdlBench::Source("resources/hdl/common/vdr_pkg.vhd"),
                            GhdlBench::Source("resources/hdl/common/vdr_comparator.vhd"),
                            GhdlBench::Source("resources/hdl/common/vdr_trig_unit.vhd"),
                            GhdlBench::Source("resources/hdl/common/vdr_mem_ctrl.vhd"),
                            GhdlBench::Source("resources/hdl/common/vdr_mem_read.vhd"),
                            GhdlBench::Source("resources/hdl/common/vdr_shift_reg.vhd"),
                            GhdlBench::Source("resources/hdl/common/vdr_shift_reg_rd.vhd"),
                            GhdlBench::Source("resources/hdl/common/vdr_capture_unit.vhd"),
                            QStringLiteral("vdr_mem_models.vhd"),
                            GhdlBench::Source("tests/coregen/hdl/tb_pkg.vhd"),
                            QStringLiteral("tb_capture.vhd")},
                           QStringLiteral("tb_capture"));
    // The pointer FIFO reads in the mode the Quartus Pro IP template asks for.
    const QByteArray showAhead = PointerFifoShowAhead(GhdlBench::Source(QStringLiteral("resources/hdl/ip/pro")));
    QVERIFY(!showAhead.isEmpty());
    for (const char *file : {"vdr_mem_models.vhd", "tb_capture.vhd"})
        QVERIFY(bench.WriteFile(file, ReadSource(QStringLiteral("tests/coregen/hdl/") + file)
                                          .replace("<Depth>", QByteArray::number(depth))
                                          .replace("<Width>", QByteArray::number(kWidth))
                                          .replace("<PtrWidth>", QByteArray::number(NrOfBits(quint32(depth / 16)) + 12))
                                          .replace("<ShowAhead>", showAhead)));
    QVERIFY(bench.WriteFile("cfg.txt", RecordingCore::Decimal(stream)));
    QVERIFY(bench.WriteFile("memcfg.txt", RecordingCore::Decimal(memCfg)));
    const int d = CaptureUnitDepthBits(&p.system, &p.core, unit);
    QCOMPARE(CaptureUnitAddressBits(&p.system, &p.core, unit), d + NrOfBits(quint32(depth - 1)) - 2);
    const QStringList generics{
        QStringLiteral("g_MAX_SAMPLES=%1").arg(kMaxSamples),
        QStringLiteral("g_STOP_AT=%1").arg(c.stopAt),
        QStringLiteral("g_UNCOND=%1").arg(c.uncond ? "true" : "false"),
        QStringLiteral("g_TRIG_WIDTH=%1").arg(kWidth),
        QStringLiteral("g_COUNTER_WIDTH=%1").arg(c.counterWidth),
        QStringLiteral("g_QUALIFY=%1").arg(c.qualify ? "true" : "false"),
        QStringLiteral("g_D_BITS=%1").arg(d),
        QStringLiteral("g_W_BITS=%1").arg(CaptureUnitWordBits(&p.system, &p.core, unit)),
        QStringLiteral("g_READ_EVERY=%1").arg(c.readEvery),
        QStringLiteral("g_RESTART_AT=%1").arg(c.restartAt),
        QStringLiteral("g_RESTART_RESET=%1").arg(c.restartReset ? "true" : "false"),
        QStringLiteral("g_COND_START=") + ConditionMarks({16, 1})};
    QVERIFY2(bench.Run(generics, QStringLiteral("2ms")), qPrintable(bench.Log()));
    const Output out = Parse(bench.ReadFile("rows.txt"));

    // The expected rows, segment by segment, from the sample at which the unit armed.
    const int endedSegments = c.segmentsEnded;
    QCOMPARE(out.segments.size(), endedSegments);
    QVERIFY(out.arms.size() >= endedSegments);
    SimCaptureConfig sim;
    QVERIFY(sim.Decode(SimCaptureGeometry::From(p.core, 8192).units[0], 1, stream));
    const QVector<quint64> x = BenchSources(kWidth, kMaxSamples);
    auto eval = [&](int tu, int m) {
        const quint64 before = m > 0 ? x[m - 1] : 0;
        return sim.Evaluate(tu, &x[m], &before, nullptr);
    };
    auto qualified = [&](int m) { return !c.qualify || eval(1, m); };
    const int count = c.counterWidth > 0 && settings->TriggerCounterEnable() ? settings->TriggerCounterValue() - 1 : 0;
    for (int s = 0; s < endedSegments; ++s) {
        int m = out.arms.at(s);
        QVERIFY(m >= 0);
        for (int pre = 0; pre < c.triggerPosition; ++m)
            pre += qualified(m) ? 1 : 0;
        int t = -1;
        if (c.uncond && s == 0) {
            t = m;
        } else {
            for (int hits = 0; m < kMaxSamples; ++m) {
                if (!eval(0, m) || (sim.triggerMask && !qualified(m)))
                    continue;
                if (hits++ == count) {
                    t = m;
                    break;
                }
            }
        }
        QVERIFY2(t >= 0, "no trigger within the samples");
        // The trigger is taken only once TriggerPosition rows are stored: with a trigger on every
        // sample it is the sample TriggerPosition rows after the first, never one earlier.
        QVERIFY(s < out.triggers.size());
        QCOMPARE(out.triggers.at(s), t);
        QList<quint64> expected;
        for (int k = t - 1; k >= out.arms.at(s) && expected.size() < c.triggerPosition; --k)
            if (qualified(k))
                expected.prepend(x[k]);
        for (int k = t; expected.size() < c.samplesPerSegment && k < kMaxSamples; ++k)
            if (qualified(k))
                expected.append(x[k]);
        const QList<quint64> &rows = out.segments.at(s);
        QCOMPARE(rows.size(), c.samplesPerSegment);
        QCOMPARE(rows.at(c.triggerPosition), x[t]);
        if (c.readEvery == 1 || c.restartAt >= 0) {
            QCOMPARE(rows, expected);
            continue;
        }
        // Rows were lost once the memory was full, but every row that came out is the source's
        // row of its sample, in sample order, and the memory's worth of rows before the first
        // loss is complete.
        QVERIFY(rows != expected);
        QCOMPARE(rows.mid(0, depth - 1), expected.mid(0, depth - 1));
        int last = -1;
        for (const quint64 row : rows) {
            const int k = int(row & 0xFFFF);
            QVERIFY2(k > last && x[k] == row, qPrintable(QString::number(row, 16)));
            last = k;
        }
    }
    // The trigger output, which other units take in, rises on each segment's trigger sample and
    // falls on the edge that arms the next segment, or at the capture's end: never up while the
    // unit stores a segment's first rows or is idle. (The restarted cases are left out: the first
    // capture's output falls after the restart's mark.)
    if (c.restartAt < 0) {
        QCOMPARE(out.rises, out.triggers);
        QCOMPARE(out.falls.size(), out.rises.size());
        for (int s = 0; s < out.falls.size(); ++s) {
            if (s + 1 < out.arms.size())
                QCOMPARE(out.falls.at(s), out.arms.at(s + 1) - 1);
            else
                QVERIFY(out.falls.at(s) >= out.rises.at(s) + c.samplesPerSegment - c.triggerPosition - 1);
        }
    }
    // Oflw stays set until Reset.
    QCOMPARE(out.overflow, c.readEvery > 1 && !c.restartReset);
    QCOMPARE(out.captureEnd, endedSegments * c.samplesPerSegment);
}

QTEST_GUILESS_MAIN(TestCoreCapture)
#include "tst_CoreCapture.moc"
