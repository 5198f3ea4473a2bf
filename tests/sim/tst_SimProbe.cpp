#include "SimTestHost.h"

#include "sim/bus/SimBus.h"
#include "sim/probe/SimI2cMemory.h"
#include "sim/bus/SimMessage.h"
#include "sim/probe/SimProbe.h"
#include "support/Waits.h"

#include <QtTest>

// The probe's command processing and reply stream, driven through a bridge device object.
class tst_SimProbe : public QObject
{
    Q_OBJECT

    std::shared_ptr<SimBus> bus;
    std::shared_ptr<SimProbe> probe;
    std::unique_ptr<SimTestHost> host;

    static QVector<quint16> messageOf(const QByteArray &transfer, int index = 0)
    {
        const auto messages = SimTestHost::Messages(transfer);
        return index < messages.size() ? messages[index] : QVector<quint16>();
    }

private slots:
    void init()
    {
        bus = std::make_shared<SimBus>();
        probe = bus->AddProbe(SimBus::MultiDeviceProductId, 7);
        host = std::make_unique<SimTestHost>(bus);
        QCOMPARE(host->usb.Open(0), 0);
    }

    void cleanup()
    {
        host.reset();
        probe.reset();
        bus.reset();
    }

    void registersReadBack()
    {
        // Writes, masked writes and read commits in one packet; replies come in order, in one
        // transfer announced by one interrupt.
        QVERIFY(host->Send({0x1105, 0x1234,           // r5 = 0x1234
                            0x12F0, 0x00F0, 0xABCD,   // r240 bits 7-4 from 0xABCD
                            0x11FF, 0xFFFF,           // r255 = 0xffff
                            0x1205, 0x0F00, 0x0000,   // clear bits 11-8 of r5
                            0x1905, 0x19F0, 0x19FF, 0x1907}));
        int announced = 0;
        const QByteArray reply = host->Receive(&announced);
        QCOMPARE(reply.size(), SimPacket::Bytes);
        QCOMPARE(announced, 1);
        const QVector<QVector<quint16>> expected{SimMessage::MmrReadReply(0x05, 0x1034),
                                                 SimMessage::MmrReadReply(0xF0, 0x00C0),
                                                 SimMessage::MmrReadReply(0xFF, 0xFFFF),
                                                 SimMessage::MmrReadReply(0x07, 0x0000)};
        QCOMPARE(SimTestHost::Messages(reply), expected);

        // The reply packet itself: the probe's first on channel 0 carries the resync flag, the
        // list ends with a zero length word, and the header and sum hold.
        const QVector<quint16> w = SimTestHost::Words(reply, 0);
        const SimPacket::Check c = SimPacket::Inspect(w.constData());
        QVERIFY(c.resync && c.headerOk && c.sumOk);
        QCOMPARE(c.channel, 0);
        QCOMPARE(c.payloadWords, 17);
        QCOMPARE(w[2 + 16], quint16(0));

        // Writes alone are not answered.
        QVERIFY(host->Send({0x1101, 0x0001}));
        host->usb.SetTimeout(UsbHost::InterruptIn, 30);
        QVERIFY(host->Receive().isEmpty());
        QCOMPARE(probe->Register(1), quint16(1));
        QCOMPARE(probe->GetStats().sequenceErrors, 0);
    }

    void upstreamPackingAndNumbering()
    {
        // 600 read commits: replies of 4 words, 127 per packet (508 words), 5 packets in one
        // transfer; sequence numbers count on from the resync packet.
        QVector<quint16> reads;
        for (int i = 0; i < 300; ++i)
            reads << quint16(0x1900 | (i & 0xFF));
        QVERIFY(host->Send(reads));
        QVERIFY(host->Send(reads));
        int announced = 0;
        QByteArray first = host->Receive(&announced);
        QByteArray second = host->Receive();
        QCOMPARE(announced, 3);
        QCOMPARE(first.size(), 3 * SimPacket::Bytes);
        QCOMPARE(second.size(), 3 * SimPacket::Bytes);
        const QByteArray all = first + second;
        QCOMPARE(SimTestHost::Messages(all).size(), 600);
        for (int k = 0; k < 6; ++k) {
            const QVector<quint16> w = SimTestHost::Words(all, k);
            const SimPacket::Check c = SimPacket::Inspect(w.constData());
            QVERIFY(c.headerOk && c.sumOk);
            QCOMPARE(int(w[1] & 0xFFF), k == 0 || k == 3 ? (k == 0 ? 0x800 : 3) : k);
        }

        // A message list that fills the payload exactly (to word 510) has no end word.
        QVector<QVector<quint16>> full;
        for (int i = 0; i < 127; ++i)
            full << SimMessage::MmrReadReply(quint8(i), quint16(i));
        full << SimMessage::Make(SimMessage::Nop, 0);
        probe->InjectMessages(full);
        const QByteArray exact = host->Receive();
        QCOMPARE(SimPacket::Inspect(SimTestHost::Words(exact, 0).constData()).payloadWords, 509);
        QCOMPARE(SimTestHost::Messages(exact).size(), 128);
    }

    void transfersHoldAtMost64Packets()
    {
        probe->StreamChannel7(130);
        QVector<int> counts;
        quint16 expectWord = 0;
        for (int t = 0; t < 3; ++t) {
            int announced = 0;
            const QByteArray transfer = host->Receive(&announced);
            QCOMPARE(transfer.size(), announced * SimPacket::Bytes);
            counts << announced;
            for (int k = 0; k < announced; ++k) {
                const QVector<quint16> w = SimTestHost::Words(transfer, k);
                const SimPacket::Check c = SimPacket::Inspect(w.constData());
                QCOMPARE(c.channel, 7);
                QCOMPARE(c.payloadWords, 509);
                QVERIFY(c.headerOk && c.sumOk);
                QCOMPARE(w[2], expectWord);
                expectWord = quint16(expectWord + 509);
            }
        }
        QCOMPARE(counts, (QVector<int>{64, 64, 2}));
        QCOMPARE(probe->Channel7Left(), quint64(0));
    }

    void damagedOutPacketsAreReported()
    {
        // A packet with a wrong sum is not executed: flag bit 9 in register 240 and an MMR Error.
        QByteArray bad = host->Packet({0x1103, 0x0042});
        bad[1000] = char(bad[1000] ^ 0x01);
        QVERIFY(host->SendBytes(bad));
        QCOMPARE(messageOf(host->Receive()), SimMessage::MmrErrorReport(SimProbe::PacketSumFlag, 0, 0));
        QCOMPARE(probe->Register(3), quint16(0));
        QCOMPARE(probe->Register(240), quint16(SimProbe::PacketSumFlag));

        // A wrong header checksum nibble.
        QVector<quint16> header = SimTestHost::Words(host->Packet({0x1103, 0x0042}), 0);
        header[1] ^= 0x1000;
        header[511] = SimPacket::Sum(header.constData());   // only the header is wrong
        QVERIFY(host->SendBytes(SimPacket::ToBytes(header)));
        QCOMPARE(messageOf(host->Receive()), SimMessage::MmrErrorReport(SimProbe::HeaderChecksumFlag, 0, 0));

        // An unknown opcode ends the packet's commands; the ones before it ran.
        QVERIFY(host->Send({0x1104, 0x0007, 0x7700, 0x1105, 0x0009}));
        QCOMPARE(messageOf(host->Receive()), SimMessage::MmrErrorReport(SimProbe::UnknownCommandFlag, 0, 0));
        QCOMPARE(probe->Register(4), quint16(7));
        QCOMPARE(probe->Register(5), quint16(0));

        // A burst whose count runs past the payload is not run.
        QVERIFY(host->Send({0x2100, 0x0005, 0x03E0}));
        QCOMPARE(messageOf(host->Receive()), SimMessage::MmrErrorReport(SimProbe::UnknownCommandFlag, 0, 0));

        const SimProbe::Stats s = probe->GetStats();
        QCOMPARE(s.sumErrors, 1);
        QCOMPARE(s.headerErrors, 1);
        QCOMPARE(s.unknownCommands, 2);
        QCOMPARE(s.sequenceErrors, 0);
    }

    void hostileOutTransfers_data()
    {
        QTest::addColumn<QByteArray>("transfer");
        QTest::addColumn<int>("unknownCommands");

        auto sealedRaw = [](quint16 word0, const QVector<quint16> &payload) {
            QVector<quint16> w(SimPacket::Words, 0);
            std::copy(payload.begin(), payload.end(), w.begin() + 2);
            w[0] = word0;
            w[1] = quint16((SimPacket::HeaderChecksum(w[0], 0x800) << 12) | 0x800);
            w[511] = SimPacket::Sum(w.constData());
            return SimPacket::ToBytes(w);
        };
        // Length field beyond 509 words: the walk stops at word 510 (zero words are NOPs).
        QTest::newRow("length field 0x1fff") << sealedRaw(0x1FFF, {0x1101, 0x0001}) << 0;
        QTest::newRow("burst count 0xffff") << sealedRaw(0x003F, {0x2100, 0xFFFF, 0x03E0, 0x1280}) << 1;
        QTest::newRow("count word missing") << sealedRaw(0x000F, {0x2100}) << 1;
        QTest::newRow("masked write cut short") << sealedRaw(0x001F, {0x1201, 0x00FF}) << 1;
        QTest::newRow("1030 bytes") << sealedRaw(0x001F, {0x1101, 0x0001}) + QByteArray(6, 'x') << 0;
        QTest::newRow("half a packet") << QByteArray(512, '\xff') << 0;
        QTest::newRow("empty") << QByteArray() << 0;
    }

    void hostileOutTransfers()
    {
        QFETCH(QByteArray, transfer);
        QFETCH(int, unknownCommands);
        QVERIFY(host->SendBytes(transfer));
        QCOMPARE(probe->GetStats().unknownCommands, unknownCommands);
        // The probe still answers, after any error reports the transfer caused.
        probe->SetRegister(9, 0x0909);
        QVERIFY(host->Send({0x1909}));
        QVector<quint16> last;
        for (int i = 0; i < 3 && last.value(1) != 0x0180; ++i) {
            const auto messages = SimTestHost::Messages(host->Receive());
            if (!messages.isEmpty())
                last = messages.last();
        }
        QCOMPARE(last, SimMessage::MmrReadReply(9, 0x0909));
    }

    void sequenceCheck()
    {
        probe->SetRecording(true);
        QVERIFY(host->Send({0x0000}));   // resync, number 0
        host->Packet({0x0000});          // number 1 is never sent
        QVERIFY(host->Send({0x0000}));   // number 2: a gap
        QVERIFY(host->Send({0x0000}));   // number 3 follows 2
        QVERIFY(host->Send({0x0000}, 5)); // channel 5 counts on its own (and is refused)
        QVERIFY(host->Send({0x0007, 0x0001, 0x0002}, 6)); // a test packet: taken, no commands run
        const auto packets = probe->TakeOutPackets();
        QCOMPARE(packets.size(), 5);
        QCOMPARE(packets[0].sequenceOk, true);
        QCOMPARE(packets[1].sequenceOk, false);
        QCOMPARE(packets[2].sequenceOk, true);
        QCOMPARE(packets[3].sequenceOk, true);
        QCOMPARE(probe->GetStats().sequenceErrors, 1);
        QCOMPARE(probe->GetStats().channelErrors, 1);
        QCOMPARE(probe->GetStats().testPackets, 1);
        QCOMPARE(probe->GetStats().unknownCommands, 0);
        QCOMPARE(probe->TakeTestPackets(), QVector<QVector<quint16>>({{0x0007, 0x0001, 0x0002}}));

        // After a new open, the first packet sets the count again, whatever its number.
        QCOMPARE(host->usb.Open(0), 0);
        QVERIFY(host->Send({0x0000}));
        QCOMPARE(probe->GetStats().sequenceErrors, 1);
    }

    void i2cThroughTheSwitch()
    {
        auto memory = std::make_shared<SimI2cMemory>();
        memory->Set(0x10, 0xAB);
        memory->Set(0x11, 0xCD);
        probe->AttachI2cDevice(7, 0x55, memory);

        // Channel 7 selected (0x03E0, 0x1280), then write pointer 0x10 and read two bytes.
        QVERIFY(host->Send({0x2100, 6, 0x03E0, 0x1280, 0x03AA, 0x0210, 0x03AB, 0x0400, 0x1C00}));
        QCOMPARE(messageOf(host->Receive()), SimMessage::I2cData(0, {0xAB, 0xCD}));
        QCOMPARE(probe->GetStats().unknownCommands, 0);

        // A write ends with a completion; with the no-wait flag it is not answered.
        QVERIFY(host->Send({0x2100, 4, 0x03E0, 0x1280, 0x03AA, 0x0220, 0x1299}));
        QCOMPARE(messageOf(host->Receive()), SimMessage::I2cDone(0));
        QCOMPARE(memory->At(0x20), quint8(0x99));
        QVERIFY(host->Send({0x2180, 4, 0x03E0, 0x1280, 0x03AA, 0x0221, 0x1277}));
        QVERIFY(host->Send({0x1901}));
        QCOMPARE(messageOf(host->Receive()), SimMessage::MmrReadReply(1, 0));
        QCOMPARE(memory->At(0x21), quint8(0x77));
    }

    void i2cErrors_data()
    {
        QTest::addColumn<QVector<quint16>>("burst");
        QTest::addColumn<int>("injected");
        QTest::addColumn<int>("code");

        // Channel 6 connected: nothing answers at 0x55 there.
        QTest::newRow("absent device NACKs") << QVector<quint16>{0x2100, 2, 0x03E0, 0x1240, 0x13AA}
                                             << -1 << 2;
        QTest::newRow("empty control word") << QVector<quint16>{0x2100, 1, 0x03E0, 0x0000} << -1 << 1;
        QTest::newRow("injected code 10") << QVector<quint16>{0x2100, 1, 0x03E0, 0x1280} << 10 << 10;
    }

    void i2cErrors()
    {
        QFETCH(QVector<quint16>, burst);
        QFETCH(int, injected);
        QFETCH(int, code);
        probe->AttachI2cDevice(7, 0x55, std::make_shared<SimI2cMemory>());
        if (injected >= 0)
            probe->InjectI2cError(quint16(injected));
        QVERIFY(host->Send(burst));
        QCOMPARE(messageOf(host->Receive()), SimMessage::I2cFailure(quint16(code)));
    }

    void injection()
    {
        probe->InjectMmrError(0x0400, 0x0008, 0x0001);
        QCOMPARE(messageOf(host->Receive()), SimMessage::MmrErrorReport(0x0400, 0x0008, 0x0001));

        // Raw packets on any channel, with the probe's own numbering for that channel.
        probe->InjectPacket(4, {0x0001, 0x0002});
        probe->InjectPacket(0, {0x01FF});
        const QVector<quint16> four = SimTestHost::Words(host->Receive(), 0);
        QCOMPARE(four[0] >> 13, 4);
        QCOMPARE(four[1] & 0xFFF, 0x800);
        const QVector<quint16> zero = SimTestHost::Words(host->Receive(), 0);
        QCOMPARE(zero[2], quint16(0x01FF));
        QCOMPARE(zero[1] & 0xFFF, 1);   // channel 0 sent the MMR Error packet before
    }

    void faultSwitches()
    {
        // Mute: writes still act, reads are not answered.
        probe->SetMute(true);
        QVERIFY(host->Send({0x1110, 0x5555, 0x1910}));
        host->usb.SetTimeout(UsbHost::InterruptIn, 30);
        QVERIFY(host->Receive().isEmpty());
        QCOMPARE(probe->Register(0x10), quint16(0x5555));
        probe->SetMute(false);

        // Drop: the reply is made and lost; the next reply shows the gap in its number.
        host->usb.SetTimeout(UsbHost::InterruptIn, 2000);
        probe->DropNextTransfers(1);
        QVERIFY(host->Send({0x1910}));
        QVERIFY(host->Send({0x1910}));
        const QByteArray afterDrop = host->Receive();
        QCOMPARE(SimTestHost::Words(afterDrop, 0)[1] & 0xFFF, 1);
        QCOMPARE(probe->GetStats().droppedTransfers, 1);

        // Corrupt: the sum word no longer matches.
        probe->CorruptNextPackets(1);
        QVERIFY(host->Send({0x1910}));
        QVERIFY(!SimPacket::Inspect(SimTestHost::Words(host->Receive(), 0).constData()).sumOk);

        // Truncate: the transfer arrives short of whole packets.
        probe->TruncateNextTransfers(1, 1018);
        QVERIFY(host->Send({0x1910}));
        QCOMPARE(host->Receive().size(), 6);

        // Delay: nothing within a shorter wait, the reply after it.
        probe->SetDelay(80);
        QVERIFY(host->Send({0x1910}));
        host->usb.SetTimeout(UsbHost::InterruptIn, 20);
        QVERIFY(host->Receive().isEmpty());
        // The reply ends the wait, long before the wait's own bound.
        host->usb.SetTimeout(UsbHost::InterruptIn, Waits::ReplyMs);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(messageOf(host->Receive()), SimMessage::MmrReadReply(0x10, 0x5555));
        QVERIFY(timer.elapsed() < Waits::ReplyMs / 2);
    }

    void unplugAfterPackets()
    {
        QSignalSpy removed(bus.get(), &UsbDeviceSource::DeviceRemoved);
        probe->UnplugAfterPackets(2);
        QVERIFY(host->Send({0x1101, 1}));
        QVERIFY(host->Send({0x1102, 2}));
        QCOMPARE(removed.count(), 1);
        QVERIFY(!probe->IsPlugged());
        QCOMPARE(bus->ProbeCount(), 0);
        QVERIFY(!host->Send({0x1103, 3}));
        QCOMPARE(probe->Register(2), quint16(2));
        QCOMPARE(probe->Register(3), quint16(0));
    }

    void commandHandlersCanBeAdded()
    {
        // A later behaviour: SPI bursts answered with their completion.
        probe->SetCommandHandler(0x31, [this](const quint16 *command, int words) {
            QCOMPARE(words, int(command[1]) + 3);
            probe->Reply(SimMessage::Make(SimMessage::SpiCompletion, 1));
        });
        QVERIFY(host->Send({0x3100, 1, 0x0012, 0x0034}));
        QCOMPARE(messageOf(host->Receive()), SimMessage::Make(SimMessage::SpiCompletion, 1));
    }
};

QTEST_GUILESS_MAIN(tst_SimProbe)
#include "tst_SimProbe.moc"
