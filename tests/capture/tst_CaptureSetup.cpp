// Capture start on both ends of the link: the per-unit numbers, the probe memory partition, the
// unit parameters, the core's unit configuration, refused units, arming and stopping.

#include "../probe/SimLink.h"
#include "CaptureTestProject.h"
#include "CoreFrameRecorder.h"
#include "ProbeRegisterLog.h"
#include "capture/IPCaptureCtrl.h"
#include "capture/IPCaptureRunCtrl.h"
#include "capture/IPCaptureRunStat.h"
#include "capture/IPMemoryCtrl.h"
#include "capture/IPRegAccessCtrl.h"
#include "capture/control/CaptureMemoryMap.h"
#include "capture/control/CaptureSetup.h"
#include "capture/control/SystemCaptureControl.h"
#include "project/CfgDBCaptureSettings.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

struct SetupBench
{
    CaptureTestProject project;
    SimLink link;
    std::shared_ptr<FrameRecorder> core = std::make_shared<FrameRecorder>();
    ProbeRegisterLog registers;
    IPRegAccessCtrl regAccess;
    IPCaptureRunCtrl runCtrl;
    IPCaptureRunStat runStat;
    IPCaptureCtrl captureCtrl{&project.core, &project.debugging};
    IPMemoryCtrl memoryCtrl{&project.core, &project.debugging, &project.system};
    CaptureMemoryMap map{project.core.CaptureUnits(), &project.debugging, project.core.LinkSettings()->Upstream()};
    CaptureSetup setup{project.system.Device(), &regAccess, &runCtrl, &captureCtrl, &memoryCtrl, &map,
                       link.mmr.get()};
    SystemCaptureControl control{&runCtrl, &runStat, &regAccess, link.mmr.get()};

    explicit SetupBench(int units = 2, const QList<int> &widths = {16}) : project(units, widths)
    {
        link.probe->AttachI2cDevice(4, 0x08, core);
        registers.Install(link.probe, 40, 40);
        registers.Install(link.probe, 64, 79);
        link.probe->SetRegister(CaptureSetup::MemoryReadyReg, 1);
        for (IPAccess *r : QList<IPAccess *>{&regAccess, &runCtrl, &runStat, &captureCtrl, &memoryCtrl})
            r->SetI2CMaster(link.i2c.get());
        if (link.Open() != 0)
            qFatal("probe did not open");
        setup.SetNrOfCaptureUnits(quint32(units));
        control.SetNrOfCaptureUnits(units);
    }
    CfgDBCaptureSettings *Settings(int u) { return project.Settings(u)->CaptureSettings(); }
    // Batches are not awaited: a read behind them is.
    void Sync()
    {
        quint16 v = 0;
        link.mmr->Read(CaptureSetup::MemoryReadyReg, &v);
    }
    // First byte of every frame the core received.
    QByteArray FrameHeads()
    {
        QMutexLocker lock(&core->mutex);
        QByteArray heads;
        for (const QByteArray &f : core->frames)
            heads.append(f.isEmpty() ? '\0' : f.at(0));
        return heads;
    }
};

quint32 Address(quint16 low, quint16 high)
{
    return quint32(low) | (quint32(high) << 16);
}

} // namespace

class TestCaptureSetup : public QObject
{
    Q_OBJECT

private slots:
    void unitNumbers_data();
    void unitNumbers();
    void partitionAndUnitParametersPlaceUnits();
    void partitionSlotCounts_data();
    void partitionSlotCounts();
    void memoryNotReadyStopsBeforeAnyWrite();
    void unitParameterRegisters();
    void refusedUnits_data();
    void refusedUnits();
    void configurationGoesToTheCoreInOrder();
    void armingImmediateAndTrigger_data();
    void armingImmediateAndTrigger();
    void slowClockFailsBeforeTheProbeIsTouched();
    void stopLeavesFlagsUntilEndOfCapture();
};

void TestCaptureSetup::unitNumbers_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("fifo");
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("trigger");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("lanes");
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("blockLength");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<bool>("late");
    QTest::newRow("burst 1000") << 0 << 1024 << 1000 << 10 << 16 << 1 << 1 << 64 << 1 << false;
    QTest::newRow("burst 1024 exact") << 0 << 1024 << 1024 << 10 << 16 << 1 << 1 << 64 << 1 << false;
    QTest::newRow("stream, trigger 1023 is late") << 1 << 4096 << 10240 << 1023 << 16 << 1 << 1 << 64 << 10 << true;
    QTest::newRow("stream, trigger 1022 is not") << 1 << 4096 << 10240 << 1022 << 16 << 1 << 1 << 64 << 10 << false;
    QTest::newRow("40 bits, one lane") << 0 << 1024 << 64 << 0 << 40 << 1 << 3 << 4 << 1 << false;
    QTest::newRow("20 bits, two lanes") << 0 << 1024 << 64 << 0 << 20 << 2 << 2 << 4 << 1 << false;
    QTest::newRow("40 bits, two lanes") << 0 << 1024 << 64 << 0 << 40 << 2 << 4 << 4 << 1 << false;
}

void TestCaptureSetup::unitNumbers()
{
    QFETCH(int, mode);
    QFETCH(int, fifo);
    QFETCH(int, samples);
    QFETCH(int, trigger);
    QFETCH(int, width);
    QFETCH(int, lanes);
    QFETCH(int, words);
    QFETCH(int, blockLength);
    QFETCH(int, blocks);
    QFETCH(bool, late);
    CaptureTestProject p(2, {width}, lanes);
    p.Unit(1)->SetFifoDepth(fifo);
    CfgDBCaptureSettings *s = p.Settings(1)->CaptureSettings();
    s->SetTransferMode(quint32(mode));
    s->SetSamplesPerSegmentBurst(quint64(samples));
    s->SetSamplesPerSegmentStream(quint64(samples));
    s->SetTriggerPosition(quint64(trigger));
    CaptureMemoryMap map(p.core.CaptureUnits(), &p.debugging, p.core.LinkSettings()->Upstream());
    map.Compute();
    map.SelectUnit(1);
    QCOMPARE(map.SampleWords(), words);
    QCOMPARE(map.BlockLength(), blockLength);
    QCOMPARE(map.BlocksPerSegment(), blocks);
    QCOMPARE(map.StreamMode(), mode == 1);
    QCOMPARE(map.LateTrigger(), late);
    map.SelectUnit(2); // outside the project
    QCOMPARE(map.SampleWords(), 0);
}

void TestCaptureSetup::partitionAndUnitParametersPlaceUnits()
{
    // 8192 MB over 3 units is 2863311530 bytes each: the partition sums the truncated share per
    // unit, the unit parameters truncate u x share.
    SetupBench b(3);
    QCOMPARE(b.setup.InitProbeMemory(), 0u);
    b.Sync();
    QCOMPARE(b.map.UnitMemorySize(), quint64(2863311530));
    const QList<ProbeRegisterLog::Write> w = b.registers.Take();
    QCOMPARE(w.size(), 16 * 3 + 2);
    QList<quint32> addresses;
    for (int u = 0; u < 16; ++u) {
        QCOMPARE(w.at(3 * u), ProbeRegisterLog::Write(64, quint16(u << 8)));
        QCOMPARE(w.at(3 * u + 1).first, 67);
        QCOMPARE(w.at(3 * u + 2).first, 68);
        addresses << Address(w.at(3 * u + 1).second, w.at(3 * u + 2).second);
    }
    QCOMPARE(addresses.mid(0, 4), (QList<quint32>{0, 44739242, 89478484, 0}));
    QCOMPARE(w.at(48), ProbeRegisterLog::Write(79, 0xFFFF));
    QCOMPARE(w.at(49), ProbeRegisterLog::Write(64, quint16((15 << 8) | 0x20)));

    QCOMPARE(b.setup.WriteUnitParameters({2}), 0u);
    b.Sync();
    QCOMPARE(Address(b.registers.To(67).last(), b.registers.To(68).last()), quint32(89478485));
}

void TestCaptureSetup::partitionSlotCounts_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("slotCount");
    QTest::addColumn<int>("nonZero");
    QTest::newRow("no units: 16 slots at 0") << 0 << 16 << 0;
    QTest::newRow("two units") << 2 << 16 << 1;
    QTest::newRow("sixteen units: no empty slot") << 16 << 16 << 15;
}

void TestCaptureSetup::partitionSlotCounts()
{
    QFETCH(int, units);
    QFETCH(int, slotCount);
    QFETCH(int, nonZero);
    SetupBench b(2);
    b.setup.SetNrOfCaptureUnits(quint32(units));
    QCOMPARE(b.setup.WritePartition(), 0u);
    b.Sync();
    const QList<quint16> lows = b.registers.To(67);
    const QList<quint16> highs = b.registers.To(68);
    QCOMPARE(lows.size(), slotCount);
    int set = 0;
    for (int i = 0; i < slotCount; ++i)
        set += Address(lows.at(i), highs.at(i)) != 0 ? 1 : 0;
    QCOMPARE(set, nonZero);
    if (units == 2)
        QCOMPARE(Address(lows.at(1), highs.at(1)), quint32(0x4000000));
}

void TestCaptureSetup::memoryNotReadyStopsBeforeAnyWrite()
{
    SetupBench b;
    b.link.probe->SetRegister(CaptureSetup::MemoryReadyReg, 0);
    QCOMPARE(b.setup.InitProbeMemory(), CaptureSetup::MemoryInitFailed);
    QVERIFY(b.registers.Writes().isEmpty());
}

void TestCaptureSetup::unitParameterRegisters()
{
    SetupBench b(2, {16});
    b.project.Unit(1)->SetFifoDepth(4096);
    b.Settings(0)->SetSamplesPerSegmentBurst(1000);
    b.Settings(1)->SetTransferMode(1);
    b.Settings(1)->SetSamplesPerSegmentStream(10240);
    b.Settings(1)->SetTriggerPosition(1023);
    QCOMPARE(b.setup.InitProbeMemory(), 0u);
    b.Sync();
    b.registers.Take();
    QCOMPARE(b.setup.WriteUnitParameters({1, 0}), 0u);
    b.Sync();
    const QList<ProbeRegisterLog::Write> w = b.registers.Take();
    using W = ProbeRegisterLog::Write;
    const QList<W> expected{
        W(79, 0),
        W(64, 0x0100), W(66, 0x0002), W(67, 0), W(68, 0x0400), W(69, quint16(0 | (63 << 7))), W(70, 9), W(71, 0),
        W(79, 0x0002),
        W(64, 0x0000), W(66, 0x0002), W(67, 0), W(68, 0), W(69, quint16(0 | (63 << 7))), W(70, 0), W(71, 0),
        W(79, 0x0003),
        W(64, 0x0020),
    };
    QCOMPARE(w, expected);
}

void TestCaptureSetup::refusedUnits_data()
{
    QTest::addColumn<QList<quint32>>("units");
    QTest::addColumn<int>("fifo");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("text");
    QTest::newRow("both units") << QList<quint32>{0, 1} << 1024 << false << QString();
    QTest::newRow("unit 2 of 2") << QList<quint32>{0, 2} << 1024 << true << "Capture unit 2 cannot be started";
    QTest::newRow("unit 16") << QList<quint32>{16} << 1024 << true << "Capture unit 16 cannot be started";
    QTest::newRow("stream with FIFO 3") << QList<quint32>{1} << 3 << true << "Capture unit 1 cannot stream";
    QTest::newRow("stream with FIFO 4") << QList<quint32>{1} << 4 << false << QString();
}

void TestCaptureSetup::refusedUnits()
{
    QFETCH(QList<quint32>, units);
    QFETCH(int, fifo);
    QFETCH(bool, refused);
    QFETCH(QString, text);
    CaptureTestProject p(2, {8});
    p.Unit(1)->SetFifoDepth(fifo);
    p.Settings(1)->CaptureSettings()->SetTransferMode(1);
    QString why;
    QCOMPARE(CaptureSetup::CheckUnits(units, p.core.CaptureUnits(), &p.debugging, &why),
             refused ? CaptureSetup::UnitRefused : 0u);
    QVERIFY2(why.startsWith(text), qPrintable(why));
}

void TestCaptureSetup::configurationGoesToTheCoreInOrder()
{
    SetupBench b(2, {8});
    QCOMPARE(b.setup.ConfigureUnits({1, 0}), 0u);
    // Run control with both resets, then per unit ClearSR and its configuration stream, then
    // per unit its memory control.
    const QByteArray heads = b.FrameHeads();
    QCOMPARE(heads.toHex(), QByteArray("88") + QByteArray("0711").repeated(1) + QByteArray("0710") + "2120");
    QMutexLocker lock(&b.core->mutex);
    QCOMPARE(b.core->frames.first().toHex(), QByteArray("880011"));
}

void TestCaptureSetup::armingImmediateAndTrigger_data()
{
    QTest::addColumn<bool>("immediate");
    QTest::addColumn<QByteArray>("runFrame");
    QTest::newRow("trigger run: Start") << false << QByteArray("880020");
    QTest::newRow("immediate run: Uncond") << true << QByteArray("880080");
}

void TestCaptureSetup::armingImmediateAndTrigger()
{
    QFETCH(bool, immediate);
    QFETCH(QByteArray, runFrame);
    SetupBench b(2);
    QCOMPARE(b.control.Start({1}, immediate), 0u);
    QCOMPARE(b.registers.Writes(), (QList<ProbeRegisterLog::Write>{{65, 0}}));
    QMutexLocker lock(&b.core->mutex);
    const int n = b.core->frames.size();
    QCOMPARE(b.core->frames.at(n - 2).toHex(), runFrame);
    QCOMPARE(b.core->frames.at(n - 1).toHex(), QByteArray("070002"));
    lock.unlock();
    QCOMPARE(b.control.RunningList(), (QList<bool>{false, true}));
    QCOMPARE(b.control.NrOfRunningUnits(), 1);
}

void TestCaptureSetup::slowClockFailsBeforeTheProbeIsTouched()
{
    SetupBench b(2);
    b.core->answer = QByteArray::fromHex("10"); // SlowClk of unit 1
    QCOMPARE(b.control.Start({0}, false), 0u);
    b.registers.Take();
    QCOMPARE(b.control.Start({1}, false), SystemCaptureControl::SlowClock);
    QVERIFY(b.registers.Writes().isEmpty());
    // The flags of the failed start stay set until the capture is ended.
    QCOMPARE(b.control.RunningList(), (QList<bool>{true, true}));
}

void TestCaptureSetup::stopLeavesFlagsUntilEndOfCapture()
{
    SetupBench b(2);
    QCOMPARE(b.control.Start({0, 1}, false), 0u);
    QSignalSpy aborted(&b.control, &SystemCaptureControl::AbortCaptures);
    QCOMPARE(b.control.Stop({1}), 0u);
    QCOMPARE(aborted.size(), 1);
    QCOMPARE(aborted.first().first().value<QList<quint32>>(), QList<quint32>{1});
    {
        QMutexLocker lock(&b.core->mutex);
        const int n = b.core->frames.size();
        QCOMPARE(b.core->frames.at(n - 2).toHex(), QByteArray("880040"));
        QCOMPARE(b.core->frames.at(n - 1).toHex(), QByteArray("070002"));
    }
    QCOMPARE(b.control.NrOfRunningUnits(), 2);
    b.control.EndOfCapture(1, 0);
    b.control.EndOfCapture(7, 0); // not a unit: ignored
    QCOMPARE(b.control.RunningList(), (QList<bool>{true, false}));
}

QTEST_GUILESS_MAIN(TestCaptureSetup)
#include "tst_CaptureSetup.moc"
