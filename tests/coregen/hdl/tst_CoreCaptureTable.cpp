// The whole generated core, two capture units in clocks of their own, runs a table of captures one
// after the other in one simulation: the program's capture setup configures the units one after
// another (each after its own ClearSR) and its register classes start them over I2C, the probe
// side takes the rows off the scrambled lanes, and each capture must hold exactly the rows that the
// sim's trigger evaluator computes from the sources for the sample at which the unit armed; the
// program's download then writes exactly those rows into the unit's database. Unit 1 triggered by
// unit 0's event is checked in time: its trigger row is the sample it took while unit 0's event
// reached it. Units of very different configuration lengths on one sampling clock, started by one
// LoadCtrl, all arm on the same sample. A unit's trigger output rises whatever gave the trigger
// (Uncond too), and a unit on it takes its trigger at a fixed sample after it, on one clock or two,
// each input pipe of the giving unit adding a sample and each of the taking unit's taking one off.

#include "TopBench.h"
#include "capture/IPMemoryStat.h"
#include "capture/control/CaptureSetup.h"
#include "insertion/base/InsertionStepIds.h"
#include "sim/core/SimCaptureConfig.h"
#include "sim/core/SimCaptureGeometry.h"
#include "sim/probe/SimCaptureUnits.h"
#include "support/OutsideTools.h"

#include <QStandardPaths>
#include <QtTest>

#include <functional>

namespace {

constexpr int kWidth = 17;             // probes of 8, 8 and 1 bits: cnt low byte, high byte, LFSR bit
constexpr int kCu0PeriodNs = 40;
constexpr int kCu1PeriodNs = 36;
constexpr int kSamples = 70000;
constexpr int kMaxArmDelay = 400;       // samples from the Stop of the starting transaction to arming

enum Check { Exact, OnUnit0Event };

struct Unit
{
    int triggerPosition = 8;
    int samples = 32;
    Check check = Exact;
};

struct Case
{
    const char *name;
    std::function<void(CaptureTestProject &)> setUp;
    QMap<int, Unit> units;              // the units the case starts
};

CfgDBEquationSignal *Condition(CaptureTestProject &p, CfgDBAndOrEquation *part, const CfgDBProbe *probe, int op,
                               const QString &v1, const QString &v2 = QString())
{
    auto *c = new CfgDBEquationSignal;
    c->SetProbesDictionary(&p.dictionary);
    c->SetProbe(probe);
    c->SetEnable(true);
    c->SetOperation(op);
    c->SetValue1(v1);
    c->SetValue1Radix("bin");
    c->SetValue2(v2.isEmpty() ? v1 : v2);
    c->SetValue2Radix("bin");
    part->AppendSignal(c);
    return c;
}

CfgDBEquation *Qualification(CaptureTestProject &p, int u)
{
    return p.Settings(u)->DataGroups()->DataGroupSettings(0)->TriggerSettings()->QualificationEquation();
}

const QList<Case> &Cases()
{
    static const QList<Case> cases{
        {"cnt bits 7-4 != 0000",
         [](CaptureTestProject &p) { p.Condition(0, 0, false, 1, QStringLiteral("0000XXXX")); }, {{0, {}}}},
        {"cnt low byte in [0x10..0x20]",
         [](CaptureTestProject &p) { p.Condition(0, 0, false, 6, Bin(0x20, 8), Bin(0x10, 8)); }, {{0, {4, 40}}}},
        {"cnt low byte outside [0x10..0x20]",
         [](CaptureTestProject &p) { p.Condition(0, 0, false, 7, Bin(0x10, 8), Bin(0x20, 8)); }, {{0, {}}}},
        {"cnt low byte == 0x80 OR flag == 1",
         [](CaptureTestProject &p) {
             p.Condition(0, 0, false, 0, Bin(0x80, 8));
             p.Condition(0, 2, true, 0, QStringLiteral("1"));
             p.Trigger(0)->OutputEquation()->SetCombineWithAnd(false);
         },
         {{0, {}}}},
        {"cnt low byte == 0x05 OR cnt high byte == 0x03 (either alone)",
         [](CaptureTestProject &p) {
             p.Condition(0, 0, true, 0, Bin(0x05, 8));
             p.Condition(0, 1, true, 0, Bin(0x03, 8));
         },
         {{0, {}}}},
        {"NOT (cnt low byte != 0x34)",
         [](CaptureTestProject &p) {
             p.Condition(0, 0, false, 1, Bin(0x34, 8));
             p.Trigger(0)->OutputEquation()->SetInvertCombined(true);
         },
         {{0, {16, 48}}}},
        {"3rd rising edge of cnt bit 3",
         [](CaptureTestProject &p) {
             p.Condition(0, 0, false, 0, QStringLiteral("XXXXRXXX"));
             p.Settings(0)->CaptureSettings()->SetTriggerCounterEnable(true);
             p.Settings(0)->CaptureSettings()->SetTriggerCounterValue(3);
         },
         {{0, {}}}},
        {"rows where flag == 1, 5th qualified rising edge of cnt bit 2",
         [](CaptureTestProject &p) {
             p.Condition(0, 0, false, 0, QStringLiteral("XXXXXRXX"));
             p.Settings(0)->CaptureSettings()->SetTriggerCounterEnable(true);
             p.Settings(0)->CaptureSettings()->SetTriggerCounterValue(5);
             p.Trigger(0)->OutputEquation()->SetMaskWithQualification(true);
             Condition(p, Qualification(p, 0)->AndEquation(), p.Probe(0, 2), 0, QStringLiteral("1"));
         },
         {{0, {6, 30}}}},
        {"unit 1 on unit 0's event (cnt low byte == 0x55), other clock",
         [](CaptureTestProject &p) {
             p.Condition(0, 0, false, 0, Bin(0x55, 8));
             CfgDBOtherCaptureUnits *others = p.Trigger(1)->AndEquation()->OtherCaptureUnits();
             others->SetEnable(true);
             others->SetCaptureUnitEnable(1);
         },
         {{0, {}}, {1, {10, 40, OnUnit0Event}}}},
        {"both units at once, each on its own condition",
         [](CaptureTestProject &p) {
             p.Condition(0, 0, false, 0, Bin(0xA0, 8));
             p.Condition(1, 0, false, 0, QStringLiteral("XXXRXXXX"));
         },
         {{0, {}}, {1, {12, 36}}}},
    };
    return cases;
}

// Three units whose configurations differ most in length, on one sampling clock: unit 0 a 3-bit
// trigger probe and 16 data-only bits; unit 1 two data groups of different layouts, a 16-bit probe
// and probes of 8, 8 and 1 bits; unit 2 trigger probes of 16, 8 and 16 bits (condition marks that
// read differently from either end) behind one input pipe. Every unit's rows carry cnt in bits
// 0-15 (unit 0's in its trigger and data-only bits).
void ShapeOneClockUnits(CaptureTestProject &p)
{
    p.AddTriggerProbe(0, 3);
    p.AddTriggerProbe(0, 16);
    p.Unit(0)->DataGroup(0)->Signal(1)->SetTrigger(false);
    p.Unit(1)->SetNrOfDataGroups(2);
    p.AddTriggerProbe(1, 16, 0);
    for (int w : {8, 8, 1})
        p.AddTriggerProbe(1, w, 1);
    for (int w : {16, 8, 16})
        p.AddTriggerProbe(2, w);
    p.Unit(2)->SetNrOfPipes(1);
    p.Sync();
}

const QList<int> kOneClockRowBits{19, 17, 40};

struct TogetherRun
{
    const char *name;
    bool uncond;
    QList<quint32> units;
    std::function<void(CaptureTestProject &)> setUp;
};

const QList<TogetherRun> &TogetherRuns()
{
    static const QList<TogetherRun> runs{
        {"all three unconditionally", true, {0, 1, 2}, [](CaptureTestProject &) {}},
        // the value comes round every 8 samples: each unit takes the first one after its own
        // pre-trigger rows
        {"all three on cnt bits 2-0 == 101", false, {0, 1, 2},
         [](CaptureTestProject &p) {
             p.Condition(0, 0, false, 0, QStringLiteral("101"));
             p.Condition(1, 0, false, 0, QStringLiteral("XXXXXXXXXXXXX101"));
             p.Condition(2, 0, false, 0, QStringLiteral("XXXXXXXXXXXXX101"));
         }},
        // Unit 1 on its second group: either byte alone fires (the high byte never holds 0xFE
        // here); unit 2: cnt's top bit, left of the low bits' value, belongs to the same condition
        // as they do.
        {"unit 1's group 1: low byte == 0x23 OR high byte == 0xFE; unit 2: cnt == 0XXXXXXXX0110011 OR its "
         "third probe == 0x5A5A",
         false, {1, 2},
         [](CaptureTestProject &p) {
             p.Settings(1)->SetDataGroup(1);
             CfgDBAndOrEquation *orPart = p.Trigger(1, 1)->OrEquation();
             Condition(p, orPart, p.Unit(1)->DataGroup(1)->Signal(0)->Probe(), 0, Bin(0x23, 8));
             Condition(p, orPart, p.Unit(1)->DataGroup(1)->Signal(1)->Probe(), 0, Bin(0xFE, 8));
             p.Condition(2, 0, true, 0, QStringLiteral("0XXXXXXXX0110011"));
             p.Condition(2, 2, true, 0, Bin(0x5A5A, 16));
         }},
    };
    return runs;
}

// Unit 0 counts and qualifies (two trigger units), unit 1 does neither.
void ShapeUnits(CaptureTestProject &p)
{
    p.Unit(0)->SetCounterWidth(8);
    p.Unit(0)->SetStorageQualification(true);
    p.Unit(0)->SetNrOfTriggerUnits(2);
    p.Sync();
}

struct Capture
{
    QList<quint64> rows;
    int segmentEnds = 0;
    int captureEnd = -1;
};

// One burst segment of `unit` for unit u.
void OneSegment(CaptureTestProject &q, int u, const Unit &unit)
{
    CfgDBCaptureSettings *settings = q.Settings(u)->CaptureSettings();
    settings->SetTransferMode(0);
    settings->SetTriggerPosition(quint64(unit.triggerPosition));
    settings->SetSamplesPerSegmentBurst(quint64(unit.samples));
    settings->SetNumberOfSegments(1);
}

// The program's capture start on the core: the started units' resets, per unit ClearSR and its
// configuration stream, per unit its memory control, then Start (Uncond for those in `uncond`) for
// all of them and one LoadCtrl. Appends the stream each unit received to `streams`, in the order of
// `units`. False when a write failed.
bool StartCaptures(TopBench &b, CaptureTestProject &q, const QList<quint32> &units, const QList<quint32> &uncond,
                   QList<QByteArray> *streams = nullptr)
{
    QList<int> before;
    for (quint32 u : units)
        before << b.road.core->WrittenTo(quint8(0x10 + u)).size();
    IPCaptureCtrl ctrl(&q.core, &q.debugging);
    b.road.Wire(ctrl);
    IPMemoryCtrl mem(&q.core, &q.debugging, &q.system);
    b.road.Wire(mem);
    IPCaptureRunCtrl run;
    b.road.Wire(run);
    CaptureSetup setup(nullptr, &b.access, &run, &ctrl, &mem, nullptr, nullptr);
    setup.SetNrOfCaptureUnits(quint32(q.core.CaptureUnits()->NrOfCaptureUnits()));
    if (setup.ResetUnits(units) != 0 || setup.WriteCaptureControl(units) != 0 || setup.WriteMemoryControl(units) != 0)
        return false;
    run.Init();
    for (int i = 0; i < units.size(); ++i) {
        if (streams != nullptr)
            *streams << b.road.core->WrittenTo(quint8(0x10 + units.at(i))).mid(before.at(i));
        if (uncond.contains(units.at(i)))
            run.SetUncond(quint8(units.at(i)), true);
        else
            run.SetStart(quint8(units.at(i)), true);
    }
    if (run.Write() != 0)
        return false;
    b.access.Init();
    b.access.SetLoadCtrl();
    return b.access.Write() == 0;
}

// After a pause of `us` for the rows to leave: Reset of the units.
bool ResetCaptures(TopBench &b, int nrOfUnits, const QList<quint32> &units, int us)
{
    b.road.core->AppendPause(us);
    IPCaptureRunCtrl run;
    b.road.Wire(run);
    run.SetNrOfCaptureUnits(quint8(nrOfUnits));
    run.Init();
    for (quint32 u : units)
        run.SetReset(quint8(u), true);
    return run.Write() == 0;
}

// The I2C transactions (from 0) the recording core holds so far.
int Transactions(const TopBench &b)
{
    int n = 0;
    for (const QByteArray &line : b.road.core->Script().split('\n'))
        n += line.startsWith("W ") || line.startsWith("R ") ? 1 : 0;
    return n;
}

// The samples the source of unit `unit` (0 or 1) had presented at each I2C Stop of the bench's run.
QList<int> SamplesAtStops(const TopBench &b, int unit)
{
    QList<int> stops;
    for (const QByteArray &line : TestFiles::Read(b.src + QStringLiteral("/stops.txt")).split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 3 && f.at(0) == "S")
            stops << f.at(1 + unit).toInt();
    }
    return stops;
}

// Each unit's captures in order, closed by their capture-end frames: rows of one lane word each,
// cut to the unit's row bits. False when a frame names a unit beyond `rowBits`.
bool SplitCaptures(const SimUpstreamFrames &frames, const QList<int> &rowBits, QVector<QList<Capture>> *captures)
{
    captures->resize(rowBits.size());
    for (const SimUpstreamFrames::Frame &f : frames.Frames()) {
        if (f.unit < 0 || f.unit >= rowBits.size())
            return false;
        QList<Capture> &list = (*captures)[f.unit];
        if (list.isEmpty() || list.last().captureEnd >= 0)
            list.append(Capture());
        Capture &cap = list.last();
        if (f.kind == SimUpstreamFrames::Rows) {
            for (quint64 w : f.payload)
                cap.rows << (rowBits.at(f.unit) < 64 ? w & ((quint64(1) << rowBits.at(f.unit)) - 1) : w);
        } else if (f.kind == SimUpstreamFrames::SegmentEnd) {
            ++cap.segmentEnds;
        } else if (f.kind == SimUpstreamFrames::CaptureEnd) {
            cap.captureEnd = int(f.payload.value(0));
        }
    }
    return true;
}

// Plays the recorded transactions on the two-unit core (then 20 us for the last rows to leave) and
// takes the frames off its `lanes` lanes: each unit's captures in order, and the samples units 0 and
// 1 had presented at every I2C Stop. False with the reason in `error`.
bool RunTwoUnits(TopBench &b, int lanes, const QStringList &generics, QVector<QList<Capture>> *captures,
                 QList<int> stops[2], QString *error)
{
    QString log;
    if (!b.Run(b.road.core->Script() + "P 20\n", generics, &log))
        return *error = log, false;
    SimUpstreamFrames frames(b.wordBits);
    if (!b.Frames(lanes, &frames, error))
        return false;
    if (frames.CorruptFrames() != 0)
        return *error = QStringLiteral("%1 corrupt frames").arg(frames.CorruptFrames()), false;
    if (!SplitCaptures(frames, {kWidth, kWidth}, captures))
        return *error = QStringLiteral("a frame of a third unit"), false;
    for (int u = 0; u < 2; ++u)
        stops[u] = SamplesAtStops(b, u);
    if (stops[0].size() != Transactions(b))
        return *error = QStringLiteral("%1 I2C Stops for %2 transactions").arg(stops[0].size()).arg(Transactions(b)), false;
    return true;
}

// The expected rows of a one-segment capture of unit `u` armed at sample a, as the sim's evaluator
// decides trigger and qualification; started with Uncond, the rows from a on.
QList<quint64> ExpectedRows(const SimCaptureConfig &sim, const QVector<quint64> &x, int a, const Unit &unit,
                            bool uncond = false)
{
    if (uncond)
        return QList<quint64>(x.begin() + a, x.begin() + qMin(x.size(), a + unit.samples));
    auto eval = [&](int tu, int m) {
        const quint64 before = m > 0 ? x[m - 1] : 0;
        return sim.Evaluate(tu, &x[m], &before, nullptr);
    };
    const bool qualify = sim.units.size() > 1;
    auto qualified = [&](int m) { return !qualify || eval(1, m); };
    const quint64 count = sim.units.value(0).count;
    int m = a;
    for (int pre = 0; pre < unit.triggerPosition && m < x.size(); ++m)
        pre += qualified(m) ? 1 : 0;
    int t = -1;
    quint64 hits = 0;
    for (; m < x.size(); ++m) {
        if (!eval(0, m) || (sim.triggerMask && !qualified(m)))
            continue;
        if (hits++ == count) {
            t = m;
            break;
        }
    }
    QList<quint64> rows;
    if (t < 0)
        return rows;
    for (int k = t - 1; k >= a && rows.size() < unit.triggerPosition; --k)
        if (qualified(k))
            rows.prepend(x[k]);
    for (int k = t; rows.size() < unit.samples && k < x.size(); ++k)
        if (qualified(k))
            rows.append(x[k]);
    return rows;
}

// Whether one arming delay d fits every capture, give or take the sample at which the Stop of the
// starting transaction fell: each set of delays (one per capture) holds d - 1, d or d + 1.
bool OneArmingDelay(const QList<QSet<int>> &delays)
{
    for (int d = -8; d <= kMaxArmDelay; ++d) {
        bool fits = true;
        for (const QSet<int> &m : delays)
            fits = fits && (m.contains(d - 1) || m.contains(d) || m.contains(d + 1));
        if (fits)
            return true;
    }
    return false;
}

// The geometry of the bench's core as the simulated core takes it: both units on the bench's 40 ns
// sampling clock.
SimCaptureGeometry BenchGeometry(CaptureTestProject &p)
{
    for (int u = 0; u < p.core.CaptureUnits()->NrOfCaptureUnits(); ++u)
        p.Unit(u)->SetSamplingFrequency(1000000000 / kCu0PeriodNs);
    return SimCaptureGeometry::From(p.core, 8192);
}

// The sample index of a row (cnt in bits 0-15) nearest after sample `from`.
int SampleOf(quint64 row, int from)
{
    return from + int((quint32(row & 0xFFFF) - quint32(from)) & 0xFFFF);
}

// Unit 0 gives a trigger and unit 1 triggers on unit 0's trigger output alone, both started by one
// LoadCtrl; unit 1 waits for it before unit 0 triggers.
struct EventCapture
{
    const char *name;
    bool uncond;        // unit 0 started with Uncond, on an equation that does not hold then
    bool commonClock;   // unit 1 takes unit 0's output as it is (only where both share a clock)
};

const QList<EventCapture> &EventCaptures()
{
    static const QList<EventCapture> captures{
        {"unit 0 started with Uncond", true, false},
        {"unit 0 started with Uncond, unit 1 on a common clock", true, true},
        {"unit 0 on the 3rd rising edge of cnt bit 3", false, false},
    };
    return captures;
}

const Unit kEventGiver{8, 32};
const Unit kEventTaker{2, 24};

// The sample unit 1 triggers on when unit 0 triggered on sample t, the unit clocks' first rising
// edges half a period after 0 (period p0 of unit 0, p1 of unit 1, in ns; pipes0 and pipes1 input
// pipes). A unit's edge k comes at (2k - 1) p / 2 and presents sample k - 2 of its source at its
// pins, which its logic takes after its pipes, so unit 0's output rises at its edge t + 2 + pipes0.
// Unit 1's first edge j after that takes it: its trigger logic sees it at once on a common clock,
// else two edges later through the synchroniser, beside the sample its pipes hold back.
int Unit1Trigger(int t, int p0, int p1, bool commonClock, int pipes0, int pipes1)
{
    const qint64 rise = qint64(2 * (t + 2 + pipes0) - 1) * p0;   // twice the time, ns
    const int j = int((rise / p1 + 3) / 2);                      // the least j with (2j - 1) p1 > rise
    return (commonClock ? j : j + 2) - 2 - pipes1;
}

// The simulated core's capture of the units started by one LoadCtrl with these streams, on the
// bench's source from sample `offset` on (sample k of the simulation is the bench's offset + k):
// each unit's rows of all its segments as source values, empty where the unit did not end its
// capture.
QVector<QList<quint64>> SimulatedRows(const SimCaptureGeometry &geometry, const QVector<quint64> &x, int offset,
                                      const QVector<QByteArray> &streams, const QVector<QByteArray> &memory)
{
    SimCaptureUnits units(geometry);
    // A unit that has not triggered within 64 searches of 256 samples is left waiting.
    units.SetSearchLimit(256);
    units.SetSampleSource([&x, offset](int, int, int signal, quint64 sample) -> quint64 {
        const quint64 v = x.value(int(quint64(offset) + sample));
        return signal == 0 ? v & 0xFF : signal == 1 ? (v >> 8) & 0xFF : (v >> 16) & 1;
    });
    quint8 run[8] = {};
    for (int u = 0; u < streams.size(); ++u)
        run[u / 2] |= quint8(0x02 << (4 * (u % 2)));
    units.LoadCtrl(run, streams.constData(), memory.constData());
    units.RunToEnd();
    QVector<QList<quint64>> rows(streams.size());
    for (int u = 0; u < streams.size(); ++u) {
        if (!units.IsDone(u))
            continue;
        for (const SimCaptureUnits::Segment &segment : units.Captured(u).segments)
            for (const quint64 k : segment.samples)
                rows[u] << x.value(int(quint64(offset) + k));
    }
    return rows;
}

// What one start of units 0 and 1 together (StartCaptures) gave them: their configuration streams
// and memory control, as SimulatedRows takes them.
struct Sent
{
    QVector<QByteArray> streams;
    QVector<QByteArray> memory;
};

bool StartBoth(TopBench &b, CaptureTestProject &q, Sent *sent)
{
    QList<int> before;
    for (int u = 0; u < 2; ++u)
        before << b.road.core->WrittenTo(quint8(0x20 + u)).size();
    QList<QByteArray> streams;
    if (!StartCaptures(b, q, {0, 1}, {}, &streams))
        return false;
    sent->streams = {streams.at(0), streams.at(1)};
    sent->memory.clear();
    for (int u = 0; u < 2; ++u)
        sent->memory << b.road.core->WrittenTo(quint8(0x20 + u)).mid(before.at(u));
    return true;
}

// Where the simulated core's rows part from the generated core's `core`, for an arming that matches
// unit 0's first `samples` rows (the bench's source from `start` on): unit 0's first other row, or
// where unit 1's rows begin.
QString WhereRowsPart(const SimCaptureGeometry &geometry, const QVector<quint64> &x, int start, const Sent &sent,
                      const QVector<QList<quint64>> &core, int samples)
{
    const auto sample = [start](const QList<quint64> &rows, int k) {
        return k < rows.size() ? QString::number(SampleOf(rows.at(k), start - 16)) : QStringLiteral("none");
    };
    for (int d = -8; d <= kMaxArmDelay; ++d) {
        const QVector<QList<quint64>> sim = SimulatedRows(geometry, x, start + d, sent.streams, sent.memory);
        if (sim[0].mid(0, samples) != core[0].mid(0, samples))
            continue;
        for (int k = 0; k < core[0].size(); ++k)
            if (k >= sim[0].size() || sim[0].at(k) != core[0].at(k))
                return QStringLiteral("unit 0's row %1: the core sample %2, the simulated core %3")
                    .arg(k)
                    .arg(sample(core[0], k), sample(sim[0], k));
        return QStringLiteral("unit 1: the core stored %1 rows from sample %2, the simulated core %3 from %4")
            .arg(core[1].size())
            .arg(sample(core[1], 0))
            .arg(sim[1].size())
            .arg(sample(sim[1], 0));
    }
    return QStringLiteral("no arming fits unit 0's first segment");
}

// RunTwoUnits with both units on unit 0's clock.
bool RunOnOneClock(TopBench &b, QVector<QList<Capture>> *captures, QList<int> stops[2], QString *error)
{
    return RunTwoUnits(b, 1,
                       {QStringLiteral("g_CU_PERIOD_NS=%1").arg(kCu0PeriodNs),
                        QStringLiteral("g_CU1_PERIOD_NS=%1").arg(kCu0PeriodNs), QStringLiteral("g_ONE_CLOCK=true")},
                       captures, stops, error);
}

// A capture of the hold test: unit 0 stores `segments` segments of `samples` rows, 8 before its
// trigger, on cnt low byte == 0x55 or, without a condition, on the first sample each segment waits
// for; unit 1 stores 24 rows, 2 before its trigger, on unit 0's trigger output and, where `after`
// is given, cnt low byte == the sample `after` samples past unit 0's first segment's last row.
struct HoldCapture
{
    QString name;
    int samples;
    int segments;
    bool on0x55;
    int after;          // -1: unit 1 on unit 0's output alone
    int unit1Trigger;   // samples past unit 0's first segment's last row; -1: it keeps waiting
};

// Segments without a condition, 3 of each length: the later ones begin where unit 0 re-armed, once
// the core's reader had taken the rows of the segment before. At a 40 ns sampling clock the
// reader's last position falls on a sampling edge for some of these lengths at one core clock or
// another; 80 rows hand 64 of them to the reader before the segment's end.
const QList<int> kRearmLengths{16, 32, 64, 80, 128};
// Segment lengths of the captures that place unit 1 at the edges of unit 0's output between its
// segments, and of those that place it at the edges after its capture.
const QList<int> kTakerLengths{16, 32, 64, 128};
const QList<int> kCaptureEndLengths{32, 64};

QList<HoldCapture> RearmCaptures()
{
    QList<HoldCapture> captures;
    for (int n : kRearmLengths)
        captures << HoldCapture{QStringLiteral("%1-row segments, no condition").arg(n), n, 3, false, -1, -1};
    return captures;
}

// Unit 1 on unit 0's output and a value placed by `gaps` (per segment length, the samples from a
// segment's last row to the next one's first row as the simulated core re-arms; on one clock the
// output falls with the re-arming and reaches unit 1 through its synchroniser's two edges, and after
// the capture's last segment it falls an edge later): the last sample that still sees the output
// after the first of two segments and the first that no longer does (it sees the second segment's
// end instead), and the same after a capture of one segment (then it keeps waiting).
QList<HoldCapture> TakerCaptures(const QMap<int, int> &gaps)
{
    QList<HoldCapture> captures;
    for (int n : kTakerLengths) {
        const int g = gaps.value(n);
        captures << HoldCapture{QStringLiteral("%1-row segments, unit 1 %2 samples after the first: the last that sees it up").arg(n).arg(g + 1),
                                n, 2, true, g + 1, g + 1}
                 << HoldCapture{QStringLiteral("%1-row segments, unit 1 %2 samples after the first: it sees the second's end").arg(n).arg(g + 2),
                                n, 2, true, g + 2, 256 + g + 2};
    }
    for (int n : kCaptureEndLengths) {
        const int g = gaps.value(n);
        captures << HoldCapture{QStringLiteral("one %1-row segment, unit 1 %2 samples after it: the last that sees it up").arg(n).arg(g + 2),
                                n, 1, true, g + 2, g + 2}
                 << HoldCapture{QStringLiteral("one %1-row segment, unit 1 %2 samples after it: it keeps waiting").arg(n).arg(g + 3),
                                n, 1, true, g + 3, -1};
    }
    return captures;
}

} // namespace

class TestCoreCaptureTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void capturesOfTheWholeCore();
    void unitsConfiguredOneAfterAnotherAllCapture();
    void unitsStartedTogetherArmOnOneSample();
    void triggerOutputReachesAnotherUnit_data();
    void triggerOutputReachesAnotherUnit();
    void simulatedCoreStoresTheSame_data();
    void simulatedCoreStoresTheSame();
    void simulatedCoreHoldsBetweenSegments_data();
    void simulatedCoreHoldsBetweenSegments();
};

void TestCoreCaptureTable::initTestCase()
{
    LayOutStepIds(1, false);
    VEL_REQUIRE_TOOL("ghdl");
}

void TestCoreCaptureTable::capturesOfTheWholeCore()
{
    TopBench b(2, {8, 8, 1});
    ShapeUnits(b.p);
    QVERIFY(b.Make(2, false));

    // Every case in turn: its own settings, the started units reset once their rows are out.
    QList<QByteArray> streams;   // configuration stream of each case's started units, unit 0 then 1
    QList<int> loadStops;        // per case, the I2C transaction (from 0) that starts its captures
    for (const Case &c : Cases()) {
        CaptureTestProject q(2, {8, 8, 1});
        ShapeUnits(q);
        c.setUp(q);
        QList<quint32> started;
        for (auto it = c.units.cbegin(); it != c.units.cend(); ++it) {
            OneSegment(q, it.key(), it.value());
            started << quint32(it.key());
        }
        QVERIFY(StartCaptures(b, q, started, {}, &streams));
        loadStops << Transactions(b) - 1;
        QVERIFY(ResetCaptures(b, 2, {0, 1}, 40));
    }
    // Each unit's captures in order, closed by their capture-end frames, and the samples each
    // unit had presented at every I2C Stop.
    QVector<QList<Capture>> captures;
    QList<int> stops[2];
    QString error;
    QVERIFY2(RunTwoUnits(b, 2,
                         {QStringLiteral("g_CU_PERIOD_NS=%1").arg(kCu0PeriodNs),
                          QStringLiteral("g_CU1_PERIOD_NS=%1").arg(kCu1PeriodNs)},
                         &captures, stops, &error),
             qPrintable(error));

    const QVector<quint64> x = BenchSources(kWidth, kSamples);
    const SimCaptureGeometry geometry = SimCaptureGeometry::From(b.p.core, 8192);
    // The offsets (samples after the Stop of the transaction that starts the capture) at which
    // an arming gives the rows seen, per unit and case.
    QList<QSet<int>> offsets[2];
    int next[2] = {0, 0};
    int stream = 0;
    for (int ci = 0; ci < Cases().size(); ++ci) {
        const Case &c = Cases().at(ci);
        int unit0Trigger = -1;
        for (auto it = c.units.cbegin(); it != c.units.cend(); ++it) {
            const int u = it.key();
            const Unit &unit = it.value();
            const QByteArray what = QByteArray(c.name) + ", unit " + QByteArray::number(u);
            QVERIFY2(next[u] < captures[u].size(), what.constData());
            const Capture &cap = captures[u].at(next[u]++);
            QVERIFY2(cap.segmentEnds == 1 && cap.captureEnd == unit.samples && cap.rows.size() == unit.samples,
                     what.constData());
            const int start = stops[u].at(loadStops.at(ci));
            const int first = SampleOf(cap.rows.first(), start - 16);
            QVERIFY2(first >= start - 16 && first + 4 * unit.samples < kSamples, what.constData());
            SimCaptureConfig sim;
            QVERIFY(sim.Decode(geometry.units[u], 2, streams.at(stream++)));
            if (unit.check == Exact) {
                QSet<int> matching;
                for (int d = -8; d <= kMaxArmDelay; ++d)
                    if (ExpectedRows(sim, x, start + d, unit) == cap.rows)
                        matching.insert(d);
                QVERIFY2(!matching.isEmpty(), qPrintable(QStringLiteral("%1: rows from sample %2, started at %3")
                                                             .arg(QString::fromLatin1(what)).arg(first).arg(start)));
                offsets[u] << matching;
                if (u == 0)
                    unit0Trigger = SampleOf(cap.rows.at(unit.triggerPosition), first);
            } else {
                // Unit 1's rows are consecutive samples of its source; its trigger row is the
                // sample it took as unit 0's event crossed into its clock.
                for (int i = 0; i < cap.rows.size(); ++i)
                    QCOMPARE(cap.rows.at(i), x[first + i]);
                QVERIFY(unit0Trigger >= 0);
                const qint64 event = qint64(unit0Trigger) * kCu0PeriodNs;
                const qint64 seen = qint64(first + unit.triggerPosition) * kCu1PeriodNs;
                QVERIFY2(seen >= event - 4 * kCu1PeriodNs && seen <= event + 12 * kCu1PeriodNs,
                         qPrintable(QStringLiteral("unit 0's event at %1 ns, unit 1's trigger row at %2 ns").arg(event).arg(seen)));
            }

            // The program's download writes exactly these rows into the unit's database.
            QVERIFY2(RowsThroughTheDownload(cap.rows, b.p.Unit(u), 1, unit.triggerPosition,
                                            b.dir.filePath(QStringLiteral("db%1_%2").arg(stream).arg(u)), &error),
                     qPrintable(what + ": " + error));
        }
    }
    // Every capture of a unit armed the same time after its start (give or take the sample at
    // which the Stop fell): the rows of no case fit only a later or earlier arming.
    for (int u = 0; u < 2; ++u)
        QVERIFY2(OneArmingDelay(offsets[u]), qPrintable(QStringLiteral("unit %1: no arming delay fits every capture").arg(u)));
    QCOMPARE(next[0], captures[0].size());
    QCOMPARE(next[1], captures[1].size());
}

// Three units, each with its own "==" condition, configured by the program's capture setup one
// after another (each unit's ClearSR comes after the streams of the units before it) and started
// together: every unit captures on its own condition, none on an emptied configuration.
void TestCoreCaptureTable::unitsConfiguredOneAfterAnotherAllCapture()
{
    constexpr int kUnits = 3;
    constexpr int kPosition = 4;
    constexpr int kRows = 16;
    const quint8 values[kUnits] = {0x30, 0x50, 0x70};
    TopBench b(kUnits, {8, 8, 1});
    QVERIFY(b.Make(1, false));
    CaptureTestProject q(kUnits, {8, 8, 1});
    QList<quint32> units;
    for (int u = 0; u < kUnits; ++u) {
        q.Condition(u, 0, false, 0, Bin(values[u], 8));
        OneSegment(q, u, {kPosition, kRows});
        units << quint32(u);
    }
    QVERIFY(StartCaptures(b, q, units, {}));
    b.road.core->AppendPause(60);

    QString log;
    QVERIFY2(b.Run(b.road.core->Script() + "P 20\n", {}, &log), qPrintable(log));
    SimUpstreamFrames frames(b.wordBits);
    QString error;
    QVERIFY2(b.Frames(1, &frames, &error), qPrintable(error));
    QCOMPARE(frames.CorruptFrames(), 0);
    QList<quint64> rows[kUnits];
    bool ended[kUnits] = {};
    for (const SimUpstreamFrames::Frame &f : frames.Frames()) {
        QVERIFY(f.unit < kUnits);
        if (f.kind == SimUpstreamFrames::Rows) {
            for (quint64 w : f.payload)
                rows[f.unit] << (w & ((quint64(1) << kWidth) - 1));
        } else if (f.kind == SimUpstreamFrames::CaptureEnd) {
            ended[f.unit] = true;
        }
    }
    const QVector<quint64> x = BenchSources(kWidth, kSamples);
    for (int u = 0; u < kUnits; ++u) {
        const QByteArray what = "unit " + QByteArray::number(u);
        QVERIFY2(ended[u] && rows[u].size() == kRows, what.constData());
        // Consecutive samples of the unit's source, the trigger row one that holds its value.
        const int first = SampleOf(rows[u].first(), 0);
        for (int i = 0; i < kRows; ++i)
            QVERIFY2(rows[u].at(i) == x[first + i], what.constData());
        QVERIFY2((rows[u].at(kPosition) & 0xFF) == values[u], what.constData());
    }
}

// The units of ShapeOneClockUnits, each run started by one LoadCtrl (TogetherRuns), then a start of
// unit 0 whose register got a single byte after ClearSR. Every unit of a run arms on the same
// sample, whatever the length of its configuration and with its input pipe: its rows are exactly
// what the sim's evaluator computes for one arming sample common to the run's units, one arming
// delay fitting every run. Unit 1 selecting its second group takes that group's condition marks,
// unit 2 its marks in bit order. The single byte leaves the rest of the register 0: the unit armed
// and waits for a trigger the zeroed fields never give, where the stream before would have fired.
void TestCoreCaptureTable::unitsStartedTogetherArmOnOneSample()
{
    constexpr int kUnits = 3;
    constexpr int kPeriodNs = 40;
    const Unit shape{4, 16};
    TopBench b(kUnits, {});
    ShapeOneClockUnits(b.p);
    QVERIFY(b.Make(1, true));
    IPMemoryStat stat(&b.p.core, &b.p.debugging, &b.p.system, &b.access);
    b.road.Wire(stat);
    stat.SetCaptureUnit(0);
    IPAccess oneByte;
    b.road.Wire(oneByte);

    QList<QByteArray> streams;   // each run's started units' streams, in unit order
    QList<int> loadStops;        // per run, the I2C transaction that starts its captures
    quint8 state = 0;            // unit 0 after the single-byte start
    auto accesses = [&]() {
        streams.clear();
        loadStops.clear();
        for (const TogetherRun &r : TogetherRuns()) {
            CaptureTestProject q(kUnits, {});
            ShapeOneClockUnits(q);
            r.setUp(q);
            for (quint32 u : r.units)
                OneSegment(q, int(u), shape);
            if (!StartCaptures(b, q, r.units, r.uncond ? r.units : QList<quint32>(), &streams))
                return false;
            loadStops << Transactions(b) - 1;
            if (!ResetCaptures(b, kUnits, r.units, 30))
                return false;
        }
        // Unit 0's register still holds its stream of the second run, which fires within 8
        // samples; after ClearSR the first byte of that stream alone.
        const QByteArray &held = streams.at(TogetherRuns().at(0).units.size());
        b.access.Init();
        b.access.SetClearSR();
        oneByte.WriteImage().Clear();
        for (int v : {0x10, 0x00, int(quint8(held.at(0)))})
            oneByte.WriteImage().Append(quint64(v), 8);
        if (b.access.Write() != 0 || oneByte.Write() != 0)
            return false;
        CaptureTestProject q(kUnits, {});
        ShapeOneClockUnits(q);
        OneSegment(q, 0, shape);
        IPMemoryCtrl mem(&q.core, &q.debugging, &q.system);
        b.road.Wire(mem);
        mem.SetCaptureUnit(0);
        IPCaptureRunCtrl run;
        b.road.Wire(run);
        run.SetNrOfCaptureUnits(kUnits);
        run.Init();
        run.SetStart(0, true);
        if (mem.Write() != 0 || run.Write() != 0)
            return false;
        b.access.Init();
        b.access.SetLoadCtrl();
        if (b.access.Write() != 0)
            return false;
        b.road.core->AppendPause(20);
        if (stat.Read() != 0)
            return false;
        qint64 captures = 0, position = 0;
        bool flag = false, done = false;
        stat.Status(state, captures, position, flag, done);
        return ResetCaptures(b, kUnits, {0}, 1);
    };
    QVERIFY(accesses());
    QString log;
    QVERIFY2(b.Run(b.road.core->Script() + "P 20\n",
                   {QStringLiteral("g_ONE_CLOCK=true"), QStringLiteral("g_CU_PERIOD_NS=%1").arg(kPeriodNs)}, &log),
             qPrintable(log));
    QString error;
    QVERIFY2(b.road.core->StartReplay(TestFiles::Read(b.src + "/replies.txt"), &error), qPrintable(error));
    QVERIFY(accesses());
    QVERIFY(b.road.core->ReplayMatchesRecord());

    SimUpstreamFrames frames(b.wordBits);
    QVERIFY2(b.Frames(1, &frames, &error), qPrintable(error));
    QCOMPARE(frames.CorruptFrames(), 0);
    QVector<QList<Capture>> captures;
    QVERIFY(SplitCaptures(frames, kOneClockRowBits, &captures));
    const QList<int> stops = SamplesAtStops(b, 0);   // one clock: every unit's source alike
    QCOMPARE(stops.size(), Transactions(b));

    const QVector<quint64> x = BenchSources(40, kSamples);
    const SimCaptureGeometry geometry = SimCaptureGeometry::From(b.p.core, 8192);
    int next[kUnits] = {};
    int stream = 0;
    QList<QSet<int>> runDelays;   // per run, the arming delays (samples after the start) that fit all its units
    for (int ri = 0; ri < TogetherRuns().size(); ++ri) {
        const TogetherRun &r = TogetherRuns().at(ri);
        const int start = stops.at(loadStops.at(ri));
        QSet<int> common;
        for (quint32 u : r.units) {
            const QByteArray what = QByteArray(r.name) + ", unit " + QByteArray::number(u);
            QVERIFY2(next[u] < captures[int(u)].size(), what.constData());
            const Capture &cap = captures[int(u)].at(next[u]++);
            QVERIFY2(cap.segmentEnds == 1 && cap.captureEnd == shape.samples && cap.rows.size() == shape.samples,
                     what.constData());
            SimCaptureConfig sim;
            QVERIFY(sim.Decode(geometry.units[int(u)], kUnits, streams.at(stream++)));
            const quint64 mask = (quint64(1) << kOneClockRowBits.at(int(u))) - 1;
            QVector<quint64> unitX(x.size());
            for (int k = 0; k < x.size(); ++k)
                unitX[k] = x[k] & mask;
            QSet<int> matching;
            for (int d = -8; d <= kMaxArmDelay; ++d)
                if (ExpectedRows(sim, unitX, start + d, shape, r.uncond) == cap.rows)
                    matching.insert(d);
            QVERIFY2(!matching.isEmpty(),
                     qPrintable(QStringLiteral("%1: rows from sample %2, started at %3")
                                    .arg(QString::fromLatin1(what))
                                    .arg(SampleOf(cap.rows.first(), start - 16))
                                    .arg(start)));
            common = u == r.units.first() ? matching : common.intersect(matching);
        }
        QVERIFY2(!common.isEmpty(), qPrintable(QStringLiteral("%1: the units armed on different samples").arg(r.name)));
        runDelays << common;
    }
    QVERIFY2(OneArmingDelay(runDelays), "no arming delay fits every run");
    for (int u = 0; u < kUnits; ++u)
        QCOMPARE(next[u], captures[u].size());   // unit 0's single-byte start sent no rows
    QCOMPARE(int(state), 2);                     // ... it waits for its trigger
}

void TestCoreCaptureTable::triggerOutputReachesAnotherUnit_data()
{
    QTest::addColumn<bool>("oneClock");
    QTest::addColumn<int>("period1");
    QTest::addColumn<int>("pipes0");
    QTest::addColumn<int>("pipes1");
    QTest::newRow("one clock") << true << kCu0PeriodNs << 0 << 0;
    QTest::newRow("two clocks") << false << kCu1PeriodNs << 0 << 0;
    QTest::newRow("one clock, a pipe on unit 0") << true << kCu0PeriodNs << 1 << 0;
    QTest::newRow("one clock, a pipe on unit 1") << true << kCu0PeriodNs << 0 << 1;
    QTest::newRow("two clocks, a pipe on each unit") << false << kCu1PeriodNs << 1 << 1;
}

// EventCaptures in turn, each in a simulation of its clocks: unit 0's trigger output rises on the
// sample it triggers on, whatever gave the trigger (Uncond on an equation that does not hold, a
// counted edge), and unit 1's trigger row is the sample its clock takes as the output crosses over
// (Unit1Trigger): the synchroniser's two edges, none on a common clock; on one clock unit 0's
// trigger sample + 3, + 1 on a common clock, each pipe of unit 0 adding a sample and each of unit
// 1's taking one off.
void TestCoreCaptureTable::triggerOutputReachesAnotherUnit()
{
    QFETCH(bool, oneClock);
    QFETCH(int, period1);
    QFETCH(int, pipes0);
    QFETCH(int, pipes1);
    auto shape = [pipes0, pipes1](CaptureTestProject &p) {
        p.Unit(0)->SetCounterWidth(8);
        p.Unit(0)->SetNrOfPipes(pipes0);
        p.Unit(1)->SetNrOfPipes(pipes1);
        p.Sync();
    };
    TopBench b(2, {8, 8, 1});
    shape(b.p);
    QVERIFY(b.Make(1, false));

    QList<EventCapture> runs;
    QList<int> loadStops;
    for (const EventCapture &c : EventCaptures()) {
        if (c.commonClock && !oneClock)
            continue;
        CaptureTestProject q(2, {8, 8, 1});
        shape(q);
        if (c.uncond) {
            q.Condition(0, 1, false, 0, Bin(0xFF, 8));
        } else {
            q.Condition(0, 0, false, 0, QStringLiteral("XXXXRXXX"));
            q.Settings(0)->CaptureSettings()->SetTriggerCounterEnable(true);
            q.Settings(0)->CaptureSettings()->SetTriggerCounterValue(3);
        }
        CfgDBOtherCaptureUnits *others = q.Trigger(1)->AndEquation()->OtherCaptureUnits();
        others->SetEnable(true);
        others->SetCaptureUnitEnable(1);
        q.Settings(1)->CaptureSettings()->SetOtherCaptureUnitsCommonClock(c.commonClock ? 1 : 0);
        OneSegment(q, 0, kEventGiver);
        OneSegment(q, 1, kEventTaker);
        QVERIFY(StartCaptures(b, q, {0, 1}, c.uncond ? QList<quint32>{0} : QList<quint32>()));
        loadStops << Transactions(b) - 1;
        QVERIFY(ResetCaptures(b, 2, {0, 1}, 40));
        runs << c;
    }
    QStringList generics{QStringLiteral("g_CU_PERIOD_NS=%1").arg(kCu0PeriodNs),
                         QStringLiteral("g_CU1_PERIOD_NS=%1").arg(period1)};
    if (oneClock)
        generics << QStringLiteral("g_ONE_CLOCK=true");
    QVector<QList<Capture>> captures;
    QList<int> stops[2];
    QString error;
    QVERIFY2(RunTwoUnits(b, 1, generics, &captures, stops, &error), qPrintable(error));

    const QVector<quint64> x = BenchSources(kWidth, kSamples);
    for (int ci = 0; ci < runs.size(); ++ci) {
        const EventCapture &c = runs.at(ci);
        int trigger[2] = {};
        for (int u = 0; u < 2; ++u) {
            const Unit &unit = u == 0 ? kEventGiver : kEventTaker;
            const QByteArray what = QByteArray(c.name) + ", unit " + QByteArray::number(u);
            QVERIFY2(ci < captures[u].size(), (what + ": no capture").constData());
            const Capture &cap = captures[u].at(ci);
            QVERIFY2(cap.segmentEnds == 1 && cap.captureEnd == unit.samples && cap.rows.size() == unit.samples,
                     what.constData());
            // Consecutive samples of the unit's source.
            const int first = SampleOf(cap.rows.first(), stops[u].at(loadStops.at(ci)) - 16);
            QVERIFY2(first + unit.samples < kSamples, what.constData());
            for (int i = 0; i < unit.samples; ++i)
                QVERIFY2(cap.rows.at(i) == x[first + i], what.constData());
            trigger[u] = first + unit.triggerPosition;
        }
        // Uncond alone triggered unit 0: its equation does not hold there.
        if (c.uncond)
            QVERIFY(((x[trigger[0]] >> 8) & 0xFF) != 0xFF);
        const int want = Unit1Trigger(trigger[0], kCu0PeriodNs, period1, c.commonClock, pipes0, pipes1);
        QVERIFY2(trigger[1] == want, qPrintable(QStringLiteral("%1: unit 0 triggered on sample %2, unit 1 on sample %3, want %4")
                                                    .arg(QLatin1String(c.name))
                                                    .arg(trigger[0])
                                                    .arg(trigger[1])
                                                    .arg(want)));
        // On one clock the rule in samples: the synchroniser's two edges after the next one.
        if (oneClock)
            QCOMPARE(trigger[1] - trigger[0], (c.commonClock ? 1 : 3) + pipes0 - pipes1);
    }
    QCOMPARE(captures[0].size(), runs.size());
    QCOMPARE(captures[1].size(), runs.size());
}

// The simulated core against the generated core, one simulation per case, both units on one
// clock and started together: unit 0 triggers on cnt low byte == 0x55 (8 rows before, 32 in all,
// the last at its trigger + 23), unit 1 stores 24 rows, 2 of them before its trigger, with storage
// qualification. For one arming sample, the simulated core's rows of both units are the
// generated core's rows: unit 1 qualified by unit 0's trigger output alone; its qualification
// counter set (the core does not use it); its trigger on a sample the qualification rejects; its
// trigger on unit 0's output and on a value that comes after unit 0's last row, while the core
// still holds the output up for its last rows to leave, and when it no longer does.
void TestCoreCaptureTable::simulatedCoreStoresTheSame_data()
{
    QTest::addColumn<QString>("qualification");  // on cnt's low byte; "unit 0": its output; empty: none
    QTest::addColumn<int>("qualificationCounter");
    QTest::addColumn<int>("condition");           // unit 1: cnt low byte == condition; -1: none
    QTest::addColumn<bool>("onUnit0");            // unit 1's trigger also takes unit 0's output
    QTest::addColumn<bool>("unit1Triggers");
    QTest::newRow("unit 1 qualified by unit 0's output") << QStringLiteral("unit 0") << 0 << -1 << false << true;
    QTest::newRow("qualification counter unused") << QStringLiteral("XXXXXX00") << 3 << 0x34 << false << true;
    QTest::newRow("trigger on a rejected sample") << QStringLiteral("XXXXXXX0") << 0 << 0x35 << false << true;
    for (int after : {9, 17, 18})
        QTest::addRow("unit 0's output, %d samples after its last row", after)
            << QString() << 0 << (0x55 + 23 + after) << true << (after <= 17);
}

void TestCoreCaptureTable::simulatedCoreStoresTheSame()
{
    QFETCH(QString, qualification);
    QFETCH(int, qualificationCounter);
    QFETCH(int, condition);
    QFETCH(bool, onUnit0);
    QFETCH(bool, unit1Triggers);
    auto shape = [](CaptureTestProject &p) {
        p.Unit(1)->SetCounterWidth(4);
        p.Unit(1)->SetStorageQualification(true);
        p.Unit(1)->SetNrOfTriggerUnits(2);
        p.Sync();
    };
    TopBench b(2, {8, 8, 1});
    shape(b.p);
    QVERIFY(b.Make(1, false));

    CaptureTestProject q(2, {8, 8, 1});
    shape(q);
    q.Condition(0, 0, false, 0, Bin(0x55, 8));
    CfgDBEquation *qualify = Qualification(q, 1);
    if (qualification == QLatin1String("unit 0")) {
        qualify->AndEquation()->OtherCaptureUnits()->SetEnable(true);
        qualify->AndEquation()->OtherCaptureUnits()->SetCaptureUnitEnable(1);
    } else if (!qualification.isEmpty()) {
        Condition(q, qualify->AndEquation(), q.Probe(1, 0), 0, qualification);
    }
    q.Settings(1)->CaptureSettings()->SetQualificationCounterEnable(qualificationCounter > 0);
    q.Settings(1)->CaptureSettings()->SetQualificationCounterValue(qualificationCounter);
    if (condition >= 0)
        q.Condition(1, 0, false, 0, Bin(condition, 8));
    if (onUnit0) {
        q.Trigger(1)->AndEquation()->OtherCaptureUnits()->SetEnable(true);
        q.Trigger(1)->AndEquation()->OtherCaptureUnits()->SetCaptureUnitEnable(1);
    }
    OneSegment(q, 0, Unit{8, 32});
    OneSegment(q, 1, Unit{2, 24});
    Sent sent;
    QVERIFY(StartBoth(b, q, &sent));
    const int loadStop = Transactions(b) - 1;
    QVERIFY(ResetCaptures(b, 2, {0, 1}, 40));
    QVector<QList<Capture>> captures;
    QList<int> stops[2];
    QString error;
    QVERIFY2(RunOnOneClock(b, &captures, stops, &error), qPrintable(error));
    QCOMPARE(captures[0].size(), 1);
    QCOMPARE(captures[1].size(), unit1Triggers ? 1 : 0);
    QVector<QList<quint64>> core(2);
    for (int u = 0; u < 2; ++u)
        if (!captures[u].isEmpty())
            core[u] = captures[u].first().rows;
    QCOMPARE(core[0].size(), 32);
    QCOMPARE(int(core[0].at(8) & 0xFF), 0x55);
    QCOMPARE(stops[0].at(loadStop), stops[1].at(loadStop));

    const QVector<quint64> x = BenchSources(kWidth, kSamples);
    const SimCaptureGeometry geometry = BenchGeometry(b.p);
    const int start = stops[0].at(loadStop);
    bool same = false;
    QVector<QList<quint64>> sim;
    for (int d = -8; d <= kMaxArmDelay && !same; ++d) {
        sim = SimulatedRows(geometry, x, start + d, sent.streams, sent.memory);
        same = sim == core;
    }
    QVERIFY2(same, qPrintable(QStringLiteral("unit 1: the core stored %1 rows from cnt 0x%2, the simulated core %3 rows from 0x%4")
                                  .arg(core[1].size())
                                  .arg(core[1].value(0) & 0xFFFF, 0, 16)
                                  .arg(sim[1].size())
                                  .arg(sim[1].value(0) & 0xFFFF, 0, 16)));
}

void TestCoreCaptureTable::simulatedCoreHoldsBetweenSegments_data()
{
    QTest::addColumn<qint64>("refClockHz");
    QTest::newRow("100 MHz reference clock: a 10 ns core clock") << qint64(100000000);
    QTest::newRow("125 MHz reference clock: an 8 ns core clock") << qint64(125000000);
    QTest::newRow("156.25 MHz reference clock: a 6.4 ns core clock") << qint64(156250000);
}

// The simulated core against the generated core over several segments, both units on one 40 ns
// clock and started together, the core on the clock the generated start-up clock divides from the
// project's reference clock and the simulated core on the one it takes from the same project, one
// simulation running RearmCaptures and then TakerCaptures in turn: for one arming sample per
// capture the simulated core's rows of both units are the generated core's. Without a condition,
// unit 0's later segments begin where it re-armed; unit 1 on unit 0's output and a value triggers
// while unit 0 holds its output up between segments or after its capture, and not one sample past
// that, where the simulated core's re-arming says.
void TestCoreCaptureTable::simulatedCoreHoldsBetweenSegments()
{
    QFETCH(qint64, refClockHz);
    TopBench b(2, {8, 8, 1});
    b.refClockHz = refClockHz;
    QVERIFY(b.Make(1, false));
    const SimCaptureGeometry geometry = BenchGeometry(b.p);

    QList<HoldCapture> holds;
    QList<Sent> sent;
    QList<int> loadStops;
    auto start = [&](const HoldCapture &c) {
        CaptureTestProject q(2, {8, 8, 1});
        if (c.on0x55)
            q.Condition(0, 0, false, 0, Bin(0x55, 8));
        if (c.after >= 0)
            q.Condition(1, 0, false, 0, Bin(quint32(0x55 + c.samples - 9 + c.after) & 0xFF, 8));
        CfgDBOtherCaptureUnits *others = q.Trigger(1)->AndEquation()->OtherCaptureUnits();
        others->SetEnable(true);
        others->SetCaptureUnitEnable(1);
        OneSegment(q, 0, Unit{8, c.samples});
        q.Settings(0)->CaptureSettings()->SetNumberOfSegments(quint64(c.segments));
        OneSegment(q, 1, Unit{2, 24});
        sent << Sent();
        holds << c;
        if (!StartBoth(b, q, &sent.last()))
            return false;
        loadStops << Transactions(b) - 1;
        return ResetCaptures(b, 2, {0, 1}, 60);
    };
    for (const HoldCapture &c : RearmCaptures())
        QVERIFY(start(c));
    // Where the simulated core re-arms after each segment length, from the streams just sent.
    const QVector<quint64> early = BenchSources(kWidth, 4096);
    QMap<int, int> gaps;
    for (int ci = 0; ci < holds.size(); ++ci) {
        const QList<quint64> rows = SimulatedRows(geometry, early, 0, sent.at(ci).streams, sent.at(ci).memory).at(0);
        const int n = holds.at(ci).samples;
        QCOMPARE(rows.size(), 3 * n);
        gaps[n] = SampleOf(rows.at(n), 0) - SampleOf(rows.at(n - 1), 0);
    }
    for (const HoldCapture &c : TakerCaptures(gaps))
        QVERIFY(start(c));
    QVector<QList<Capture>> captures;
    QList<int> stops[2];
    QString error;
    QVERIFY2(RunOnOneClock(b, &captures, stops, &error), qPrintable(error));

    const QVector<quint64> x = BenchSources(kWidth, stops[0].last() + kMaxArmDelay + 4096);
    QCOMPARE(captures[0].size(), holds.size());
    QStringList differ;   // the captures whose rows differ from the case or the simulated core's, and where
    int next1 = 0;
    for (int ci = 0; ci < holds.size(); ++ci) {
        const HoldCapture &c = holds.at(ci);
        const int at = stops[0].at(loadStops.at(ci));
        const Capture &cap0 = captures[0].at(ci);
        QVERIFY2(cap0.segmentEnds == c.segments && cap0.rows.size() == c.samples * c.segments, qPrintable(c.name));
        // Unit 1's capture of this case, if it stored one: its rows begin before the next case's start.
        QVector<QList<quint64>> core{cap0.rows, {}};
        const int before = ci + 1 < holds.size() ? stops[0].at(loadStops.at(ci + 1)) : x.size();
        if (next1 < captures[1].size() && SampleOf(captures[1].at(next1).rows.value(0), at - 16) < before) {
            QVERIFY2(captures[1].at(next1).segmentEnds == 1, qPrintable(c.name));
            core[1] = captures[1].at(next1++).rows;
        }
        const int last0 = SampleOf(core[0].at(c.samples - 1), at - 16);
        if (c.on0x55)
            QCOMPARE(int(core[0].at(8) & 0xFF), 0x55);
        // The generated core's unit 1 triggered where the case says.
        const int unit1Trigger = core[1].size() == 24 ? SampleOf(core[1].at(2), last0) - last0 : -1;
        if (c.after >= 0 && unit1Trigger != c.unit1Trigger)
            differ << QStringLiteral("%1: the core's unit 1 triggered %2 samples after unit 0's first segment")
                          .arg(c.name).arg(unit1Trigger);

        bool same = false;
        for (int d = -8; d <= kMaxArmDelay && !same; ++d)
            same = SimulatedRows(geometry, x, at + d, sent.at(ci).streams, sent.at(ci).memory) == core;
        if (!same)
            differ << c.name + QStringLiteral(": ") + WhereRowsPart(geometry, x, at, sent.at(ci), core, c.samples);
    }
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join(QLatin1Char('\n'))));
    QCOMPARE(next1, captures[1].size());
}

QTEST_GUILESS_MAIN(TestCoreCaptureTable)
#include "tst_CoreCaptureTable.moc"
