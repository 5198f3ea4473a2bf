// Captures end to end on the simulated probe and core, driven through the capture engine the
// program uses: start, progress, end of capture, download and conversion into one database per
// unit, compared row by row with what the simulated core stored; and what goes wrong on the way
// (a skipped block index, a lost packet, surplus data, an abort amid packets, a full disk, an
// unplugged probe, a start of a running unit).

#include "FileSizeLimit.h"
#include "capture/control/CaptureProgress.h"
#include "capture/control/SystemCaptureControl.h"
#include "capture/control/SystemCaptureProgress.h"
#include "capture/control/SystemControl.h"
#include "capture/download/BlocksToSamples.h"
#include "capture/download/SystemGetData.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "probe/connection/ProbeIntf.h"
#include "probe/usb/Driver.h"
#include "project/CfgDB.h"
#include "project/CfgDBAndOrEquation.h"
#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSettings.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBDataGroupSettings.h"
#include "project/CfgDBDesignDebugging.h"
#include "project/CfgDBEquation.h"
#include "project/CfgDBEquationSignal.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBProbe.h"
#include "project/CfgDBSystem.h"
#include "project/CfgDBTriggerSettings.h"
#include "project/CfgDBUpstream.h"
#include "project/CfgDBWaveViewer.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/format/SdfFormat.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalValue.h"
#include "sim/bus/SimBench.h"
#include "sim/bus/SimBus.h"
#include "sim/probe/SimCaptureUnits.h"
#include "sim/core/SimDebugCore.h"
#include "sim/probe/SimProbe.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kWait = 60000;

struct UnitSpec
{
    static UnitSpec Of(quint64 samples, quint64 segments, int words = 1)
    {
        UnitSpec s;
        s.samples = samples;
        s.segments = segments;
        s.words = words;
        return s;
    }

    int words = 1;         // 16-bit probes: "cnt" (trigger and data) and words - 1 data probes
    int mode = 0;          // 0 burst, 1 stream
    int fifo = 1024;
    quint64 samples = 64;  // per segment, as the settings hold it
    quint64 captured = 0;  // per segment, as the core captures it when that differs (0: samples)
    quint64 Captured() const { return captured ? captured : samples; }
    quint64 segments = 1;
    quint64 trigger = 8;
    bool qualification = false;
    bool immediate = false;
};

// The simulated bench and the capture engine of the program on it, with fast timings.
class Road
{
public:
    explicit Road(const QList<UnitSpec> &units)
    {
        AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Path"), dir.path());
        AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Name"), QStringLiteral("proj"));
        int id = 0;
        CfgDBCoreInsertion *core = db.CoreInsertion();
        core->LinkSettings()->Upstream()->SetEnableMGT(0, true);
        for (int u = 0; u < units.size(); ++u) {
            const UnitSpec &spec = units.at(u);
            core->CaptureUnits()->AddCaptureUnit(true);
            CfgDBCaptureUnit *unit = core->CaptureUnits()->CaptureUnit(u);
            unit->SetFifoDepth(spec.fifo);
            unit->SetCounterWidth(0);
            if (spec.qualification) {
                unit->SetStorageQualification(true);
                unit->SetNrOfTriggerUnits(2);
            }
            unit->DataGroup(0)->SetName(QStringLiteral("g%1").arg(u));
            for (int w = 0; w < spec.words; ++w) {
                CfgDBProbe p(w == 0 ? QStringLiteral("cnt%1").arg(u) : QStringLiteral("d%1_%2").arg(u).arg(w), id, 16);
                db.ProbesDictionary()->AddProbe(p);
                auto *s = new CfgDBCaptureUnitSignal;
                s->SetProbe(db.ProbesDictionary()->Probe(id++));
                s->SetTrigger(w == 0);
                s->SetData(true);
                unit->DataGroup(0)->AppendSignal(s);
            }
        }
        db.DesignDebugging()->Synchronize(core->CaptureUnits());
        for (int u = 0; u < units.size(); ++u) {
            const UnitSpec &spec = units.at(u);
            CfgDBCaptureSettings *s = Settings(u);
            s->SetTransferMode(quint32(spec.mode));
            s->SetSamplesPerSegmentBurst(spec.samples);
            s->SetSamplesPerSegmentStream(spec.samples);
            s->SetNumberOfSegments(spec.segments);
            s->SetTriggerPosition(spec.trigger);
            s->SetImmediateRun(spec.immediate);
            CfgDBTriggerSettings *t = db.DesignDebugging()->CaptureUnitSettings(u)->DataGroups()->DataGroupSettings(0)
                                          ->TriggerSettings();
            Condition(t->TriggerEquation(), u, QStringLiteral("0001001000110100"));
            if (spec.qualification)
                Condition(t->QualificationEquation(), u, QStringLiteral("XXXXXXXXXXXXXXX1"));
        }
    }

    ~Road()
    {
        control.reset();
        if (intf)
            intf->SetSampleDataReceiver(nullptr);
        intf.reset();
        SimBench::Uninstall();
    }

    // Builds the simulated core from the project and the capture engine on a probe opened to it.
    void Build()
    {
        bus = std::make_shared<SimBus>();
        probe = bus->AddProbe(SimBus::MultiDeviceProductId, 7);
        SimBench::Install(bus);
        core = std::make_shared<SimDebugCore>();
        core->LoadProject(*db.CoreInsertion());
        SimDebugCore::Attach(probe, core);
        units = SimCaptureUnits::Attach(probe, core, *db.CoreInsertion(), db.System()->Device()->MemorySize());
        intf = std::make_unique<ProbeIntf>();
        control = std::make_unique<SystemControl>(&db, intf.get());
        intf->SetSampleDataReceiver(control->GetSystemGetData()->GetSampleQueue());
        control->GetSystemCaptureProgress()->SetPollIntervalMs(2);
        control->GetSystemCaptureProgress()->SetEndFlagTimeoutMs(2000);
        QObject::connect(control.get(), &SystemControl::Progress,
                         [this](int u, CaptureProgress *p) { statuses[u] << p->Status(); });
        QObject::connect(control.get(), &SystemControl::SdfEncodingDone,
                         [this](uint u, bool ok) { ends << qMakePair(u, ok); });
        QObject::connect(control.get(), qOverload<QString, quint32, bool>(&SystemControl::Log),
                         [this](const QString &t, quint32, bool) { logs << t; });
        QObject::connect(control.get(), qOverload<QString, quint32>(&SystemControl::Log),
                         [this](const QString &t, quint32) { logs << t; });
        QCOMPARE(intf->GetDriver()->Open(7), 0);
    }

    // Builds the bench, sets the download faults and starts a capture of the units.
    void Start(const SimCaptureUnits::DownloadFaults &faults, bool immediate = false, const QList<quint32> &list = {0})
    {
        Build();
        units->SetDownloadFaults(faults);
        control->StartCapture(immediate, list);
    }

    CfgDBCaptureSettings *Settings(int u) { return db.DesignDebugging()->CaptureUnitSettings(u)->CaptureSettings(); }
    QString SdfFile(int u)
    {
        CfgDBCaptureUnitSettings *e = db.DesignDebugging()->CaptureUnitSettings(u);
        return e->DataGroups()->DataGroupSettings(e->DataGroup())->WaveViewer()->SdfFile();
    }
    bool WaitEnds(int n) { return QTest::qWaitFor([&] { return ends.size() >= n; }, kWait); }
    QString Logs() const { return logs.join(QLatin1Char('\n')); }

    // Every signal of unit u's file at every row against the rows the simulated core stored.
    void CompareWithCore(int u, const UnitSpec &spec)
    {
        const SimCaptureUnits::Capture cap = units->Captured(u);
        QVector<QByteArray> rows;
        for (const SimCaptureUnits::Segment &s : cap.segments)
            rows += s.rows;
        QCOMPARE(quint64(cap.segments.size()), spec.segments);
        SdfFileLocal sdf(SdfFile(u));
        SignalDataBaseDecoder decoder;
        QCOMPARE(decoder.Open(&sdf), 0);
        QCOMPARE(decoder.GetSamplesInfo()->GetNrOfSamples(), quint64(rows.size()));
        QCOMPARE(decoder.GetSamplesInfo()->GetNrOfSamples(), spec.Captured() * spec.segments);
        QCOMPARE(decoder.GetSamplesInfo()->GetTriggerPosition(),
                 spec.immediate ? SdfFormat::kNoTrigger : spec.trigger);
        if (!spec.immediate)
            for (const SimCaptureUnits::Segment &s : cap.segments)
                QCOMPARE(quint64(s.triggerRow), spec.trigger);
        QCOMPARE(decoder.GetSignalIds().size(), spec.words);
        for (int k = 0; k < spec.words; ++k) {
            const quint32 id = quint32(k + 1);
            for (int r = 0; r < rows.size(); ++r) {
                SignalValueRequest q;
                q.signalId = id;
                q.sample = quint64(r);
                SignalValue *v = decoder.GetValue(&q);
                QVERIFY(v);
                const uchar *got = v->GetData(0);
                const quint16 value = quint16(got[0] | (got[1] << 8));
                const quint16 want = quint16(quint8(rows[r].at(2 * k)) | (quint8(rows[r].at(2 * k + 1)) << 8));
                if (value != want)
                    QFAIL(qPrintable(QStringLiteral("unit %1 signal %2 row %3: %4, the core stored %5")
                                         .arg(u).arg(k).arg(r).arg(value, 0, 16).arg(want, 0, 16)));
            }
        }
    }

    QTemporaryDir dir;
    CfgDB db;
    std::shared_ptr<SimBus> bus;
    std::shared_ptr<SimProbe> probe;
    std::shared_ptr<SimDebugCore> core;
    std::shared_ptr<SimCaptureUnits> units;
    std::unique_ptr<ProbeIntf> intf;
    std::unique_ptr<SystemControl> control;
    QMap<int, QList<int>> statuses;
    QList<QPair<uint, bool>> ends;
    QStringList logs;

private:
    void Condition(CfgDBEquation *equation, int unit, const QString &bits)
    {
        auto *c = new CfgDBEquationSignal;
        c->SetProbesDictionary(db.ProbesDictionary());
        c->SetProbe(db.CoreInsertion()->CaptureUnits()->CaptureUnit(unit)->DataGroup(0)->Signal(0)->Probe());
        c->SetEnable(true);
        c->SetOperation(0);
        c->SetValue1(bits);
        c->SetValue1Radix(QStringLiteral("bin"));
        c->SetValue2(bits);
        c->SetValue2Radix(QStringLiteral("bin"));
        equation->AndEquation()->AppendSignal(c);
    }
};

} // namespace

Q_DECLARE_METATYPE(UnitSpec)

class TestCaptureRoad : public QObject
{
    Q_OBJECT

private slots:
    void twoUnitsTriggerOnTheCount();
    void capturesMatchTheCore_data();
    void capturesMatchTheCore();
    void skippedBlockIndexIsReported();
    void lostPacketEndsNotOkWithoutHanging();
    void surplusDataIsReportedAndTheFileClosed();
    void abortAmidPacketsRemovesTheFile();
    void fullDiskFailsTheCaptureWithoutAFile();
    void unplugStopsUnitsInOrderAndDisconnectsOnce();
    void startOfARunningUnitIsRefused();
    void longStreamCaptureRunsToItsEnd();
    void aStopHeardAtTheEndGoesOnWhileTheCapturesAreStored();
};

void TestCaptureRoad::twoUnitsTriggerOnTheCount()
{
    UnitSpec a;
    a.samples = 256;
    a.trigger = 64;
    UnitSpec b;
    b.words = 2;
    b.samples = 128;
    b.segments = 2;
    b.trigger = 16;
    Road road({a, b});
    road.Build();
    road.control->StartCapture(false, {0, 1});
    QVERIFY2(road.WaitEnds(2), qPrintable(road.Logs()));
    QCOMPARE(road.ends.size(), 2);
    for (const auto &e : road.ends)
        QVERIFY(e.second);
    for (int u = 0; u < 2; ++u) {
        const QList<int> s = road.statuses.value(u);
        for (int code : {16, 17, 18, 19, 32})
            QVERIFY2(s.contains(code), qPrintable(QStringLiteral("unit %1 never showed %2").arg(u).arg(code)));
        QCOMPARE(s.last(), 48);
        QVERIFY(road.SdfFile(u).endsWith(QStringLiteral("/proj/CU%1.g%1.sdf").arg(u)));
    }
    road.CompareWithCore(0, a);
    road.CompareWithCore(1, b);
    // The trigger row holds the count the trigger asked for.
    QCOMPARE(road.units->Captured(0).segments.at(0).samples.at(64), quint64(0x1234));
    QVERIFY(!road.control->GetSystemCaptureProgress()->IsPolling());
    QVERIFY2(road.logs.isEmpty(), qPrintable(road.Logs()));
}

void TestCaptureRoad::capturesMatchTheCore_data()
{
    QTest::addColumn<UnitSpec>("spec");
    QTest::addColumn<QVector<int>>("payloads");
    auto spec = [](int words, int mode, int fifo, quint64 samples, quint64 segments, quint64 trigger) {
        UnitSpec s;
        s.words = words;
        s.mode = mode;
        s.fifo = fifo;
        s.samples = samples;
        s.segments = segments;
        s.trigger = trigger;
        return s;
    };
    QTest::newRow("burst, R 1") << spec(1, 0, 1024, 1, 1, 0) << QVector<int>{};
    QTest::newRow("burst, R 1, 3 segments, W 2") << spec(2, 0, 1024, 1, 3, 0) << QVector<int>{1};
    QTest::newRow("burst, R 17, W 3") << spec(3, 0, 1024, 17, 1, 5) << QVector<int>{};
    QTest::newRow("burst, 3 segments of 1024, W 8, split headers")
        << spec(8, 0, 1024, 1024, 3, 100) << QVector<int>{1, 2, 7, 509, 3};
    QTest::newRow("burst, R 8192, W 2") << spec(2, 0, 1024, 8192, 1, 4000) << QVector<int>{300};
    QTest::newRow("stream, 1 segment, W 1") << spec(1, 1, 64, 256, 1, 10) << QVector<int>{5, 509};
    QTest::newRow("stream, 3 segments, W 5") << spec(5, 1, 256, 512, 3, 20) << QVector<int>{};
    // The core counts a stream in chunks of a quarter of the FIFO: a count between chunks (a file
    // or script value the page did not fit) is captured and downloaded in whole chunks, not awaited.
    UnitSpec between = spec(2, 1, 64, 300, 2, 10);
    between.captured = 288;
    QTest::newRow("stream between chunks") << between << QVector<int>{};
    UnitSpec belowChunk = spec(1, 1, 64, 10, 1, 4);
    belowChunk.captured = 16;
    QTest::newRow("stream below one chunk") << belowChunk << QVector<int>{};
    UnitSpec qualified = spec(1, 0, 1024, 64, 1, 8);
    qualified.qualification = true;
    QTest::newRow("storage qualification") << qualified << QVector<int>{};
    UnitSpec immediate = spec(4, 0, 1024, 100, 3, 0);
    immediate.immediate = true;
    QTest::newRow("immediate run") << immediate << QVector<int>{11};
}

void TestCaptureRoad::capturesMatchTheCore()
{
    QFETCH(UnitSpec, spec);
    QFETCH(QVector<int>, payloads);
    Road road({spec});
    SimCaptureUnits::DownloadFaults faults;
    faults.payloadWords = payloads;
    road.Start(faults, spec.immediate);
    QVERIFY2(road.WaitEnds(1), qPrintable(road.Logs()));
    QCOMPARE(road.ends.first(), qMakePair(0u, true));
    road.CompareWithCore(0, spec);
    if (spec.qualification) {
        const SimCaptureUnits::Capture cap = road.units->Captured(0);
        for (quint64 sample : cap.segments.at(0).samples)
            QVERIFY2(sample == 0x1234 || (sample & 1) == 1, qPrintable(QString::number(sample, 16)));
    }
    QVERIFY2(road.logs.isEmpty(), qPrintable(road.Logs()));
}

void TestCaptureRoad::skippedBlockIndexIsReported()
{
    const UnitSpec spec = UnitSpec::Of(16, 8);
    Road road({spec});
    SimCaptureUnits::DownloadFaults faults;
    faults.skipIndexBlock = 4;
    road.Start(faults);
    QVERIFY(road.WaitEnds(1));
    QVERIFY2(road.Logs().contains(QStringLiteral("Received index is 5, expectedchecksum is 4.")), qPrintable(road.Logs()));
    // The block is still converted: the file holds every row.
    QCOMPARE(road.ends.first(), qMakePair(0u, true));
    road.CompareWithCore(0, spec);
}

void TestCaptureRoad::lostPacketEndsNotOkWithoutHanging()
{
    const UnitSpec spec = UnitSpec::Of(1024, 3);
    Road road({spec});
    SimCaptureUnits::DownloadFaults faults;
    // Five packets of 509 words carry two whole blocks (1026 words each) and part of the third.
    faults.dropPacket = 5;
    road.Build();
    road.control->GetSystemGetData()->SetStallTimeoutMs(1000);
    road.units->SetDownloadFaults(faults);
    road.control->StartCapture(false, {0});
    QVERIFY(road.WaitEnds(1));
    QCOMPARE(road.ends.first(), qMakePair(0u, false));
    QCOMPARE(road.probe->GetStats().droppedPackets, 1);
    QVERIFY2(road.Logs().contains(QStringLiteral("Sample data lost: 1 packet(s) missing before packet 6 after 2048 of "
                                                 "3072 samples.")),
             qPrintable(road.Logs()));
    QVERIFY2(road.Logs().contains(QStringLiteral("stalled")), qPrintable(road.Logs()));
    // The file keeps the rows before the gap, each where the core stored it; the page no longer
    // points at it.
    QVERIFY(road.SdfFile(0).isEmpty());
    QVector<QByteArray> stored;
    for (const SimCaptureUnits::Segment &s : road.units->Captured(0).segments)
        stored += s.rows;
    SdfFileLocal sdf(road.dir.filePath(QStringLiteral("proj/CU0.g0.sdf")));
    SignalDataBaseDecoder decoder;
    QCOMPARE(decoder.Open(&sdf), 0);
    QCOMPARE(decoder.GetSamplesInfo()->GetNrOfSamples(), quint64(2048));
    for (quint64 r : {quint64(0), quint64(1023), quint64(1024), quint64(2047)}) {
        SignalValueRequest q;
        q.signalId = 1;
        q.sample = r;
        SignalValue *v = decoder.GetValue(&q);
        QVERIFY(v);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(v->GetData(0)), 2), stored.at(int(r)));
    }
    QCOMPARE(road.control->GetSystemCaptureProgress()->CaptureProgressOf(0)->Status(), int(CaptureProgress::Failed));
    QVERIFY(!road.control->GetSystemGetData()->IsBusy());
}

void TestCaptureRoad::surplusDataIsReportedAndTheFileClosed()
{
    const UnitSpec spec = UnitSpec::Of(64, 2);
    Road road({spec});
    SimCaptureUnits::DownloadFaults faults;
    faults.extraBlock = true;
    road.Start(faults);
    QVERIFY(road.WaitEnds(1));
    QVERIFY(QTest::qWaitFor([&] { return road.Logs().contains(QStringLiteral("0x80020c01")); }, kWait));
    QCOMPARE(road.ends, (QList<QPair<uint, bool>>{{0, true}}));
    road.CompareWithCore(0, spec);
}

void TestCaptureRoad::abortAmidPacketsRemovesTheFile()
{
    const UnitSpec spec = UnitSpec::Of(1024, 4, 2);
    Road road({spec});
    SimCaptureUnits::DownloadFaults faults;
    // About 82 packets; the stream stalls before the last ones, so the download cannot end before
    // the abort, which lands while the packets before the stall stream in and are converted. The
    // rest arrive after it.
    faults.stallAfterPacket = 70;
    faults.payloadWords = {100};
    road.Start(faults);
    QVERIFY(QTest::qWaitFor([&] { return road.units->PacketsSent() >= 3; }, kWait));
    const QString file = road.SdfFile(0);
    road.control->GetSystemGetData()->AbortDownload();
    QVERIFY(road.WaitEnds(1));
    road.units->ReleaseStall();
    road.probe->KickUpstream();
    QCOMPARE(road.ends.first(), qMakePair(0u, false));
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(road.SdfFile(0).isEmpty());
    QTest::qWait(100);
    QCOMPARE(road.ends.size(), 1);
}

// The disk fills up after the database was opened: every block the encoder writes fails. The
// capture ends not ok ("Failed"), leaves no file and the page no longer points at one.
void TestCaptureRoad::fullDiskFailsTheCaptureWithoutAFile()
{
    const UnitSpec spec = UnitSpec::Of(1024, 3, 2);
    Road road({spec});
    SimCaptureUnits::DownloadFaults faults;
    faults.stallAfterPacket = 0;
    road.Start(faults);
    QVERIFY(QTest::qWaitFor([&] { return road.units->PacketsSent() >= 1; }, kWait));
    const QString file = road.SdfFile(0);
    QVERIFY(QFileInfo::exists(file));
    {
        FileSizeLimit limit(QFileInfo(file).size());
        QVERIFY(limit.IsSet());
        road.units->ReleaseStall();
        road.probe->KickUpstream();
        QVERIFY(road.WaitEnds(1));
    }
    QCOMPARE(road.ends, (QList<QPair<uint, bool>>{{0, false}}));
    QVERIFY2(road.Logs().contains(QStringLiteral("Sdf encoder failed")), qPrintable(road.Logs()));
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(road.SdfFile(0).isEmpty());
    QCOMPARE(road.control->GetSystemCaptureProgress()->CaptureProgressOf(0)->Status(), int(CaptureProgress::Failed));
    QVERIFY(!road.control->GetSystemGetData()->IsBusy());
}

void TestCaptureRoad::unplugStopsUnitsInOrderAndDisconnectsOnce()
{
    UnitSpec spec;
    spec.samples = 64;
    Road road({spec, spec});
    road.Build();
    road.units->SetStepSamples(1); // the units keep waiting for their trigger
    road.control->StartCapture(false, {1, 0});
    QSignalSpy disconnected(road.control.get(), &SystemControl::DisconnectDevice);
    QSignalSpy link(road.control.get(), &SystemControl::IpLinkStateChange);
    QList<int> aborted;
    QObject::connect(road.control.get(), &SystemControl::Progress, [&](int u, CaptureProgress *p) {
        // Stopped, and failed with the cause before its end is told.
        if ((p->Status() & CaptureProgress::Aborted) != 0 && !aborted.contains(u))
            aborted << u;
    });
    road.probe->UnplugAfterPackets(1);
    QVERIFY(QTest::qWaitFor([&] { return disconnected.size() == 1; }, kWait));
    QCOMPARE(aborted, (QList<int>{0, 1}));
    QCOMPARE(road.control->GetSystemCaptureControl()->NrOfRunningUnits(), 0);
    QTest::qWait(100);
    QCOMPARE(disconnected.size(), 1);
}

void TestCaptureRoad::startOfARunningUnitIsRefused()
{
    UnitSpec spec;
    Road road({spec, spec});
    road.Build();
    road.units->SetStepSamples(1);
    road.control->StartCapture(false, {0});
    road.control->StartCapture(false, {1, 0});
    QVERIFY2(road.Logs().contains(QStringLiteral("VELDRIX IP capture unit already running.\nMessage id : 0x80030209")),
             qPrintable(road.Logs()));
    QCOMPARE(road.control->GetSystemCaptureControl()->RunningList(), (QList<bool>{true, false}));
}

// A stream capture of 20 million samples (two words each, beside a second unit as in the sample
// project) runs to its end: every poll of the unit's status is answered within the program's reply
// time-out while the core stores the rows, and the file holds every sample where the core took it.
// A reply held back by work that grows with the capture (the rows' storage copied on the way) is
// seen on any machine, however fast or busy: no status read stores or copies more rows than one
// step's samples.
void TestCaptureRoad::longStreamCaptureRunsToItsEnd()
{
    UnitSpec spec = UnitSpec::Of(20000000, 1, 2);
    spec.mode = 1;
    UnitSpec other;
    other.fifo = 4096;
    Road road({spec, other});
    road.Build();
    constexpr quint64 kStepSamples = 1 << 16;   // samples a status read moves the unit
    road.units->SetSearchLimit(kStepSamples);
    road.control->StartCapture(false, {0});
    // A capture stopped on the way ends without a download: wait for that too.
    const CaptureProgress *progress = road.control->GetSystemCaptureProgress()->CaptureProgressOf(0);
    QVERIFY2(QTest::qWaitFor([&] { return !road.ends.isEmpty() || progress->Status() == CaptureProgress::Aborted; },
                             4 * kWait),
             qPrintable(road.Logs()));
    QVERIFY2(road.ends == (QList<QPair<uint, bool>>{{0, true}}), qPrintable(road.Logs()));
    QCOMPARE(road.statuses.value(0).last(), int(CaptureProgress::Done));
    QVERIFY2(road.logs.isEmpty(), qPrintable(road.Logs()));
    QVERIFY2(road.units->LongestReplyRows() <= kStepSamples,
             qPrintable(QString::number(road.units->LongestReplyRows())));

    SdfFileLocal sdf(road.SdfFile(0));
    SignalDataBaseDecoder decoder;
    QCOMPARE(decoder.Open(&sdf), 0);
    QCOMPARE(decoder.GetSamplesInfo()->GetNrOfSamples(), spec.samples);
    QCOMPARE(decoder.GetSamplesInfo()->GetTriggerPosition(), spec.trigger);
    // The trigger row holds the count 0x1234; every row the sample after the one before.
    const quint64 first = 0x1234 - spec.trigger;
    for (quint64 row : {quint64(0), spec.trigger, quint64(12345678), spec.samples - 1}) {
        for (int k = 0; k < 2; ++k) {
            SignalValueRequest q;
            q.signalId = quint32(k + 1);
            q.sample = row;
            SignalValue *v = decoder.GetValue(&q);
            QVERIFY(v);
            const uchar *got = v->GetData(0);
            QCOMPARE(quint16(got[0] | (got[1] << 8)), quint16(SimCaptureUnits::DefaultSample(0, 0, k, first + row)));
        }
    }
}

// A stop that reaches the download only as the capture ends (the core ended the capture all the
// same): when the download hears of the end, the unit's record already holds the captures the
// poll found, so the stopped run goes on while they are stored ("Aborted - Transferring and
// Encoding Data") and ends stopped once they are, its database whole.
void TestCaptureRoad::aStopHeardAtTheEndGoesOnWhileTheCapturesAreStored()
{
    const UnitSpec spec = UnitSpec::Of(64, 1);
    Road road({spec});
    road.Build();
    SystemCaptureProgress *progress = road.control->GetSystemCaptureProgress();
    // The captures in the record, and those the end reports, as the end is told.
    QList<QPair<quint64, uint>> atTheEnd;
    QObject::connect(progress, &SystemCaptureProgress::EndOfCapture, [&](uint unit, uint count) {
        atTheEnd << qMakePair(progress->CaptureProgressOf(int(unit))->CaptureNr(), count);
    });
    road.control->StartCapture(false, {0});
    road.control->GetSystemGetData()->AbortCaptures({0});
    QVERIFY2(road.WaitEnds(1), qPrintable(road.Logs()));
    QCOMPARE(atTheEnd, (QList<QPair<quint64, uint>>{{1, 1}}));
    QCOMPARE(road.ends, (QList<QPair<uint, bool>>{{0, true}}));
    const QList<int> statuses = road.statuses.value(0);
    const int storing = statuses.indexOf(int(CaptureProgress::Aborted | CaptureProgress::Transferring));
    QVERIFY2(storing >= 0, qPrintable(QString::number(statuses.last())));
    // Nothing says the run ended before its captures were stored.
    for (int i = 0; i < statuses.size() - 1; ++i)
        QVERIFY2(statuses.at(i) != int(CaptureProgress::Aborted), qPrintable(QString::number(i)));
    QCOMPARE(statuses.last(), int(CaptureProgress::Aborted));
    road.CompareWithCore(0, spec);
}

QTEST_MAIN(TestCaptureRoad)
#include "tst_CaptureRoad.moc"
