// The simulated core's capture units driven by the program's own register classes over the
// simulated probe: the configuration stream and memory control as the core reads them, segments
// around the trigger (trigger position, counter, storage qualification, immediate runs, several
// segments, stream mode), the hold between segments while the core's reader takes the rows,
// another unit's trigger output in a unit's equation and qualification and how long it stays up
// after a segment's last row, units started later on other clocks, states on the virtual clock,
// Stop, the probe's capture registers, and a download whose blocks the
// block-to-sample conversion turns into a database that holds exactly the rows the core captured.

#include "../probe/SimLink.h"
#include "CaptureTestProject.h"
#include "capture/IPCaptureCtrl.h"
#include "capture/IPCaptureRunCtrl.h"
#include "capture/IPCaptureRunStat.h"
#include "capture/IPMemoryCtrl.h"
#include "capture/IPMemoryStat.h"
#include "capture/IPRegAccessCtrl.h"
#include "capture/control/CaptureSetup.h"
#include "capture/download/BlocksToSamples.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "probe/packet/SampleDataQueue.h"
#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBWaveViewer.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/format/SdfFormat.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalDefinition.h"
#include "sigdb/read/SignalValue.h"
#include "sim/probe/SimCaptureUnits.h"
#include "sim/core/SimDebugCore.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Signal 0 of every group is an 8-bit counter of the sample number; the others are mixed.
quint64 Source(int unit, int group, int signal, quint64 sample)
{
    return SimCaptureUnits::DefaultSample(unit, group, signal, sample);
}

struct Bench
{
    SimLink link;
    std::shared_ptr<SimDebugCore> core = std::make_shared<SimDebugCore>();
    CaptureTestProject project;
    std::shared_ptr<SimCaptureUnits> units;
    IPRegAccessCtrl reg;
    IPCaptureRunCtrl run;
    IPCaptureRunStat runStat;
    IPCaptureCtrl ctrl{&project.core, &project.debugging};
    IPMemoryCtrl mem{&project.core, &project.debugging, &project.system};
    IPMemoryStat stat{&project.core, &project.debugging, &project.system, &reg};

    Bench(int unitCount, const QList<int> &widths, int lanes = 1) : project(unitCount, widths, lanes) {}

    // Call once the project's units are final: the core is generated from them.
    void Build()
    {
        SimDebugCore::Attach(link.probe, core);
        units = SimCaptureUnits::Attach(link.probe, core, project.core, project.system.Device()->MemorySize());
        QCOMPARE(SimCaptureUnits::Of(*core), units);
        for (IPAccess *a : std::initializer_list<IPAccess *>{&reg, &run, &runStat, &ctrl, &mem, &stat})
            a->SetI2CMaster(link.i2c.get());
        run.SetNrOfCaptureUnits(quint8(project.core.CaptureUnits()->NrOfCaptureUnits()));
        runStat.SetNrOfCaptureUnits(quint8(project.core.CaptureUnits()->NrOfCaptureUnits()));
        QCOMPARE(link.Open(), 0);
    }

    CfgDBCaptureSettings *Settings(int u) { return project.Settings(u)->CaptureSettings(); }

    void Configure(int u)
    {
        reg.Init();
        reg.SetClearSR();
        QCOMPARE(reg.Write(), 0u);
        ctrl.SetCaptureUnit(u);
        QCOMPARE(ctrl.Write(), 0u);
        mem.SetCaptureUnit(u);
        QCOMPARE(mem.Write(), 0u);
    }

    void Control(const QList<int> &list, int bit)
    {
        run.Init();
        for (int u : list) {
            if (bit == 1)
                run.SetStart(quint8(u), true);
            else if (bit == 3)
                run.SetUncond(quint8(u), true);
            else
                run.SetStop(quint8(u), true);
        }
        QCOMPARE(run.Write(), 0u);
        reg.Init();
        reg.SetLoadCtrl();
        QCOMPARE(reg.Write(), 0u);
    }
    void Arm(const QList<int> &list, bool immediate) { Control(list, immediate ? 3 : 1); }

    struct Status
    {
        quint8 state = 0;
        qint64 captures = 0;
        qint64 position = 0;
        bool done = false;
    };
    Status Poll(int u)
    {
        Status s;
        stat.SetCaptureUnit(u);
        [&] { QCOMPARE(stat.Read(), 0u); }();
        bool flag = false;
        stat.Status(s.state, s.captures, s.position, flag, s.done);
        return s;
    }

    // Runs the units on: unit u keeps waiting (`sample` -1) or captures one segment whose trigger
    // row, row 4, is that sample.
    void ExpectTrigger(int u, int sample)
    {
        if (sample < 0) {
            units->Advance(4096);
            QVERIFY(!units->IsDone(u));
            QCOMPARE(units->StateOf(u), int(SimCaptureUnits::Waiting));
            return;
        }
        units->RunToEnd();
        QVERIFY(units->IsDone(u));
        const SimCaptureUnits::Capture c = units->Captured(u);
        QCOMPARE(c.segments.size(), 1);
        QCOMPARE(c.segments[0].triggerRow, 4);
        QCOMPARE(c.segments[0].samples.at(4), quint64(sample));
    }

    quint16 ProbeRead(quint8 address)
    {
        quint16 v = 0;
        [&] { QCOMPARE(link.mmr->Read(address, &v), 0u); }();
        return v;
    }

    // The probe's unit parameters and the start of the transfer, as the program writes them.
    void StartDownload(int u, int words, int blockLength)
    {
        QList<MMRAccessEntry> e{{true, 64, quint16(u << 8)},
                                {true, 69, quint16(((words - 1) & 0x7F) | ((blockLength - 1) << 7))},
                                {true, 65, quint16(1u << u)},
                                {true, 64, 0x0010, 0x0010}};
        QCOMPARE(link.mmr->Execute(e), 0u);
        // No register read here: its reply would queue behind sample packets nobody takes yet.
        QTRY_VERIFY_WITH_TIMEOUT(units->IsDownloading() || units->PacketsSent() > 0, 10000);
    }

    // The unit's packets as the probe link delivers them to the sample queue, each handed to
    // the conversion; returns the statuses.
    QList<quint32> Download(SampleDataQueue &queue, BlocksToSamples &conv)
    {
        QList<quint32> statuses;
        qint64 taken = 0;
        while (units->IsDownloading() || taken < units->PacketsSent()) {
            PacketType *p = queue.Front();
            statuses << conv.Packet_DDR3(p);
            queue.Pop();
            ++taken;
        }
        return statuses;
    }
};

void AddQualification(CaptureTestProject &p, int u, const QString &value)
{
    auto *c = new CfgDBEquationSignal;
    c->SetProbesDictionary(&p.dictionary);
    c->SetProbe(p.Probe(u, 0));
    c->SetEnable(true);
    c->SetOperation(0);
    c->SetValue1(value);
    c->SetValue1Radix("bin");
    c->SetValue2(value);
    c->SetValue2Radix("bin");
    p.Settings(u)->DataGroups()->DataGroupSettings(0)->TriggerSettings()->QualificationEquation()->AndEquation()->AppendSignal(c);
}

// The samples the core must store: a model of prefetch, trigger search and capture written from
// the behaviour, independent of the simulator's stepping. It leaves out the hold between segments:
// each later trigger here comes long after it.
QVector<QVector<quint64>> ExpectedSegments(quint64 s, quint64 tp, quint64 segments, bool immediate, int hits,
                                           quint8 value, bool evenOnly)
{
    QVector<QVector<quint64>> out;
    auto stored = [evenOnly](quint64 x) { return !evenOnly || (x & 1) == 0; };
    quint64 at = 0;
    for (quint64 k = 0; k < segments; ++k) {
        QVector<quint64> rows;
        // Uncond gives the first segment's trigger; the others wait for theirs.
        if (immediate && k == 0) {
            for (; quint64(rows.size()) < s; ++at)
                if (stored(at))
                    rows << at;
        } else {
            QVector<quint64> pre;
            for (; quint64(pre.size()) < tp; ++at)
                if (stored(at))
                    pre << at;
            int seen = 0;
            for (;; ++at) {
                if (quint8(at) == value && stored(at) && ++seen == hits)
                    break;
                if (stored(at))
                    pre << at;
            }
            rows = pre.mid(pre.size() - int(tp));
            rows << at++;
            for (; quint64(rows.size()) < s; ++at)
                if (stored(at))
                    rows << at;
        }
        out << rows;
    }
    return out;
}

QString Bin8(quint8 v)
{
    return QStringLiteral("%1").arg(v, 8, 2, QLatin1Char('0'));
}

} // namespace

class TestSimCaptureUnits : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void init()
    {
        QDir().mkpath(m_dir.path() + QStringLiteral("/proj"));
        AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Path"), m_dir.path());
        AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Name"), QStringLiteral("proj"));
    }

    // The program's trigger stream, read back field by field by the core: every kind of field.
    void coreReadsTheProgramsStream()
    {
        Bench b(3, {8, 4});
        CfgDBCaptureUnit *cu = b.project.Unit(2);
        cu->SetTriggerUnitType(1);
        cu->SetCounterWidth(5);
        cu->SetStorageQualification(true);
        cu->SetNrOfTriggerUnits(2);
        b.project.AddTriggerProbe(2, 3, 0);
        b.project.Sync();
        b.project.Condition(2, 0, false, 0, "1R0X0101");
        b.project.Condition(2, 1, true, 1, "10F1");
        b.project.Condition(2, 2, false, 6, "011", "110");
        b.Settings(2)->SetTriggerCounterEnable(true);
        b.Settings(2)->SetTriggerCounterValue(7);
        b.project.Trigger(2)->OutputEquation()->SetInvertCombined(true);
        b.project.Trigger(2)->OutputEquation()->SetMaskWithQualification(true);
        b.project.Trigger(2)->AndEquation()->OtherCaptureUnits()->SetEnable(true);
        b.project.Trigger(2)->AndEquation()->OtherCaptureUnits()->SetCaptureUnitEnable(0b001);
        b.project.Trigger(2)->AndEquation()->OtherCaptureUnits()->SetCaptureUnitInvert(0b001);
        b.Build();
        b.Configure(2);
        b.Arm({2}, false);
        QVERIFY(b.units->IsConfigured(2));

        SimCaptureConfig c;
        QVERIFY(c.Decode(SimCaptureGeometry::From(b.project.core, 8192).units[2], 3, b.core->ShiftRegister(2)));
        QCOMPARE(c.units.size(), 2);
        const SimCaptureConfig::TriggerUnit &t = c.units[0];
        // Bit 0 first: "1R0X0101" (AND), "10F1" (OR, !=), "011".."110" (range).
        QCOMPARE(t.pattern.mid(0, 8), (QVector<quint8>{1, 0, 1, 0, 7, 0, 2, 1}));
        QCOMPARE(t.pattern.mid(8, 4), (QVector<quint8>{1, 3, 0, 1}));
        QCOMPARE(t.pattern.mid(12, 3), (QVector<quint8>{2 | 0, 2 | 4, 0 | 4}));
        QCOMPARE(t.orPart.mid(0, 15), (QVector<quint8>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0}));
        QCOMPARE(t.op.mid(0, 15), (QVector<quint8>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2}));
        QCOMPARE(t.rangeOperator, quint8(6));
        QVERIFY(!t.rangeToOr);
        QCOMPARE(t.count, quint64(6));
        QCOMPARE(t.extEnable, 0b001u);
        QCOMPARE(t.extMode, 0u);
        QCOMPARE(t.extPolarity, 0b001u);
        QCOMPARE(t.finalMode, quint8(2 | 0)); // both parts used, AND gate, inverted
        QVERIFY(c.triggerMask);
        QCOMPARE(c.units[1].pattern, QVector<quint8>(c.width, 7)); // no qualification condition
    }

    void segments_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("triggerPosition");
        QTest::addColumn<int>("segments");
        QTest::addColumn<bool>("immediate");
        QTest::addColumn<int>("counter");
        QTest::addColumn<bool>("qualification");
        QTest::newRow("trigger in the middle") << 64 << 20 << 1 << false << 0 << false;
        QTest::newRow("trigger first") << 17 << 0 << 1 << false << 0 << false;
        QTest::newRow("trigger last") << 32 << 31 << 1 << false << 0 << false;
        QTest::newRow("three segments") << 40 << 10 << 3 << false << 0 << false;
        QTest::newRow("third hit") << 50 << 300 << 1 << false << 3 << false;
        QTest::newRow("immediate, two segments") << 100 << 7 << 2 << true << 0 << false;
        QTest::newRow("even samples only") << 64 << 20 << 2 << false << 0 << true;
        QTest::newRow("immediate, even samples only") << 33 << 0 << 1 << true << 0 << true;
        QTest::newRow("one sample") << 1 << 0 << 3 << false << 0 << false;
    }

    void segments()
    {
        QFETCH(int, samples);
        QFETCH(int, triggerPosition);
        QFETCH(int, segments);
        QFETCH(bool, immediate);
        QFETCH(int, counter);
        QFETCH(bool, qualification);
        Bench b(1, {8, 12});
        b.project.Unit(0)->SetCounterWidth(4);
        if (qualification) {
            b.project.Unit(0)->SetStorageQualification(true);
            b.project.Unit(0)->SetNrOfTriggerUnits(2);
        }
        b.project.Sync();
        const quint8 value = 0x34;
        b.project.Condition(0, 0, false, 0, Bin8(value));
        if (qualification)
            AddQualification(b.project, 0, QStringLiteral("XXXXXXX0"));
        CfgDBCaptureSettings *s = b.Settings(0);
        s->SetSamplesPerSegmentBurst(quint64(samples));
        s->SetTriggerPosition(quint64(triggerPosition));
        s->SetNumberOfSegments(quint64(segments));
        s->SetTriggerCounterEnable(counter > 0);
        s->SetTriggerCounterValue(counter);
        b.Build();
        b.Configure(0);
        b.Arm({0}, immediate);
        b.units->RunToEnd();
        QVERIFY(b.units->IsDone(0));

        const SimCaptureUnits::Capture c = b.units->Captured(0);
        const quint64 tp = quint64(qMin(triggerPosition, samples - 1));
        const QVector<QVector<quint64>> want = ExpectedSegments(quint64(samples), tp, quint64(segments), immediate,
                                                                qMax(1, counter), value, qualification);
        QCOMPARE(c.segments.size(), segments);
        for (int k = 0; k < segments; ++k) {
            QCOMPARE(c.segments[k].samples, want[k]);
            QCOMPARE(c.segments[k].triggerRow, int(tp));
            QCOMPARE(c.segments[k].rows.size(), samples);
            // Row layout: the 8-bit counter in bits 0-7, the 12-bit signal from bit 8.
            const quint64 x = want[k][samples / 2];
            const quint32 row = quint32(quint8(c.segments[k].rows[samples / 2][0]))
                                | quint32(quint8(c.segments[k].rows[samples / 2][1])) << 8
                                | quint32(quint8(c.segments[k].rows[samples / 2][2])) << 16;
            QCOMPARE(row, quint32((x & 0xFF) | ((Source(0, 0, 1, x) & 0xFFF) << 8)));
        }
    }

    // Each condition of the OR part triggers on its own: signal 0 counts the samples, signal 1 is
    // (3 n xor 1) mod 256, so s1 == 0x31 first holds at sample 16 and s0 == v at sample v.
    void orPartConditionsFireAlone_data()
    {
        QTest::addColumn<int>("s0");
        QTest::addColumn<bool>("orPart");
        QTest::addColumn<int>("trigger");
        QTest::newRow("OR, first condition first") << 0x08 << true << 8;
        QTest::newRow("OR, second condition first") << 0x40 << true << 16;
        QTest::newRow("AND: both together") << 0x10 << false << 16;
        QTest::newRow("AND: never together") << 0x40 << false << -1;
    }

    void orPartConditionsFireAlone()
    {
        QFETCH(int, s0);
        QFETCH(bool, orPart);
        QFETCH(int, trigger);
        Bench b(1, {8, 8});
        b.project.Condition(0, 0, orPart, 0, Bin8(quint8(s0)));
        b.project.Condition(0, 1, orPart, 0, Bin8(0x31));
        CfgDBCaptureSettings *s = b.Settings(0);
        s->SetSamplesPerSegmentBurst(16);
        s->SetTriggerPosition(4);
        s->SetNumberOfSegments(1);
        b.Build();
        b.Configure(0);
        b.Arm({0}, false);
        // trigger -1: s0 == 0x40 and s1 == 0x31 never hold on one sample.
        b.ExpectTrigger(0, trigger);
    }

    // A unit triggers on another's trigger output alone, which reaches it as in the generated core:
    // that output is the other unit's trigger however it came (the 3rd hit of its condition, or
    // Uncond on conditions that never hold, which gives the first segment's trigger only), from
    // the trigger sample until the segment ends. The taking unit's logic sees it at its third
    // sampling edge after the edge of that trigger sample (the synchroniser), at its first with
    // the common-clock bit; each input pipe of the giving unit delays its output one edge, each of
    // the taking unit's own delays its samples one edge. The giver's conditions: s0 == 0x10 holds
    // at sample 0x10 and every 256 samples after (the 3rd hit at 0x210); s0 == 0x40 and
    // s1 == 0x31 never hold on one sample. The unit stepped first moves the other to the time it
    // looks at; one stepped after the giver finds the giver's ended output.
    void otherUnitTakesTheTrigger_data()
    {
        QTest::addColumn<int>("giver");
        QTest::addColumn<bool>("uncond");       // else the giver fires at the 3rd hit of s0 == 0x10
        QTest::addColumn<bool>("commonClock");  // the taker's common-clock bit for the giver
        QTest::addColumn<int>("giverPipes");
        QTest::addColumn<int>("takerPipes");
        QTest::addColumn<bool>("oneClockName"); // both units sample on one named clock
        QTest::addColumn<int>("giverPeriodNs"); // 0: the frequency is not given
        QTest::addColumn<int>("takerPeriodNs");
        QTest::addColumn<int>("segments");      // of both units
        QTest::addColumn<bool>("endedBefore");  // the giver's capture ends before the taker starts
        QTest::addColumn<int>("giverTrigger");
        QTest::addColumn<int>("takerTrigger");  // the taker's first trigger sample; -1: none
        const int third = 0x10 + 2 * 256;
        QTest::newRow("one clock: the synchroniser's two edges")
            << 1 << false << false << 0 << 0 << false << 0 << 0 << 1 << false << third << third + 3;
        QTest::newRow("one clock, common-clock bit: the next edge")
            << 1 << false << true << 0 << 0 << false << 0 << 0 << 1 << false << third << third + 1;
        QTest::newRow("a pipe on the giver adds a sample")
            << 1 << false << false << 1 << 0 << false << 0 << 0 << 1 << false << third << third + 4;
        QTest::newRow("a pipe on the taker takes one off")
            << 1 << false << false << 0 << 1 << false << 0 << 0 << 1 << false << third << third + 2;
        QTest::newRow("pipes on both, common-clock bit")
            << 1 << false << true << 2 << 1 << false << 0 << 0 << 1 << false << third << third + 2;
        // The giver's edge 0x210 comes at 21120 ns, the taker's next edge is its 587th (21132 ns),
        // two more through the synchroniser; with a pipe the giver's output rises at its edge
        // 0x211 (19044 ns at 36 ns), the taker's next edge is its 477th (19080 ns at 40 ns).
        QTest::newRow("two clocks, 40 and 36 ns")
            << 1 << false << false << 0 << 0 << false << 40 << 36 << 1 << false << third << 589;
        QTest::newRow("two clocks, 36 and 40 ns, a pipe on the giver")
            << 1 << false << false << 1 << 0 << false << 36 << 40 << 1 << false << third << 479;
        // The clock's frequency, given for one of its units, holds for the other.
        QTest::newRow("one clock named by both, its frequency given once")
            << 1 << false << false << 0 << 0 << true << 40 << 0 << 1 << false << third << third + 3;
        QTest::newRow("Uncond: the giver's first segment")
            << 1 << true << false << 0 << 0 << false << 0 << 0 << 1 << false << 4 << 7;
        QTest::newRow("Uncond: the giver's second segment waits for its trigger")
            << 1 << true << false << 0 << 0 << false << 0 << 0 << 2 << false << 4 << 7;
        QTest::newRow("giver stepped before the taker")
            << 0 << false << false << 0 << 0 << false << 0 << 0 << 1 << false << third << third + 3;
        QTest::newRow("giver stepped before the taker, common-clock bit")
            << 0 << false << true << 0 << 0 << false << 0 << 0 << 1 << false << third << third + 1;
        QTest::newRow("capture ended: no output")
            << 1 << false << false << 0 << 0 << false << 0 << 0 << 1 << true << third << -1;
    }

    void otherUnitTakesTheTrigger()
    {
        QFETCH(int, giver);
        QFETCH(bool, uncond);
        QFETCH(bool, commonClock);
        QFETCH(int, giverPipes);
        QFETCH(int, takerPipes);
        QFETCH(bool, oneClockName);
        QFETCH(int, giverPeriodNs);
        QFETCH(int, takerPeriodNs);
        QFETCH(int, segments);
        QFETCH(bool, endedBefore);
        QFETCH(int, giverTrigger);
        QFETCH(int, takerTrigger);
        const int taker = 1 - giver;
        Bench b(2, {8, 8});
        b.project.Unit(giver)->SetCounterWidth(4);
        b.project.Unit(giver)->SetNrOfPipes(giverPipes);
        b.project.Unit(taker)->SetNrOfPipes(takerPipes);
        for (int u = 0; u < 2; ++u) {
            const int ns = u == giver ? giverPeriodNs : takerPeriodNs;
            b.project.Unit(u)->SetSamplingClock(oneClockName ? QStringLiteral("clk") : QStringLiteral("clk%1").arg(u));
            b.project.Unit(u)->SetSamplingFrequency(ns > 0 ? quint64(1000000000 + ns / 2) / quint64(ns) : 0);
        }
        b.project.Sync();
        if (uncond) {
            b.project.Condition(giver, 0, false, 0, Bin8(0x40));
            b.project.Condition(giver, 1, false, 0, Bin8(0x31));
        } else {
            b.project.Condition(giver, 0, false, 0, Bin8(0x10));
            b.Settings(giver)->SetTriggerCounterEnable(true);
            b.Settings(giver)->SetTriggerCounterValue(3);
        }
        CfgDBOtherCaptureUnits *others = b.project.Trigger(taker)->AndEquation()->OtherCaptureUnits();
        others->SetEnable(true);
        others->SetCaptureUnitEnable(1 << giver);
        b.Settings(taker)->SetOtherCaptureUnitsCommonClock(commonClock ? 1 << giver : 0);
        for (int u = 0; u < 2; ++u) {
            b.Settings(u)->SetSamplesPerSegmentBurst(32);
            b.Settings(u)->SetTriggerPosition(4);
            b.Settings(u)->SetNumberOfSegments(quint64(segments));
        }
        b.Build();
        b.Configure(0);
        b.Configure(1);
        if (endedBefore) {
            b.Arm({giver}, uncond);
            b.units->RunToEnd();
            QVERIFY(b.units->IsDone(giver));
            b.Arm({taker}, false);
        } else {
            b.run.Init();
            b.run.SetStart(quint8(taker), true);
            if (uncond)
                b.run.SetUncond(quint8(giver), true);
            else
                b.run.SetStart(quint8(giver), true);
            QCOMPARE(b.run.Write(), 0u);
            b.reg.Init();
            b.reg.SetLoadCtrl();
            QCOMPARE(b.reg.Write(), 0u);
        }
        if (segments == 1) {
            b.ExpectTrigger(taker, takerTrigger);
        } else {
            // The taker's first segment ends; its second waits, as does the giver's.
            b.units->Advance(4096);
            const SimCaptureUnits::Capture c = b.units->Captured(taker);
            QCOMPARE(c.segments.size(), 1);
            QCOMPARE(c.segments[0].samples.at(4), quint64(takerTrigger));
            QCOMPARE(b.units->StateOf(taker), int(SimCaptureUnits::Waiting));
            QCOMPARE(b.units->StateOf(giver), int(SimCaptureUnits::Waiting));
        }
        if (!QTest::currentTestFailed()) {
            const SimCaptureUnits::Capture c = b.units->Captured(giver);
            QVERIFY(!c.segments.isEmpty());
            QCOMPARE(c.segments[0].triggerRow, 4);
            QCOMPARE(c.segments[0].samples.at(4), quint64(giverTrigger));
        }
    }

    // What the core stores under storage qualification. Signal 0 counts the samples. The stored
    // rows run from `first` every `step` samples; row 4, the trigger row, holds sample `trigger`.
    // Trigger unit 1's counter does not thin the stored rows out; a trigger on a sample the
    // qualification rejects makes the next qualifying sample the trigger row, the rejected one is
    // not stored; a qualification on another unit's trigger output stores nothing before that
    // output reaches the unit (unit 0 triggers on sample 0x10, the synchroniser adds 3).
    void storageQualification_data()
    {
        QTest::addColumn<QString>("qualification"); // on signal 0; empty: on unit 0's output alone
        QTest::addColumn<int>("qualificationCounter");
        QTest::addColumn<int>("condition");         // signal 0 == condition; -1: Uncond, -2: none
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("trigger");
        QTest::newRow("qualification counter unused") << "XXXXXX00" << 3 << 0x34 << 0x24 << 4 << 0x34;
        QTest::newRow("trigger on a rejected sample") << "XXXXXXX0" << 0 << 0x35 << 0x2E << 2 << 0x36;
        QTest::newRow("Uncond on a rejected sample") << "XXXXXXX0" << 0 << -1 << 0x00 << 2 << 0x08;
        QTest::newRow("qualified by unit 0's trigger output") << QString() << 0 << -2 << 0x13 << 1 << 0x17;
    }

    void storageQualification()
    {
        QFETCH(QString, qualification);
        QFETCH(int, qualificationCounter);
        QFETCH(int, condition);
        QFETCH(int, first);
        QFETCH(int, step);
        QFETCH(int, trigger);
        const bool onOther = qualification.isEmpty();
        const int u = onOther ? 1 : 0;
        Bench b(onOther ? 2 : 1, {8, 8});
        b.project.Unit(u)->SetCounterWidth(4);
        b.project.Unit(u)->SetStorageQualification(true);
        b.project.Unit(u)->SetNrOfTriggerUnits(2);
        b.project.Sync();
        CfgDBEquation *q = b.project.Settings(u)->DataGroups()->DataGroupSettings(0)->TriggerSettings()->QualificationEquation();
        if (onOther) {
            b.project.Condition(0, 0, false, 0, Bin8(0x10));
            q->AndEquation()->OtherCaptureUnits()->SetEnable(true);
            q->AndEquation()->OtherCaptureUnits()->SetCaptureUnitEnable(0b01);
        } else {
            AddQualification(b.project, u, qualification);
        }
        if (condition >= 0)
            b.project.Condition(u, 0, false, 0, Bin8(quint8(condition)));
        CfgDBCaptureSettings *s = b.Settings(u);
        s->SetQualificationCounterEnable(qualificationCounter > 0);
        s->SetQualificationCounterValue(qualificationCounter);
        // The giver's 32 rows keep its output up while the taker stores its 16.
        for (int k = 0; k <= u; ++k) {
            b.Settings(k)->SetSamplesPerSegmentBurst(k == u ? 16 : 32);
            b.Settings(k)->SetTriggerPosition(4);
            b.Settings(k)->SetNumberOfSegments(1);
        }
        b.Build();
        for (int k = 0; k <= u; ++k)
            b.Configure(k);
        if (onOther) {
            b.Arm({0, 1}, false);
        } else {
            b.Arm({0}, condition == -1);
        }
        b.units->RunToEnd();
        QVERIFY(b.units->IsDone(u));
        const SimCaptureUnits::Capture c = b.units->Captured(u);
        QCOMPARE(c.segments.size(), 1);
        QVector<quint64> want;
        for (int k = 0; k < 16; ++k)
            want << quint64(first + k * step);
        QCOMPARE(c.segments[0].samples, want);
        QCOMPARE(c.segments[0].triggerRow, 4);
        QCOMPARE(c.segments[0].samples.at(4), quint64(trigger));
        QCOMPARE(c.segments[0].rows.size(), 16);
    }

    // The giver's output stays up after a segment's last row until the core's reader has taken the
    // segment's rows and the giver re-arms for its next segment, or sends its capture-end mark an
    // edge after that: a taker on that output and on signal 0 == condition triggers on the
    // condition while it sees the output (the synchroniser's two edges later). Both units sample
    // every 40 ns, four of the reader's 10 ns clocks. The giver triggers on sample 0x10 and stores
    // its rows from 0x0C: 32 end at 0x2B, 64 at 0x4B. The figures are the generated core's on its
    // bench: after 32 rows it re-arms on the last row's edge + 14; 64 rows go to the reader with the
    // last one, an edge earlier than the end of a shorter segment, and it re-arms on + 21. The
    // giver's second segment triggers on 0x110; a condition the taker no longer sees between the
    // segments comes round again 256 samples later, after that segment.
    void outputAfterTheLastRow_data()
    {
        QTest::addColumn<int>("segments");
        QTest::addColumn<int>("samples");         // the giver's rows per segment
        QTest::addColumn<int>("condition");
        QTest::addColumn<int>("trigger");         // -1: the taker keeps waiting
        const int l32 = 0x2B, l64 = 0x4B;
        QTest::newRow("32 rows, 9 samples after the capture's last row") << 1 << 32 << l32 + 9 << l32 + 9;
        QTest::newRow("32 rows, the last sample that sees the capture's end") << 1 << 32 << l32 + 17 << l32 + 17;
        QTest::newRow("32 rows, the first that does not") << 1 << 32 << l32 + 18 << -1;
        QTest::newRow("32 rows, 9 samples after the first segment") << 2 << 32 << l32 + 9 << l32 + 9;
        QTest::newRow("32 rows, the last sample that sees the first segment") << 2 << 32 << l32 + 16 << l32 + 16;
        QTest::newRow("32 rows, the first that does not") << 2 << 32 << l32 + 17 << 0x100 + l32 + 17;
        QTest::newRow("64 rows, the last sample that sees the capture's end") << 1 << 64 << l64 + 24 << l64 + 24;
        QTest::newRow("64 rows, the first that does not") << 1 << 64 << l64 + 25 << -1;
        QTest::newRow("64 rows, the last sample that sees the first segment") << 2 << 64 << l64 + 23 << l64 + 23;
        QTest::newRow("64 rows, the first that does not") << 2 << 64 << l64 + 24 << 0x100 + l64 + 24;
    }

    void outputAfterTheLastRow()
    {
        QFETCH(int, segments);
        QFETCH(int, samples);
        QFETCH(int, condition);
        QFETCH(int, trigger);
        Bench b(2, {8, 8});
        for (int u = 0; u < 2; ++u)
            b.project.Unit(u)->SetSamplingFrequency(25000000);
        b.project.Sync();
        b.project.Condition(0, 0, false, 0, Bin8(0x10));
        b.project.Condition(1, 0, false, 0, Bin8(quint8(condition)));
        CfgDBOtherCaptureUnits *others = b.project.Trigger(1)->AndEquation()->OtherCaptureUnits();
        others->SetEnable(true);
        others->SetCaptureUnitEnable(0b01);
        for (int u = 0; u < 2; ++u) {
            b.Settings(u)->SetSamplesPerSegmentBurst(u == 0 ? quint64(samples) : 32);
            b.Settings(u)->SetTriggerPosition(4);
            b.Settings(u)->SetNumberOfSegments(u == 0 ? quint64(segments) : 1);
        }
        b.Build();
        b.Configure(0);
        b.Configure(1);
        b.Arm({0, 1}, false);
        b.ExpectTrigger(1, trigger);
        const SimCaptureUnits::Capture c = b.units->Captured(0);
        QCOMPARE(c.segments.size(), segments);
        QCOMPARE(c.segments[0].samples.first(), quint64(0x0C));
        QCOMPARE(c.segments[0].samples.last(), quint64(0x0C + samples - 1));
        if (segments > 1)
            QCOMPARE(c.segments[1].samples.at(4), quint64(0x110));
    }

    // A unit re-arms for its next segment once the core's reader has taken the segment's rows: the
    // rows still queued at the last row (a memory of 1024 rows hands the reader 64 at a time, the
    // rest with the segment's end) at one a core clock, then the reader's position through the
    // unit's synchroniser. The core clock is the one the generated core gets from the project: its
    // reference clock divided down to at most 249 MHz. The next segment's first row comes as many
    // samples after the last row as on the generated core's bench (no condition: each segment
    // triggers on its first waiting sample, so its rows follow its arming). Where the reader's
    // position moves on a sampling edge (16, 32 and 64 rows at 40 ns on a 10 ns core clock, 32 on an
    // 8 ns one), that edge takes it.
    void segmentsFollowTheReader_data()
    {
        QTest::addColumn<qint64>("refClockHz");
        QTest::addColumn<int>("periodNs");
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("triggerPosition");
        QTest::addColumn<int>("gap");             // first row of segment 2 - last row of segment 1
        const qint64 mhz100 = 100000000;
        QTest::newRow("16 rows at 40 ns") << mhz100 << 40 << 16 << 2 << 11;
        QTest::newRow("32 rows at 40 ns") << mhz100 << 40 << 32 << 8 << 15;
        QTest::newRow("63 rows at 40 ns") << mhz100 << 40 << 63 << 8 << 23;
        QTest::newRow("64 rows at 40 ns: handed with the last row") << mhz100 << 40 << 64 << 8 << 22;
        QTest::newRow("65 rows at 40 ns: the last one waits for the 64") << mhz100 << 40 << 65 << 8 << 23;
        QTest::newRow("80 rows at 40 ns: 16 after the reader took 64") << mhz100 << 40 << 80 << 8 << 12;
        QTest::newRow("72 rows at 20 ns: 8 behind the reader's 64") << mhz100 << 20 << 72 << 8 << 39;
        QTest::newRow("100 rows at 20 ns") << mhz100 << 20 << 100 << 8 << 27;
        QTest::newRow("48 rows at 100 ns") << mhz100 << 100 << 48 << 8 << 11;
        QTest::newRow("32 rows at 10 ns, the core's clock") << mhz100 << 10 << 32 << 8 << 45;
        QTest::newRow("128 rows at 10 ns") << mhz100 << 10 << 128 << 16 << 82;
        QTest::newRow("200 rows at 10 ns: three entries ahead") << mhz100 << 10 << 200 << 8 << 94;
        QTest::newRow("32 rows at 40 ns, 125 MHz reference clock: an 8 ns core clock")
            << qint64(125000000) << 40 << 32 << 8 << 13;
        QTest::newRow("64 rows at 40 ns, 125 MHz reference clock") << qint64(125000000) << 40 << 64 << 8 << 19;
        QTest::newRow("128 rows at 40 ns, 156.25 MHz reference clock: a 6.4 ns core clock")
            << qint64(156250000) << 40 << 128 << 8 << 16;
        QTest::newRow("32 rows at 40 ns, 312.5 MHz reference clock divided by 2: a 6.4 ns core clock")
            << qint64(312500000) << 40 << 32 << 8 << 12;
    }

    void segmentsFollowTheReader()
    {
        QFETCH(qint64, refClockHz);
        QFETCH(int, periodNs);
        QFETCH(int, samples);
        QFETCH(int, triggerPosition);
        QFETCH(int, gap);
        Bench b(1, {8, 8});
        b.project.core.LinkSettings()->RefClock()->SetFrequency(refClockHz);
        b.project.Unit(0)->SetSamplingFrequency(quint64(1000000000 / periodNs));
        b.project.Sync();
        b.Settings(0)->SetSamplesPerSegmentBurst(quint64(samples));
        b.Settings(0)->SetTriggerPosition(quint64(triggerPosition));
        b.Settings(0)->SetNumberOfSegments(2);
        b.Build();
        b.Configure(0);
        b.Arm({0}, false);
        b.units->RunToEnd();
        QVERIFY(b.units->IsDone(0));
        const SimCaptureUnits::Capture c = b.units->Captured(0);
        QCOMPARE(c.segments.size(), 2);
        for (const SimCaptureUnits::Segment &segment : c.segments) {
            QCOMPARE(segment.samples.size(), samples);
            QCOMPARE(segment.samples.last() - segment.samples.first(), quint64(samples - 1));
        }
        QCOMPARE(c.segments[1].samples.first() - c.segments[0].samples.last(), quint64(gap));
    }

    // A unit started by a later LoadCtrl begins at its own clock's first edge at or after the time
    // the units already running have reached: unit 0 waits for a trigger that never comes (s0 == 0x40
    // and s1 == 0x31 never hold on one sample) while it is moved on 1000 of its samples; unit 1,
    // started then with Uncond, stores its rows from that edge of its clock on.
    void laterStartBeginsAtItsClocksNextEdge_data()
    {
        QTest::addColumn<int>("period0Ns");
        QTest::addColumn<int>("period1Ns");
        QTest::addColumn<int>("first");
        QTest::newRow("one clock") << 40 << 40 << 1000;
        QTest::newRow("40 ns, then 36 ns: 40000 ns is between edges 1111 and 1112") << 40 << 36 << 1112;
        QTest::newRow("36 ns, then 40 ns: 36000 ns is edge 900") << 36 << 40 << 900;
        QTest::newRow("10 ns, then 40 ns: 10000 ns is edge 250") << 10 << 40 << 250;
    }

    void laterStartBeginsAtItsClocksNextEdge()
    {
        QFETCH(int, period0Ns);
        QFETCH(int, period1Ns);
        QFETCH(int, first);
        Bench b(2, {8, 8});
        for (int u = 0; u < 2; ++u) {
            b.project.Unit(u)->SetSamplingClock(QStringLiteral("clk%1").arg(u));
            b.project.Unit(u)->SetSamplingFrequency(quint64(1000000000 / (u == 0 ? period0Ns : period1Ns)));
        }
        b.project.Sync();
        b.project.Condition(0, 0, false, 0, Bin8(0x40));
        b.project.Condition(0, 1, false, 0, Bin8(0x31));
        for (int u = 0; u < 2; ++u) {
            b.Settings(u)->SetSamplesPerSegmentBurst(16);
            b.Settings(u)->SetTriggerPosition(4);
            b.Settings(u)->SetNumberOfSegments(1);
        }
        b.Build();
        b.Configure(0);
        b.Configure(1);
        b.Arm({0}, false);
        b.units->Advance(1000);
        QCOMPARE(b.units->StateOf(0), int(SimCaptureUnits::Waiting));
        QCOMPARE(b.units->StateOf(1), int(SimCaptureUnits::Idle));
        b.Arm({1}, true);
        b.units->Advance(4096);
        QVERIFY(b.units->IsDone(1));
        QVERIFY(!b.units->IsDone(0));
        const SimCaptureUnits::Capture c = b.units->Captured(1);
        QCOMPARE(c.segments.size(), 1);
        QCOMPARE(c.segments[0].samples.first(), quint64(first));
    }

    // Each status read moves the unit to its next state; the program reads them as the core
    // sets them, and the probe sees the end of the capture.
    void statesFollowTheClock()
    {
        Bench b(2, {8});
        b.project.Condition(0, 0, false, 0, Bin8(0x40));
        b.project.Condition(1, 0, false, 0, Bin8(0x41));
        for (int u = 0; u < 2; ++u) {
            b.Settings(u)->SetSamplesPerSegmentBurst(32);
            b.Settings(u)->SetTriggerPosition(4);
            b.Settings(u)->SetNumberOfSegments(2);
        }
        b.Build();
        b.Configure(0);
        b.Configure(1);
        b.Arm({0, 1}, false);
        QVERIFY(b.units->IsConfigured(0) && b.units->IsConfigured(1));
        QVector<int> states[2];
        Bench::Status last[2];
        for (int tick = 0; tick < 20 && !(last[0].done && last[1].done); ++tick)
            for (int u = 0; u < 2; ++u)
                if (!last[u].done) {
                    last[u] = b.Poll(u);
                    states[u] << (last[u].done ? -1 : last[u].state);
                }
        for (int u = 0; u < 2; ++u) {
            QCOMPARE(states[u], (QVector<int>{1, 2, 3, 4, 1, 2, 3, 4, -1}));
            QCOMPARE(last[u].captures, qint64(2));
        }
        QCOMPARE(b.ProbeRead(78) & 3, 3);
        QList<MMRAccessEntry> select{{true, 64, 0x0100, 0x0F00}};
        QCOMPARE(b.link.mmr->Execute(select), 0u);
        QCOMPARE(b.ProbeRead(76), quint16(2));
        QCOMPARE(b.ProbeRead(77), quint16(0));
        QCOMPARE(b.units->Captured(1).segments[0].samples[4] & 0xFF, quint64(0x41));

        // A new start clears the unit's end of capture in the probe.
        b.Arm({0}, false);
        QCOMPARE(b.ProbeRead(78) & 3, 2);
    }

    // Units configured the way the program's capture setup does it, each after its own ClearSR,
    // and started together: every unit triggers on its own condition.
    void unitsConfiguredOneAfterAnotherAllCapture()
    {
        constexpr int kUnits = 3;
        const quint8 values[kUnits] = {0x30, 0x50, 0x70};
        Bench b(kUnits, {8});
        QList<quint32> list;
        for (int u = 0; u < kUnits; ++u) {
            b.project.Condition(u, 0, false, 0, Bin8(values[u]));
            b.Settings(u)->SetSamplesPerSegmentBurst(32);
            b.Settings(u)->SetTriggerPosition(4);
            b.Settings(u)->SetNumberOfSegments(1);
            list << quint32(u);
        }
        b.Build();
        CaptureSetup setup(nullptr, &b.reg, &b.run, &b.ctrl, &b.mem, nullptr, nullptr);
        setup.SetNrOfCaptureUnits(kUnits);
        QCOMPARE(setup.ResetUnits(list), 0u);
        QCOMPARE(setup.WriteCaptureControl(list), 0u);
        QCOMPARE(setup.WriteMemoryControl(list), 0u);
        b.run.SetNrOfCaptureUnits(kUnits);
        b.Arm({0, 1, 2}, false);
        bool done[kUnits] = {};
        for (int tick = 0; tick < 20; ++tick)
            for (int u = 0; u < kUnits; ++u)
                done[u] = done[u] || b.Poll(u).done;
        for (int u = 0; u < kUnits; ++u) {
            QVERIFY2(done[u], qPrintable(QStringLiteral("unit %1").arg(u)));
            IPCaptureCtrl own(&b.project.core, &b.project.debugging);
            own.SetCaptureUnit(u);
            QCOMPARE(b.core->ShiftRegister(u), own.BuildStream());
            QCOMPARE(b.units->Captured(u).segments[0].samples[4] & 0xFF, quint64(values[u]));
        }
    }

    // Stop ends a run with the segments completed so far; a stopped unit reports its captures.
    void stopKeepsCompletedSegments()
    {
        Bench b(1, {8});
        b.project.Condition(0, 0, false, 0, Bin8(0x10));
        b.Settings(0)->SetSamplesPerSegmentBurst(16);
        b.Settings(0)->SetNumberOfSegments(3);
        b.Build();
        b.Configure(0);
        b.Arm({0}, false);
        for (int i = 0; i < 5; ++i)
            b.Poll(0); // one segment done, the second prefetching
        QCOMPARE(b.units->StateOf(0), int(SimCaptureUnits::Waiting));
        QCOMPARE(b.ProbeRead(78) & 1, 0);
        b.Control({0}, 2);
        const Bench::Status s = b.Poll(0);
        QVERIFY(s.done);
        QCOMPARE(b.units->Captured(0).segments.size(), 1);
        QCOMPARE(b.ProbeRead(78) & 1, 1);
        QCOMPARE(b.ProbeRead(76), quint16(1));
    }

    // Run status bits and the memory-ready flag come from the switches.
    void runStatusAndMemorySwitches()
    {
        Bench b(3, {8});
        b.Build();
        b.units->SetSlowClock(2, true);
        b.units->SetOverflow(1, true);
        QCOMPARE(b.runStat.Read(), 0u);
        QVERIFY(b.runStat.SlowClk(2) && !b.runStat.SlowClk(0) && !b.runStat.SlowClk(1));
        QVERIFY(b.runStat.Oflw(1) && !b.runStat.Oflw(2));
        QCOMPARE(b.ProbeRead(72) & 1, 1);
        b.units->SetMemoryReady(false);
        QCOMPARE(b.ProbeRead(72) & 1, 0);
    }

    // Download: the probe's blocks of the captured segments become a database holding exactly
    // the captured rows.
    void downloadToDatabase_data()
    {
        QTest::addColumn<bool>("stream");
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("segments");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("lanes");
        QTest::addColumn<QVector<int>>("payloads");
        QTest::newRow("burst, W1, R2, three segments") << false << 2 << 3 << QList<int>{8} << 1 << QVector<int>{};
        QTest::newRow("burst, W2, R17, cut headers") << false << 17 << 3 << QList<int>{8, 12} << 1 << QVector<int>{3, 7};
        QTest::newRow("burst, W4, R1024") << false << 1024 << 1 << QList<int>{8, 16, 40} << 1 << QVector<int>{};
        QTest::newRow("burst, W6 on three lanes") << false << 100 << 2 << QList<int>{8, 16, 40} << 3 << QVector<int>{1, 509};
        QTest::newRow("burst, W8, R8192") << false << 8192 << 1 << QList<int>{8, 60, 60} << 1 << QVector<int>{300};
        QTest::newRow("stream, W2, four blocks a segment") << true << 1024 << 3 << QList<int>{8, 12} << 1 << QVector<int>{};
    }

    void downloadToDatabase()
    {
        QFETCH(bool, stream);
        QFETCH(int, samples);
        QFETCH(int, segments);
        QFETCH(QList<int>, widths);
        QFETCH(int, lanes);
        QFETCH(QVector<int>, payloads);
        Bench b(1, widths, lanes);
        b.project.Condition(0, 0, false, 0, Bin8(0x77));
        CfgDBCaptureSettings *s = b.Settings(0);
        s->SetTransferMode(stream ? 1 : 0);
        s->SetSamplesPerSegmentBurst(quint64(samples));
        s->SetSamplesPerSegmentStream(quint64(samples));
        s->SetTriggerPosition(quint64(samples / 3));
        s->SetNumberOfSegments(quint64(segments));
        b.Build();
        b.Configure(0);
        b.Arm({0}, false);
        b.units->RunToEnd();
        const SimCaptureUnits::Capture c = b.units->Captured(0);
        QCOMPARE(c.segments.size(), segments);

        const int words = c.wordsPerSample;
        const int fifo = b.project.Unit(0)->FifoDepth();
        const int blockLength = stream ? fifo / 64 : ((samples + 31) & ~31) / 16;
        SimCaptureUnits::DownloadFaults f;
        f.payloadWords = payloads;
        b.units->SetDownloadFaults(f);

        BlocksToSamples conv;
        CfgDBWaveViewer viewer;
        QStringList logs;
        QObject::connect(&conv, qOverload<QString, uint, bool>(&BlocksToSamples::Log),
                         [&logs](const QString &t, uint, bool) { logs << t; });
        conv.SetCaptureUnit(0);
        conv.SetCaptureSettings(s);
        conv.SetDataGroup(b.project.Unit(0)->DataGroup(0));
        conv.SetWaveViewer(&viewer);
        conv.SetSampleWords(words);
        conv.SetBlockRows(stream ? fifo / 4 : samples);
        conv.SetNrOfCaptures(quint64(segments));
        conv.SetTriggerPosition(qint64(samples / 3));
        QCOMPARE(conv.Open(), 0u);
        conv.SetExpectedSamples(quint64(samples) * quint64(segments));
        SampleDataQueue queue;
        b.link.dispatcher->SetSampleQueue(&queue);
        b.StartDownload(0, words, blockLength);
        for (quint32 status : b.Download(queue, conv))
            QCOMPARE(status, 0u);
        b.link.dispatcher->SetSampleQueue(nullptr);
        QVERIFY(conv.AllSamplesReceived());
        QCOMPARE(conv.Finish(false), 0u);
        QVERIFY2(logs.isEmpty(), qPrintable(logs.join('\n')));

        SdfFileLocal sdf(viewer.SdfFile());
        SignalDataBaseDecoder decoder;
        QCOMPARE(decoder.Open(&sdf), 0);
        QCOMPARE(decoder.GetSamplesInfo()->GetNrOfSamples(), quint64(samples) * quint64(segments));
        QCOMPARE(decoder.GetSamplesInfo()->GetTriggerPosition(), quint64(samples / 3));
        QVector<quint64> all;
        for (const SimCaptureUnits::Segment &seg : c.segments)
            all += seg.samples;
        const int step = all.size() > 3000 ? 13 : 1;
        for (int sig = 0; sig < widths.size(); ++sig) {
            const quint32 id = quint32(sig + 1);
            QCOMPARE(decoder.GetSignalDefinition(id)->GetName(), QStringLiteral("p%1").arg(sig));
            const quint64 mask = widths[sig] >= 64 ? ~quint64(0) : (quint64(1) << widths[sig]) - 1;
            for (int i = 0; i < all.size(); i += step) {
                SignalValueRequest r;
                r.signalId = id;
                r.sample = quint64(i);
                SignalValue *v = decoder.GetValue(&r);
                QVERIFY(v);
                quint64 got = 0;
                for (int k = 0; k < (widths[sig] + 7) / 8; ++k)
                    got |= quint64(v->GetData(0)[k]) << (8 * k);
                const quint64 want = Source(0, 0, sig, all[i]) & mask;
                if (got != want)
                    QFAIL(qPrintable(QStringLiteral("signal %1 row %2: %3, want %4").arg(sig).arg(i).arg(got).arg(want)));
            }
        }
    }
};

QTEST_MAIN(TestSimCaptureUnits)
#include "tst_SimCaptureUnits.moc"
