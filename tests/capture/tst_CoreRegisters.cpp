/*
 * Checks the frames that the register classes exchange with the core, down to single bits. A
 * recorder at the core's I2C address keeps the bytes sent and returns a prepared answer, and a
 * burst target does the same for the transceiver road. A frame starts with the register number,
 * with 0x40 set for a read, followed by the data count less one and, for a write, the data. The
 * memory registers take their field widths from a project, so those tests work out the expected
 * length from its settings.
 */
#include "../probe/SimLink.h"
#include "CaptureTestProject.h"
#include "CoreFrameRecorder.h"
#include "capture/IPCaptureRunCtrl.h"
#include "capture/IPCaptureRunStat.h"
#include "capture/IPGtxTxStat.h"
#include "capture/IPMemoryCtrl.h"
#include "capture/IPMemoryStat.h"
#include "capture/IPRegAccessCtrl.h"
#include "capture/IPStatus.h"
#include "capture/layout/RegisterImage.h"
#include "probe/mgt/MGTMaster.h"
#include "probe/mgt/MGTMasterWorker.h"
#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBDownstream.h"
#include "sim/probe/SimMgtBurst.h"

#include <QtTest>

namespace {

// link must stay the first member: members are initialised in order of declaration, and lane and
// mgt are built from pointers that link holds. Destruction runs the other way round, so mgt goes
// before the objects it was given. Each test opens the link itself.
struct Bench
{
    SimLink link;
    std::shared_ptr<FrameRecorder> recorder = std::make_shared<FrameRecorder>();
    std::shared_ptr<SimMgtBurst> lane = SimMgtBurst::Install(link.probe);
    MGTMaster mgt{link.intf.get(), link.messages.get()};

    Bench()
    {
        QObject::connect(link.messages->Worker(), &MessageDispatcherWorker::Message, mgt.GetWorker(),
                         &MGTMasterWorker::Message);
        link.probe->AttachI2cDevice(4, 0x08, recorder);
    }
    // Gives the register both roads; the downstream link type decides which one an access takes.
    template <typename T> void Wire(T &reg)
    {
        reg.SetI2CMaster(link.i2c.get());
        reg.SetMGTMaster(&mgt);
    }
};

} // namespace

class TestCoreRegisters : public QObject
{
    Q_OBJECT

private slots:
    void runControlFrames_data();
    void runControlFrames();
    void runStatusNibbles();
    void transmitStatusLanes();
    void memoryControlFields();
    void memoryAccessOfAUnitWithoutWidthFailsNamingIt();
    void countsPastTheCoreFieldsAreRefused_data();
    void countsPastTheCoreFieldsAreRefused();
    void memoryStatusDecodesOneBitStream();
    void roadFollowsTheDownstreamLinkType();
    void shortReadIsAWarning();
};

void TestCoreRegisters::runControlFrames_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QByteArray>("frame");
    // Unit n has a nibble in byte n / 2, the high half if n is odd, and 2 in it means start. Six
    // units need three bytes, so the length byte is 2, and unit 5 shows as 20 in the last byte.
    QTest::newRow("one unit, start") << 1 << 0 << QByteArray("880002");
    QTest::newRow("three units, unit 2 low nibble of b1") << 3 << 2 << QByteArray("88010002");
    QTest::newRow("six units, unit 5 high nibble of b2") << 6 << 5 << QByteArray("8802000020");
}

void TestCoreRegisters::runControlFrames()
{
    QFETCH(int, units);
    QFETCH(int, unit);
    QFETCH(QByteArray, frame);
    Bench b;
    QCOMPARE(b.link.Open(), 0);
    IPCaptureRunCtrl ctrl;
    b.Wire(ctrl);
    ctrl.SetNrOfCaptureUnits(quint8(units));
    ctrl.Init();
    // Stop is set and taken back before start is set, so the nibble must end up as 2 alone, with
    // no stop bit left over.
    ctrl.SetStop(quint8(unit), true);
    ctrl.SetStop(quint8(unit), false);
    ctrl.SetStart(quint8(unit), true);
    QCOMPARE(ctrl.Write(), quint32(0));
    QCOMPARE(b.recorder->frames.last().toHex(), frame);

    IPRegAccessCtrl reg;
    b.Wire(reg);
    reg.Init();
    reg.SetLoadCtrl();
    QCOMPARE(reg.Write(), quint32(0));
    QCOMPARE(b.recorder->frames.last().toHex(), QByteArray("070002"));
}

void TestCoreRegisters::runStatusNibbles()
{
    Bench b;
    QCOMPARE(b.link.Open(), 0);
    // Taken by nibbles from the low half up: unit 0 has 1, slow clock; unit 1 has 4, overflow;
    // unit 2 has 5, both. Three units need two bytes, hence the length byte 1 in c801.
    b.recorder->answer = QByteArray::fromHex("4105");
    IPCaptureRunStat stat;
    b.Wire(stat);
    stat.SetNrOfCaptureUnits(3);
    QCOMPARE(stat.Read(), quint32(0));
    QCOMPARE(b.recorder->frames.last().toHex(), QByteArray("c801"));
    QVERIFY(stat.SlowClk(0) && !stat.Oflw(0));
    QVERIFY(stat.Oflw(1) && !stat.SlowClk(1));
    QVERIFY(stat.SlowClk(2) && stat.Oflw(2) && !stat.Uflw(2));
    QVERIFY(!stat.SlowClk(5)); // beyond the returned bytes
}

void TestCoreRegisters::transmitStatusLanes()
{
    Bench b;
    QCOMPARE(b.link.Open(), 0);
    IPGtxTxStat stat;
    b.Wire(stat);
    b.recorder->answer = QByteArray::fromHex("34");
    QCOMPARE(stat.Read(2), quint32(0));
    QVERIFY(stat.AllReady() && !stat.BufferError());
    // The same byte reads differently for three lanes, since the lane count decides where the
    // fields lie.
    b.recorder->answer = QByteArray::fromHex("34");
    QCOMPARE(stat.Read(3), quint32(0));
    QVERIFY(!stat.AllReady() && stat.BufferError());
    b.recorder->answer = QByteArray::fromHex("00");
    // With no lanes there is none that is not ready, so the result is true even for a byte of 0.
    QCOMPARE(stat.Read(0), quint32(0));
    QVERIFY(stat.AllReady());
}

void TestCoreRegisters::memoryControlFields()
{
    // One unit, 16-bit link, 16-bit data, FIFO 1024: D = 24, A = 32, W = 27.
    CaptureTestProject p(1, {16});
    CfgDBCaptureSettings *s = p.Settings(0)->CaptureSettings();
    s->SetTransferMode(1);
    s->SetSamplesPerSegmentStream(2560);
    s->SetTriggerPosition(300);
    s->SetNumberOfSegments(5);
    Bench b;
    QCOMPARE(b.link.Open(), 0);
    IPMemoryCtrl ctrl(&p.core, &p.debugging, &p.system);
    b.Wire(ctrl);
    ctrl.SetCaptureUnit(0);
    QCOMPARE(ctrl.Write(), quint32(0));
    const QByteArray f = b.recorder->frames.last();
    QCOMPARE(quint8(f.at(0)), quint8(0x20));
    // The three fields take 83 bits and two flags follow. The 9 stands for these flags plus 7 to
    // round up, so 92 >> 3 gives 11 bytes and a length byte of 10.
    QCOMPARE(int(quint8(f.at(1))), ((24 + 32 + 27 + 9) >> 3) - 1);
    QCOMPARE(f.size(), 2 + ((24 + 32 + 27 + 9) >> 3));
    RegisterImage img;
    // Counts are stored less one and the trigger position less two: 2560 samples are ten chunks of
    // 256, stored as 9, position 300 becomes 298, and five segments become 4. The order and widths
    // of these calls are the register's layout, without padding between fields.
    img.Append(2560 / 256 - 1, 24);
    img.Append(298, 32);
    img.Append(4, 27);
    img.Append(1, 1);
    img.Append(1, 1); // 256 - 2 is below the trigger position
    img.Flush();
    QCOMPARE(f.mid(2).toHex(), img.Bytes().toHex());
}

void TestCoreRegisters::memoryAccessOfAUnitWithoutWidthFailsNamingIt()
{
    CaptureTestProject p(2, {16});
    // A depth of 0 leaves the unit without a usable field width, so its memory registers cannot be
    // laid out.
    p.Unit(1)->SetFifoDepth(0);
    p.Unit(1)->SetName("slow");
    Bench b;
    QCOMPARE(b.link.Open(), 0);
    IPMemoryCtrl ctrl(&p.core, &p.debugging, &p.system);
    b.Wire(ctrl);
    QStringList lines;
    connect(&ctrl, qOverload<QString, quint32>(&IPAccess::Log), [&](const QString &t, quint32) { lines << t; });
    ctrl.SetCaptureUnit(1);
    QCOMPARE(ctrl.Write(), IPStatus::MemoryCtrl);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains("Capture unit 1") && lines.first().contains("slow"), qPrintable(lines.first()));

    IPRegAccessCtrl reg;
    b.Wire(reg);
    IPMemoryStat stat(&p.core, &p.debugging, &p.system, &reg);
    b.Wire(stat);
    stat.SetCaptureUnit(1);
    QCOMPARE(stat.Read(), IPStatus::MemoryStat);
    QCOMPARE(b.recorder->frames.size(), 1); // only the status latch went out
    // The project has two units; a number past them is refused with the same status.
    stat.SetCaptureUnit(7);
    QCOMPARE(stat.Read(), IPStatus::MemoryStat);
}

void TestCoreRegisters::countsPastTheCoreFieldsAreRefused_data()
{
    // One unit, 16-bit link, 16-bit data, FIFO 1024: 24 bits of 256-sample chunks, 27 of segments.
    QTest::addColumn<quint64>("streamSamples");
    QTest::addColumn<quint64>("segments");
    QTest::addColumn<QString>("error");
    // The field holds the chunk count less one, so 24 bits reach 2^24 chunks, or 4294967296
    // samples, which needs a 64-bit type. One chunk more would store 2^24, whose low 24 bits are 0
    // and would ask for a single chunk.
    const quint64 most = (quint64(1) << 24) * 256;
    QTest::newRow("longest stream") << most << quint64(1) << QString();
    QTest::newRow("stream one chunk longer") << most + 256 << quint64(1) << QString("at most %1 samples").arg(most);
    QTest::newRow("stream far past") << most * 5 << quint64(1) << QString("at most %1 samples").arg(most);
    QTest::newRow("most segments") << quint64(2560) << (quint64(1) << 27) << QString();
    // + binds tighter than <<, so this row streams 2^27 + 1 as one value.
    QTest::newRow("one segment more") << quint64(2560) << (quint64(1) << 27) + 1 << QString("(1 to %1)").arg(quint64(1) << 27);
}

// A count cut to the field's low bits would have the core capture less than the download waits
// for: the capture would never end. Such a count is refused before anything is written.
void TestCoreRegisters::countsPastTheCoreFieldsAreRefused()
{
    QFETCH(quint64, streamSamples);
    QFETCH(quint64, segments);
    QFETCH(QString, error);
    CaptureTestProject p(1, {16});
    CfgDBCaptureSettings *s = p.Settings(0)->CaptureSettings();
    s->SetTransferMode(1);
    s->SetSamplesPerSegmentStream(streamSamples);
    s->SetTriggerPosition(64);
    s->SetNumberOfSegments(segments);
    Bench b;
    QCOMPARE(b.link.Open(), 0);
    IPMemoryCtrl ctrl(&p.core, &p.debugging, &p.system);
    b.Wire(ctrl);
    QStringList lines;
    connect(&ctrl, qOverload<QString, quint32>(&IPAccess::Log), [&](const QString &t, quint32) { lines << t; });
    ctrl.SetCaptureUnit(0);
    // Counted before the write, so that a refusal can be proved by the absence of a new frame.
    const int framesBefore = b.recorder->frames.size();
    if (error.isEmpty()) {
        QCOMPARE(ctrl.Write(), quint32(0));
        QVERIFY(lines.isEmpty());
        QCOMPARE(b.recorder->frames.size(), framesBefore + 1);
    } else {
        QCOMPARE(ctrl.Write(), IPStatus::MemoryCtrl);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith("Capture unit 0") && lines.first().contains(error), qPrintable(lines.first()));
        QCOMPARE(b.recorder->frames.size(), framesBefore);
    }
}

void TestCoreRegisters::memoryStatusDecodesOneBitStream()
{
    CaptureTestProject p(1, {16});
    CfgDBCaptureSettings *s = p.Settings(0)->CaptureSettings();
    s->SetTransferMode(0);
    s->SetSamplesPerSegmentBurst(4096);
    s->SetNumberOfSegments(10);
    Bench b;
    QCOMPARE(b.link.Open(), 0);
    IPRegAccessCtrl reg;
    b.Wire(reg);
    IPMemoryStat stat(&p.core, &p.debugging, &p.system, &reg);
    b.Wire(stat);
    stat.SetCaptureUnit(0);
    // Packs a reply in the register's bit order: 10 + 24 + 27 + 3 + 1 + 1 = 66 bits, nine bytes
    // after padding, which is why the read asks with length byte 8.
    auto reply = [](quint64 pointer, quint64 blocks, quint64 counter, quint64 state, bool flag, bool done) {
        RegisterImage img;
        img.Append(pointer, 10);
        img.Append(blocks, 24);
        img.Append(counter, 27);
        img.Append(state, 3);
        img.Append(flag ? 1 : 0, 1);
        img.Append(done ? 1 : 0, 1);
        img.Flush();
        return img.Bytes();
    };
    b.recorder->answer = reply(5, 3, 6, 2, true, false);
    QCOMPARE(stat.Read(), quint32(0));
    QCOMPARE(b.recorder->frames.at(b.recorder->frames.size() - 2).toHex(), QByteArray("070001"));
    QCOMPARE(b.recorder->frames.last().toHex(), QByteArray("6008"));
    // flag and done start as the opposite of the expected values, so Status() has to write them.
    quint8 state = 0;
    qint64 captures = 0;
    qint64 position = 0;
    bool flag = false;
    bool done = true;
    stat.Status(state, captures, position, flag, done);
    QCOMPARE(state, quint8(2));
    QCOMPARE(position, qint64(256 * 3 + 5));
    // The counter runs down and is stored less one: 6 means seven are still open, so 10 - 7 = 3
    // are finished. The position above is three blocks of 256 plus the pointer 5, or 773.
    QCOMPARE(captures, qint64(10 - 7));
    QVERIFY(flag && !done);

    b.recorder->answer = reply(9, 1, 0, 4, false, true);
    QCOMPARE(stat.Read(), quint32(0));
    stat.Status(state, captures, position, flag, done);
    QVERIFY(done);
    // Once done is set, all ten captures count and the position is 0; the earlier formula would
    // give 10 - 1 = 9 and 256 + 9 = 265.
    QCOMPARE(captures, qint64(10));
    QCOMPARE(position, qint64(0));
}

void TestCoreRegisters::roadFollowsTheDownstreamLinkType()
{
    Bench b;
    QCOMPARE(b.link.Open(), 0);
    QByteArray rom;
    for (int i = 0; i < 176; ++i)
        rom.append(char(i));
    b.lane->SetTarget([rom](int, const QVector<quint16> &) {
        QVector<quint8> out;
        for (char c : rom)
            out.append(quint8(c));
        return out;
    });
    CfgDBDownstream downstream;
    // Link type 1 takes the transceiver road, 0 takes I2C.
    downstream.SetLinkType(1);
    IPAccess access;
    b.Wire(access);
    access.SetDownstream(&downstream);
    access.WriteImage().Append(0x40, 8);
    access.WriteImage().Append(0xAF, 8);
    QCOMPARE(access.Read(), quint32(0));
    const QVector<quint16> words = b.lane->LastWords();
    // Two header words and one word per expected reply byte, 2 + 176. Bit 0x100 is set in the
    // first word and 0x200 in the last, which must be clear in the 177 words before it.
    QCOMPARE(words.size(), 178);
    QCOMPARE(words.at(0), quint16(0x140));
    QCOMPARE(words.at(1), quint16(0xAF));
    for (int i = 0; i < 177; ++i)
        QVERIFY2((words.at(i) & 0x200) == 0, qPrintable(QString::number(i)));
    QCOMPARE(words.last(), quint16(0x200));
    QCOMPARE(access.ReadImage().Bytes(), rom);
    QCOMPARE(b.recorder->frames.size(), 0);

    // The same object is read again without refilling its write image. The road is chosen anew at
    // Read(), and the burst count staying at 1 shows that the lane was not used.
    downstream.SetLinkType(0);
    b.recorder->answer = QByteArray(176, char(0x33));
    QCOMPARE(access.Read(), quint32(0));
    QCOMPARE(b.recorder->frames.size(), 1);
    QCOMPARE(b.lane->Bursts(), 1);
    QCOMPARE(access.ReadImage().ByteAt(175), quint8(0x33));
}

void TestCoreRegisters::shortReadIsAWarning()
{
    Bench b;
    QCOMPARE(b.link.Open(), 0);
    b.lane->SetTarget([](int, const QVector<quint16> &) { return QVector<quint8>{1, 2}; });
    CfgDBDownstream downstream;
    downstream.SetLinkType(1);
    IPAccess access;
    b.Wire(access);
    access.SetDownstream(&downstream);
    QStringList lines;
    QList<quint32> levels;
    connect(&access, qOverload<QString, quint32>(&IPAccess::Log), [&](const QString &t, quint32 l) {
        lines << t;
        levels << l;
    });
    access.WriteImage().Append(0xC8, 8);
    // Length byte 3 asks for four bytes, but the target returns two. The read still returns 0 and
    // keeps those two, and the shortage comes as one log line of level 1, so a caller that needs
    // them all must check ByteCount().
    access.WriteImage().Append(0x03, 8);
    QCOMPARE(access.Read(), quint32(0));
    QCOMPARE(lines, QStringList{"MGT read data length (2) doesn't match expected length (4)."});
    QCOMPARE(levels, QList<quint32>{1});
    QCOMPARE(access.ReadImage().ByteCount(), 2);
}

QTEST_GUILESS_MAIN(TestCoreRegisters)
#include "tst_CoreRegisters.moc"
