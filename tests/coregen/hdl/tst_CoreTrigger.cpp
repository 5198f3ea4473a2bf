// The core's trigger unit in VHDL against the simulated core's evaluator: the program's
// IPCaptureCtrl builds a unit's configuration stream from a project's trigger equation, the GHDL
// bench loads it into the configuration register and runs the bench's sample source through the
// trigger unit, and every sample's result must equal SimCaptureConfig::Evaluate on the same
// samples, and what the condition means on its own terms.

#include "../../capture/CaptureTestProject.h"
#include "CoreBenchSupport.h"
#include "capture/IPCaptureCtrl.h"
#include "sim/core/SimCaptureConfig.h"
#include "sim/core/SimCaptureGeometry.h"

#include <QtTest>

#include <functional>

namespace {

// The run has to reach the latest event a row expects: 0x1234 is sample 4660, and hi only exceeds
// 0x0E from sample 0x0F00 = 3840 on, so a much shorter run would leave those rows without a hit.
constexpr int kSamples = 5000;

// One row of the test. `setUp` puts the condition into the project, while `expected` states the
// same condition in plain C++, so the two are written independently. `expected` describes the raw
// condition of a sample; the trigger counter shows up only in `fireAt`.
struct Case
{
    const char *name;
    int unitType;      // 1: comparisons
    int counterWidth;
    // Runs after the test has set the unit type and counter width and called Sync, so it adds only
    // conditions, output logic and counter settings.
    std::function<void(CaptureTestProject &)> setUp;
    // What the condition means for sample n (cnt = bits 0-15, flag = bit 16).
    std::function<bool(int n, quint64 x)> expected;
    int fireAt;        // sample of the event (-2: the first hit)
    // The probes of the data group; the default is cnt (bits 0-15) and flag (bit 16), the other
    // layout lo (bits 0-7), hi (bits 8-15) and flag.
    QList<int> probes = {16, 1};
};

// Adds up to 17 bits like the default {16, 1}, so the same sample source and bench width serve
// both layouts and only the probe boundaries move.
const QList<int> kBytes{8, 8, 1};

bool Lo(quint64 x, quint64 v) { return (x & 0xFF) == v; }
bool Hi(quint64 x, quint64 v) { return ((x >> 8) & 0xFF) == v; }
// Also applied to n - 1 by the edge rows, which works because cnt equals the sample number over
// the whole run.
bool Bit3(quint64 x) { return (x >> 3) & 1; }

const QList<Case> &Cases()
{
    // The rows pass Condition the probe index, whether the condition belongs to the OR part, the
    // operator and the pattern. Operators 0 to 7 are ==, !=, >, <, >=, <=, inside and outside a
    // range. The two range rows give their bounds in opposite order: 0x20 then 0x10 for inside,
    // 0x10 then 0x20 for outside. Patterns start with the highest bit, so an R after twelve X
    // stands for bit 3.
    static const QList<Case> cases{
        {"cnt == 0x1234", 0, 0,
         [](CaptureTestProject &p) { p.Condition(0, 0, false, 0, Bin(0x1234, 16)); },
         [](int, quint64 x) { return (x & 0xFFFF) == 0x1234; }, 0x1234},
        {"rising edge of cnt bit 3", 0, 0,
         [](CaptureTestProject &p) { p.Condition(0, 0, false, 0, QStringLiteral("XXXXXXXXXXXXRXXX")); },
         [](int n, quint64) { return n % 16 == 8; }, 8},
        {"cnt != 0x1234 (any bit differs)", 0, 0,
         [](CaptureTestProject &p) { p.Condition(0, 0, false, 1, Bin(0x1234, 16)); },
         [](int, quint64 x) { return (x & 0xFFFF) != 0x1234; }, 0},
        {"cnt in [0x10..0x20]", 1, 0,
         [](CaptureTestProject &p) { p.Condition(0, 0, false, 6, Bin(0x20, 16), Bin(0x10, 16)); },
         [](int, quint64 x) { return (x & 0xFFFF) >= 0x10 && (x & 0xFFFF) <= 0x20; }, 0x10},
        {"cnt outside [0x10..0x20]", 1, 0,
         [](CaptureTestProject &p) { p.Condition(0, 0, false, 7, Bin(0x10, 16), Bin(0x20, 16)); },
         [](int, quint64 x) { return (x & 0xFFFF) < 0x10 || (x & 0xFFFF) > 0x20; }, 0},
        {"cnt > 0x0FA0 in the OR part", 1, 0,
         [](CaptureTestProject &p) { p.Condition(0, 0, true, 2, Bin(0x0FA0, 16)); },
         [](int, quint64 x) { return (x & 0xFFFF) > 0x0FA0; }, 0x0FA1},
        {"cnt == 0x0100 OR flag == 1", 0, 0,
         [](CaptureTestProject &p) {
             // The two conditions sit in different parts, and the parts are joined by AND unless
             // told otherwise, so the gate has to be switched to OR.
             p.Condition(0, 0, false, 0, Bin(0x0100, 16));
             p.Condition(0, 1, true, 0, QStringLiteral("1"));
             p.Trigger(0)->OutputEquation()->SetCombineWithAnd(false);
         },
         [](int, quint64 x) { return (x & 0xFFFF) == 0x0100 || ((x >> 16) & 1); }, -2},
        {"NOT (cnt == 0x1234)", 0, 0,
         [](CaptureTestProject &p) {
             // The OR part is empty and must count as true under the default AND gate; otherwise
             // the inverted result would also be true at 0x1234.
             p.Condition(0, 0, false, 0, Bin(0x1234, 16));
             p.Trigger(0)->OutputEquation()->SetInvertCombined(true);
         },
         [](int, quint64 x) { return (x & 0xFFFF) != 0x1234; }, 0},
        {"3rd rising edge of cnt bit 3", 0, 8,
         [](CaptureTestProject &p) {
             // Bit 3 rises at samples 8, 24 and 40. With the counter at 3 the event belongs to
             // sample 40, while the per-sample result still marks every edge.
             p.Condition(0, 0, false, 0, QStringLiteral("XXXXXXXXXXXXRXXX"));
             p.Settings(0)->CaptureSettings()->SetTriggerCounterEnable(true);
             p.Settings(0)->CaptureSettings()->SetTriggerCounterValue(3);
         },
         [](int n, quint64) { return n % 16 == 8; }, 40},
        {"no condition: the first sample", 0, 0, [](CaptureTestProject &) {},
         [](int, quint64) { return true; }, 0},

        // Each condition of the OR part holds on its own; the AND part needs all of its own.
        {"lo == 0x05 OR hi == 0x03: either alone", 0, 0,
         [](CaptureTestProject &p) {
             // Both conditions are in the OR part, so sample 5 hits through lo alone, and samples
             // 0x0300 to 0x03FF hit through hi alone.
             p.Condition(0, 0, true, 0, Bin(0x05, 8));
             p.Condition(0, 1, true, 0, Bin(0x03, 8));
         },
         [](int, quint64 x) { return Lo(x, 0x05) || Hi(x, 0x03); }, 0x0005, kBytes},
        {"lo == 0x05 AND hi == 0x03: both", 0, 0,
         [](CaptureTestProject &p) {
             // Sample 5 matches lo and 0x0300 matches hi, but the first sample that matches both
             // is 0x0305.
             p.Condition(0, 0, false, 0, Bin(0x05, 8));
             p.Condition(0, 1, false, 0, Bin(0x03, 8));
         },
         [](int, quint64 x) { return Lo(x, 0x05) && Hi(x, 0x03); }, 0x0305, kBytes},
        {"lo != 0x00 OR hi != 0x00", 0, 0,
         [](CaptureTestProject &p) {
             // Sample 0 fails both conditions; sample 1 already hits because lo differs, though hi
             // is still zero.
             p.Condition(0, 0, true, 1, Bin(0x00, 8));
             p.Condition(0, 1, true, 1, Bin(0x00, 8));
         },
         [](int, quint64 x) { return !Lo(x, 0) || !Hi(x, 0); }, 0x0001, kBytes},
        {"lo != 0x00 AND hi != 0x00: both differ", 0, 0,
         [](CaptureTestProject &p) {
             // Samples 1 to 0xFF have hi zero and 0x0100 has lo zero, so 0x0101 is the first with
             // both different from zero.
             p.Condition(0, 0, false, 1, Bin(0x00, 8));
             p.Condition(0, 1, false, 1, Bin(0x00, 8));
         },
         [](int, quint64 x) { return !Lo(x, 0) && !Hi(x, 0); }, 0x0101, kBytes},
        {"hi > 0x0E OR lo == 0x05 OR flag != 0", 1, 0,
         [](CaptureTestProject &p) {
             // Mixes a comparison with equality conditions in one unit, which is why the row needs
             // unit type 1. The conditions are added out of probe order, so each must still land
             // on its own probe's bits.
             p.Condition(0, 1, true, 2, Bin(0x0E, 8));
             p.Condition(0, 0, true, 0, Bin(0x05, 8));
             p.Condition(0, 2, true, 1, QStringLiteral("0"));
         },
         [](int, quint64 x) { return ((x >> 8) & 0xFF) > 0x0E || Lo(x, 0x05) || ((x >> 16) & 1); }, -2, kBytes},
        {"(lo == 0x05 OR flag == 1) AND hi != 0x00", 0, 0,
         [](CaptureTestProject &p) {
             // Uses both parts at once: lo and flag share the OR part, hi is alone in the AND
             // part, and the default AND gate joins them. Nothing can hit before sample 0x0100,
             // since hi is zero until then.
             p.Condition(0, 0, true, 0, Bin(0x05, 8));
             p.Condition(0, 2, true, 0, QStringLiteral("1"));
             p.Condition(0, 1, false, 1, Bin(0x00, 8));
         },
         [](int, quint64 x) { return (Lo(x, 0x05) || ((x >> 16) & 1)) && !Hi(x, 0); }, -2, kBytes},

        // Comparisons at their boundary: the value itself is in.
        {"cnt >= 0x0100", 1, 0, [](CaptureTestProject &p) { p.Condition(0, 0, false, 4, Bin(0x0100, 16)); },
         [](int, quint64 x) { return (x & 0xFFFF) >= 0x0100; }, 0x0100},
        {"cnt <= 0x0100", 1, 0, [](CaptureTestProject &p) { p.Condition(0, 0, false, 5, Bin(0x0100, 16)); },
         [](int, quint64 x) { return (x & 0xFFFF) <= 0x0100; }, 0},
        {"cnt < 0x0100", 1, 0, [](CaptureTestProject &p) { p.Condition(0, 0, false, 3, Bin(0x0100, 16)); },
         [](int, quint64 x) { return (x & 0xFFFF) < 0x0100; }, 0},

        // Edge symbols against "no change" on cnt bit 3, which changes every 8th sample.
        {"cnt bit 3 N (no change)", 0, 0,
         [](CaptureTestProject &p) { p.Condition(0, 0, false, 0, QStringLiteral("XXXXXXXXXXXXNXXX")); },
         [](int n, quint64 x) { return n == 0 || Bit3(x) == Bit3(quint64(n - 1)); }, 0},
        {"cnt bit 3 B (either edge)", 0, 0,
         [](CaptureTestProject &p) { p.Condition(0, 0, false, 0, QStringLiteral("XXXXXXXXXXXXBXXX")); },
         [](int n, quint64 x) { return n > 0 && Bit3(x) != Bit3(quint64(n - 1)); }, 8},
        {"cnt bit 3 F (falling)", 0, 0,
         [](CaptureTestProject &p) { p.Condition(0, 0, false, 0, QStringLiteral("XXXXXXXXXXXXFXXX")); },
         [](int n, quint64 x) { return n > 0 && !Bit3(x) && Bit3(quint64(n - 1)); }, 16},

        // The output logic's switches, each on its own part: AND part lo == 0x05, OR part
        // hi == 0x03, joined by an OR gate.
        {"NOT (lo == 0x05) OR hi == 0x03", 0, 0,
         [](CaptureTestProject &p) {
             // The inversion touches the AND part only. Sample 0 hits because lo is not 5, sample
             // 0x0005 misses, and 0x0305 hits again through hi.
             p.Condition(0, 0, false, 0, Bin(0x05, 8));
             p.Condition(0, 1, true, 0, Bin(0x03, 8));
             p.Trigger(0)->OutputEquation()->SetCombineWithAnd(false);
             p.Trigger(0)->OutputEquation()->SetInvertAndInput(true);
         },
         [](int, quint64 x) { return !Lo(x, 0x05) || Hi(x, 0x03); }, 0, kBytes},
        {"lo == 0x05 OR NOT (hi == 0x03)", 0, 0,
         [](CaptureTestProject &p) {
             // Mirror of the row before. Sample 0 hits because hi is not 3; between 0x0300 and
             // 0x03FF only 0x0305 hits, through lo.
             p.Condition(0, 0, false, 0, Bin(0x05, 8));
             p.Condition(0, 1, true, 0, Bin(0x03, 8));
             p.Trigger(0)->OutputEquation()->SetCombineWithAnd(false);
             p.Trigger(0)->OutputEquation()->SetInvertOrInput(true);
         },
         [](int, quint64 x) { return Lo(x, 0x05) || !Hi(x, 0x03); }, 0, kBytes},
        {"lo == 0x05 AND NOT (hi == 0x03)", 0, 0,
         [](CaptureTestProject &p) {
             // The gate stays at its default AND here, so sample 0x0005 hits but 0x0305 does not.
             p.Condition(0, 0, false, 0, Bin(0x05, 8));
             p.Condition(0, 1, true, 0, Bin(0x03, 8));
             p.Trigger(0)->OutputEquation()->SetInvertOrInput(true);
         },
         [](int, quint64 x) { return Lo(x, 0x05) && !Hi(x, 0x03); }, 0x0005, kBytes},
    };
    // The list is static, so the reference stays valid after the call and an index names the same
    // row in the data function and in the test.
    return cases;
}

} // namespace

class TestCoreTrigger : public QObject
{
    Q_OBJECT

private slots:
    void triggerUnitAgreesWithTheEvaluator_data();
    void triggerUnitAgreesWithTheEvaluator();
};

void TestCoreTrigger::triggerUnitAgreesWithTheEvaluator_data()
{
    // Only the index travels through the test table; the std::function members of a row are looked
    // up in Cases() again by the test itself.
    QTest::addColumn<int>("index");
    for (int i = 0; i < Cases().size(); ++i)
        QTest::newRow(Cases().at(i).name) << i;
}

// Takes one row through two paths that share the same configuration stream: GHDL simulates the
// VHDL unit and writes its hits, then the evaluator decodes the stream and judges the same
// samples. The VHDL result is also held against the row's own predicate, so an error common to
// both implementations would still show.
void TestCoreTrigger::triggerUnitAgreesWithTheEvaluator()
{
    QFETCH(int, index);
    const Case &c = Cases().at(index);
    CaptureTestProject p(1, c.probes);
    p.Unit(0)->SetTriggerUnitType(c.unitType);
    p.Unit(0)->SetCounterWidth(c.counterWidth);
    p.Sync();
    c.setUp(p);

    // The stream as the program sends it: the data bytes of register 0x10's frames.
    RegisterRoad road;
    QCOMPARE(road.link.Open(), 0);
    IPCaptureCtrl ctrl(&p.core, &p.debugging);
    road.Wire(ctrl);
    // The unit is selected before Write, as Write sends the stream for the controller's current
    // unit.
    ctrl.SetCaptureUnit(0);
    QCOMPARE(ctrl.Write(), 0u);
    const QByteArray stream = road.core->WrittenTo(0x10);
    QVERIFY(!stream.isEmpty());

    // One bench for all rows: the sources are analysed once.
    static GhdlBench bench({GhdlBench::Source("resources/hdl/common/vdr_pkg.vhd"),
                            GhdlBench::Source("resources/hdl/common/vdr_shift_reg.vhd"),
                            GhdlBench::Source("resources/hdl/common/vdr_comparator.vhd"),
                            GhdlBench::Source("resources/hdl/common/vdr_trig_unit.vhd"),
                            GhdlBench::Source("tests/coregen/hdl/tb_pkg.vhd"),
                            GhdlBench::Source("tests/coregen/hdl/tb_trig_unit.vhd")},
                           QStringLiteral("tb_trig_unit"));
    // The bench object is shared by all rows, so its configuration file has to be replaced before
    // every run.
    QVERIFY(bench.WriteFile("cfg.txt", RecordingCore::Decimal(stream)));
    // Must equal the sum of the row's probe widths, 16 + 1 or 8 + 8 + 1, and is used for the VHDL
    // generic and for BenchSources alike.
    const int width = 17;
    const QStringList generics{QStringLiteral("g_SAMPLES=%1").arg(kSamples),
                               QStringLiteral("g_WIDTH=%1").arg(width),
                               QStringLiteral("g_COUNTER_WIDTH=%1").arg(c.counterWidth),
                               QStringLiteral("g_WITH_COMPARE=%1").arg(c.unitType == 1 ? "true" : "false"),
                               QStringLiteral("g_COND_START=") + ConditionMarks(c.probes)};
    QVERIFY2(bench.Run(generics, QStringLiteral("1ms")), qPrintable(bench.Log()));
    // The first line holds one character per sample, '1' for a hit; the second holds the number of
    // the sample at which the event fired.
    const QList<QByteArray> out = bench.ReadFile("hits.txt").split('\n');
    QVERIFY2(out.size() >= 2, qPrintable(bench.Log()));
    const QByteArray hits = out.at(0).trimmed();
    const int fired = out.at(1).trimmed().toInt();
    // The loop below indexes hits by sample number, so a short line has to stop the test here.
    QCOMPARE(hits.size(), kSamples);

    SimCaptureConfig sim;
    QVERIFY(sim.Decode(SimCaptureGeometry::From(p.core, 8192).units[0], 1, stream));
    const QVector<quint64> x = BenchSources(width, kSamples);
    // -1 means no mismatch so far. The loop keeps the first mismatch of each kind and ends early
    // once both are known.
    int firstDifference = -1, firstMeaning = -1;
    for (int n = 0; n < kSamples && (firstDifference < 0 || firstMeaning < 0); ++n) {
        // Sample 0 has no predecessor and is compared with zero. As cnt starts at 0, no edge is
        // seen there: the N row hits at sample 0 and the B row does not.
        const quint64 before = n > 0 ? x[n - 1] : 0;
        const bool core = hits.at(n) == '1';
        if (firstDifference < 0 && core != sim.Evaluate(0, &x[n], &before, nullptr))
            firstDifference = n;
        if (firstMeaning < 0 && core != c.expected(n, x[n]))
            firstMeaning = n;
    }
    // Checked first because it tells the sides apart: if the hits match the plain condition and
    // only the next check fails, it is the evaluator that deviates.
    QCOMPARE(firstMeaning, -1);
    QCOMPARE(firstDifference, -1);
    // For rows marked -2 the event must coincide with the first '1' of the hit line. That holds
    // only without a trigger counter; the counter row has its first hit at 8 but fires at 40, so
    // it states its sample explicitly.
    if (c.fireAt == -2)
        QCOMPARE(fired, int(hits.indexOf('1')));
    else
        QCOMPARE(fired, c.fireAt);
}

QTEST_GUILESS_MAIN(TestCoreTrigger)
#include "tst_CoreTrigger.moc"
