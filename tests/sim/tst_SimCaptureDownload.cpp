// A download as the host sees it on the simulated bus: the probe's capture registers written and
// read with probe commands, the captured segments arriving as channel-7 packets, and the stall,
// abort and unplug switches acting on the live transfer.

#include "SimTestHost.h"
#include "sim/bus/SimBus.h"
#include "sim/probe/SimCaptureUnits.h"
#include "sim/bus/SimMessage.h"
#include "sim/probe/SimProbe.h"

#include <QtTest>

namespace {

// One unit, one group: an 8-bit counter (trigger and data) and an 8-bit data signal.
SimCaptureGeometry Geometry()
{
    SimCaptureGeometry g;
    SimCaptureGeometry::Unit u;
    u.fifoDepth = 1024;
    u.triggerWidth = 8;
    u.dataWidth = 16;
    u.groups = {{SimCaptureGeometry::Signal{8, true, true}, SimCaptureGeometry::Signal{8, false, true}}};
    g.units << u;
    g.Complete();
    return g;
}

quint16 Word(quint64 sample)
{
    return quint16((sample & 0xFF) | ((SimCaptureUnits::DefaultSample(0, 0, 1, sample) & 0xFF) << 8));
}

} // namespace

class TestSimCaptureDownload : public QObject
{
    Q_OBJECT

    std::shared_ptr<SimBus> bus;
    std::shared_ptr<SimProbe> probe;
    std::unique_ptr<SimTestHost> host;
    std::shared_ptr<SimCaptureUnits> units;

    // An immediate run of two segments of 600 samples on an equation that holds on every sample
    // (the second segment waits for its trigger): samples 0 to 599, and 600 from where the unit
    // re-armed once the core's reader had taken the first segment.
    void Capture()
    {
        const SimCaptureGeometry g = Geometry();
        units = std::make_shared<SimCaptureUnits>(g);
        SimCaptureUnits::Attach(units, probe, nullptr);
        QByteArray shift[16], memory[16];
        // Every pattern bit "don't care" (3 bits each), the parts' modes, operators and polarity
        // 0, the final gate an OR: the unused AND part's 1 fires.
        shift[0] = QByteArray("\xFF\xFF\xFF\x00\x00\x00\x04", 7);
        memory[0] = SimCaptureUnits::MemoryControl(g.units[0], 600, 0, 2);
        const quint8 run[8] = {0x08};
        units->LoadCtrl(run, shift, memory);
        units->RunToEnd();
        QVERIFY(units->IsDone(0));
        const SimCaptureUnits::Capture c = units->Captured(0);
        QCOMPARE(c.segments.size(), 2);
        QCOMPARE(c.segments[0].samples.first(), quint64(0));
        for (const SimCaptureUnits::Segment &segment : c.segments)
            QCOMPARE(segment.samples.last() - segment.samples.first(), quint64(599));
        QVERIFY(c.segments[1].samples.first() > 600);
    }

    // Unit parameters (one word a sample, blocks of up to 608 rows) and the start of the transfer.
    void StartTransfer()
    {
        QVERIFY(host->Send({0x1140, 0x0000, 0x1145, quint16(37 << 7), 0x1141, 0x0001, 0x1240, 0x0010, 0x0010}));
    }

    // The channel-7 payload words of the next transfer; false when none came in time.
    bool Receive(QVector<quint16> &words, int *packets = nullptr)
    {
        const QByteArray t = host->Receive();
        if (t.isEmpty())
            return false;
        for (int k = 0; k < t.size() / SimPacket::Bytes; ++k) {
            const QVector<quint16> w = SimTestHost::Words(t, k);
            const SimPacket::Check c = SimPacket::Inspect(w.constData());
            if (c.channel != 7 || !c.headerOk || !c.sumOk)
                continue;
            words += w.mid(SimPacket::FirstPayloadWord, c.payloadWords);
            if (packets)
                ++*packets;
        }
        return true;
    }

    QVector<quint16> Expected() const
    {
        const SimCaptureUnits::Capture c = units->Captured(0);
        QVector<quint16> words;
        for (int seg = 0; seg < 2; ++seg) {
            const quint32 h = (599u) | (quint32(seg) << 16);
            quint32 sum = 0;
            for (int k = 0; k < 7; ++k)
                sum += (h >> (4 * k)) & 0xF;
            words << quint16(h & 0xFFFF) << quint16((h >> 16) | ((sum & 0xF) << 12));
            for (int r = 0; r < 600; ++r)
                words << Word(c.segments.value(seg).samples.value(r, ~quint64(0)));
        }
        return words;
    }

private slots:
    void init()
    {
        bus = std::make_shared<SimBus>();
        probe = bus->AddProbe(SimBus::MultiDeviceProductId, 7);
        host = std::make_unique<SimTestHost>(bus);
        QCOMPARE(host->usb.Open(0), 0);
        Capture();
    }

    void cleanup()
    {
        host.reset();
        units.reset();
        probe.reset();
        bus.reset();
    }

    void registersAndStream()
    {
        // Number of captures of the selected unit, end of capture, memory ready.
        QVERIFY(host->Send({0x1140, 0x0000, 0x194C, 0x194D, 0x194E, 0x1948}));
        QCOMPARE(SimTestHost::Messages(host->Receive()),
                 (QVector<QVector<quint16>>{SimMessage::MmrReadReply(76, 2), SimMessage::MmrReadReply(77, 0),
                                            SimMessage::MmrReadReply(78, 1), SimMessage::MmrReadReply(72, 1)}));
        StartTransfer();
        QVector<quint16> words;
        int packets = 0;
        while (words.size() < 1204 && Receive(words, &packets)) {
        }
        QCOMPARE(words, Expected());
        QCOMPARE(packets, 3);
        QCOMPARE(units->PacketsSent(), qint64(3));
        QVERIFY(!units->IsDownloading());
        // The start bit acts once: it reads back clear.
        QCOMPARE(probe->Register(64) & 0x0010, 0);
    }

    // A stall holds the rest back until released; an abort then ends the transfer.
    void stallReleaseAndAbort()
    {
        SimCaptureUnits::DownloadFaults f;
        f.stallAfterPacket = 0;
        units->SetDownloadFaults(f);
        StartTransfer();
        QVector<quint16> words;
        QVERIFY(Receive(words));
        QCOMPARE(words.size(), 509);
        host->usb.SetTimeout(UsbHost::InterruptIn, 30);
        QVERIFY(!Receive(words));
        host->usb.SetTimeout(UsbHost::InterruptIn, 2000);
        units->ReleaseStall();
        while (words.size() < 1204 && Receive(words)) {
        }
        QCOMPARE(words, Expected());

        // Next download stalls again; abort, release: nothing more comes.
        StartTransfer();
        QVector<quint16> again;
        QVERIFY(Receive(again));
        QVERIFY(host->Send({0x1240, 0x0008, 0x0008}));
        QVERIFY(!units->IsDownloading());
        units->ReleaseStall();
        host->usb.SetTimeout(UsbHost::InterruptIn, 30);
        QVERIFY(!Receive(again));
        QCOMPARE(again.size(), 509);
    }

    // The probe leaves the bus after the packet the switch names; the packets before it arrive.
    void unplugAfterAPacket()
    {
        SimCaptureUnits::DownloadFaults f;
        f.unplugAfterPacket = 1;
        units->SetDownloadFaults(f);
        StartTransfer();
        QVector<quint16> words;
        while (Receive(words)) {
        }
        QCOMPARE(words, Expected().mid(0, 2 * 509));
        QVERIFY(!probe->IsPlugged());
        QVERIFY(!bus->ProbeOnPort(7) || !bus->ProbeOnPort(7)->IsPlugged());
    }
};

QTEST_GUILESS_MAIN(TestSimCaptureDownload)
#include "tst_SimCaptureDownload.moc"
