// The probe link end to end against the simulated probe, whose packet codec was written apart
// from the program's: register and I2C access, message dispatch, faults on the way up, plug and
// unplug, and teardown.

#include "SimLink.h"

#include "probe/packet/MessageDecoder.h"
#include "probe/packet/SampleDataQueue.h"
#include "probe/transport/ThreadShutdown.h"
#include "sim/probe/SimI2cMemory.h"
#include "support/Waits.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <functional>
#include <vector>

namespace {

constexpr int WaitMs = Waits::ReplyMs;

QVector<SimProbe::OutPacket> TakeOut(SimProbe &probe, int expected)
{
    QVector<SimProbe::OutPacket> packets;
    QElapsedTimer clock;
    clock.start();
    while (packets.size() < expected && clock.elapsed() < WaitMs) {
        packets += probe.TakeOutPackets();
        if (packets.size() < expected)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return packets;
}

// The opcodes of the commands in a recorded packet's payload.
QList<quint16> Commands(const SimProbe::OutPacket &packet)
{
    QList<quint16> opcodes;
    int pos = 2;
    const int end = 2 + packet.check.payloadWords;
    while (pos < end) {
        const quint16 w = packet.words.at(pos);
        opcodes.append(w >> 8);
        pos += (w >> 8) == 0x12 ? 3 : (w >> 8) == 0x11 ? 2 : 1;
    }
    return opcodes;
}

// Collects the messages of the link in the order they are emitted.
class MessageLog
{
public:
    explicit MessageLog(SimLink &link)
    {
        QObject::connect(link.messages->Worker(), &MessageDispatcherWorker::Message, link.messages->Worker(),
                         [this](const MessageType &m) {
                             QMutexLocker lock(&m_mutex);
                             m_messages.append(m);
                         },
                         Qt::DirectConnection);
    }
    QList<MessageType> Messages()
    {
        QMutexLocker lock(&m_mutex);
        return m_messages;
    }

private:
    QMutex m_mutex;
    QList<MessageType> m_messages;
};

} // namespace

class SimLinkTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: the process's first channel-0 packet, as the simulated probe reads it.
    void firstCommandOnTheWire()
    {
        SimLink link;
        QCOMPARE(link.Open(), 0);
        link.probe->SetRecording(true);
        QCOMPARE(link.mmr->Write(0x05, 0x1234), 0u);
        const auto packets = TakeOut(*link.probe, 1);
        QCOMPARE(packets.size(), 1);
        const auto &p = packets.at(0);
        QVERIFY(p.check.headerOk);
        QVERIFY(p.check.sumOk);
        QVERIFY(p.check.resync);
        QCOMPARE(p.check.channel, 0);
        QCOMPARE(p.check.payloadWords, 2);
        QCOMPARE(p.words.mid(0, 4), (QVector<quint16>{0x001F, 0x7800, 0x1105, 0x1234}));
        QCOMPARE(p.words.at(511), quint16(0x9B58));
        QCOMPARE(link.probe->Register(0x05), quint16(0x1234));

        // Numbering runs on: the 2049th packet of the channel carries 0 without the resync flag,
        // and the probe counts every packet in step.
        QList<MMRAccessEntry> one{MMRAccessEntry(true, 0x06, 1)};
        for (int i = 1; i < 2049; ++i)
            link.mmr->Execute(one);
        const auto more = TakeOut(*link.probe, 2048);
        QCOMPARE(more.size(), 2048);
        for (const auto &q : more)
            QVERIFY(q.sequenceOk && q.check.headerOk && q.check.sumOk);
        QCOMPARE(more.at(2047).words.at(1) & 0xFFF, 0);
        QCOMPARE(more.at(2046).words.at(1) & 0xFFF, 0x7FF);
        QCOMPARE(link.probe->GetStats().sequenceErrors, 0);
    }

    // Messages made by the simulated probe, decoded by the program.
    void messagesFromTheProbe()
    {
        SimLink link;
        MessageLog log(link);
        QCOMPARE(link.Open(), 0);
        link.probe->InjectMessages({{0x0003, 0x0180, 0x00A5, 0x1234}, {0x0002, 0x0220, 0x0003}});
        QTRY_COMPARE_WITH_TIMEOUT(log.Messages().size(), 2, WaitMs);
        const QList<MessageType> messages = log.Messages();
        MessageDecoder decoder;
        quint8 address = 0;
        quint16 value = 0;
        QVERIFY(decoder.MmrRead(messages.at(0), &address, &value));
        QCOMPARE(address, quint8(0xA5));
        QCOMPARE(value, quint16(0x1234));
        QCOMPARE(decoder.Type(messages.at(1)) & 0xFF, quint16(MessageDecoder::MsgI2cCompletion));
        QCOMPARE(messages.at(1).size(), 3);

        // A two-word MMR Error is too short for its fields: refused, nothing read past its end.
        link.probe->InjectMessages({{0x0001, 0x01F0}});
        QTRY_COMPARE_WITH_TIMEOUT(log.Messages().size(), 3, WaitMs);
        quint16 w2 = 0, w3 = 0, w5 = 0;
        QVERIFY(!decoder.MmrError(log.Messages().at(2), &w2, &w3, &w5));
        QVERIFY(link.Logged().isEmpty());
    }

    // Messages that fill the payload to word 510 end there; the sum word is never a length.
    void messagesToWord510()
    {
        for (quint16 fill : {quint16(0x0000), quint16(0x0001), quint16(0x00FF), quint16(0x1234)}) {
            SimLink link;
            MessageLog log(link);
            QCOMPARE(link.Open(), 0);
            QVector<quint16> payload;
            for (int i = 0; i < 127; ++i)
                payload += {0x0003, 0x0210, fill, quint16(i)};
            payload += {0x0000};
            QCOMPARE(payload.size(), 509);
            payload.last() = 0x0000;
            // The last message ends at word 510 exactly: 508 words of messages and a last word
            // that belongs to the last message.
            payload[504] = 0x0004;
            link.probe->InjectPacket(0, payload);
            // A marker behind it: everything the packet yields has arrived once the marker has.
            link.probe->InjectMessages({{0x0001, 0x0220}});
            QTRY_COMPARE_WITH_TIMEOUT(log.Messages().size(), 128, WaitMs);
            QCOMPARE(log.Messages().at(126).size(), 5);
            QCOMPARE(log.Messages().at(127), (MessageType{0x0001, 0x0220}));
            QVERIFY2(link.Logged().isEmpty(), qPrintable(link.Logged().join('\n')));
        }
    }

    // Each channel's packets reach its own receiver and no other, in order, whatever the channels
    // around them: 0 the messages, 1 GPIO, 2 SPI, 6 USB debug, 7 the sample queue; 3 to 5 none.
    void routingByChannel()
    {
        SimLink link;
        SampleDataQueue samples(64);
        link.dispatcher->SetSampleQueue(&samples);
        QMutex mutex;
        QMap<QString, QList<quint16>> got; // receiver -> the marker word of each packet it got
        auto receiver = [&](const char *name) {
            return [&, name](const PacketType &packet) {
                QMutexLocker lock(&mutex);
                got[name].append(packet.at(3));
            };
        };
        PacketDispatcherWorker *worker = link.dispatcher->Worker();
        QObject::connect(worker, &PacketDispatcherWorker::Packet_MMR, worker, receiver("messages"), Qt::DirectConnection);
        QObject::connect(worker, &PacketDispatcherWorker::Packet_GPIO, worker, receiver("gpio"), Qt::DirectConnection);
        QObject::connect(worker, &PacketDispatcherWorker::Packet_SPI, worker, receiver("spi"), Qt::DirectConnection);
        QObject::connect(worker, &PacketDispatcherWorker::Packet_USBDebug, worker, receiver("usbDebug"),
                         Qt::DirectConnection);
        QCOMPARE(link.Open(), 0);

        // The marker names the channel and the packet's place: 0xCnn for channel C.
        const QList<int> channels{7, 1, 2, 7, 7, 6, 0, 3, 1, 7, 2, 6, 5, 0, 7, 4, 1};
        QMap<QString, QList<quint16>> expected;
        const QMap<int, QString> names{{0, "messages"}, {1, "gpio"}, {2, "spi"}, {6, "usbDebug"}, {7, "samples"}};
        for (int i = 0; i < channels.size(); ++i) {
            const quint16 marker = quint16((channels.at(i) << 8) | i);
            // Channel 0: a zero word ends the packet's messages before the marker.
            link.probe->InjectPacket(channels.at(i), {0x0000, marker});
            if (names.contains(channels.at(i)))
                expected[names.value(channels.at(i))].append(marker);
        }
        const auto arrived = [&] {
            QMutexLocker lock(&mutex);
            int n = int(samples.Waiting()) + link.Logged().size();
            for (const QList<quint16> &markers : qAsConst(got))
                n += markers.size();
            return n;
        };
        QTRY_COMPARE_WITH_TIMEOUT(arrived(), channels.size(), WaitMs);
        while (samples.Waiting() > 0) {
            got["samples"].append(samples.Front()->at(3));
            samples.Pop();
        }
        {
            QMutexLocker lock(&mutex);
            QCOMPARE(got, expected);
        }
        QCOMPARE(link.Logged(), (QStringList{"Receive invalid channel number 3, corresponding sequence number is 0",
                                             "Receive invalid channel number 5, corresponding sequence number is 0",
                                             "Receive invalid channel number 4, corresponding sequence number is 0"}));
        link.dispatcher->SetSampleQueue(nullptr);
    }

    // Replies read on the driver's interrupt thread and handled there, and transfers that go the
    // long way through the receive threads (sample data, or anything behind it), reach the
    // dispatcher in the order the probe sent them: every message in order, every sample packet in
    // order, no sequence error.
    void repliesAndSampleDataKeepTheirOrder_data()
    {
        QTest::addColumn<int>("samplesEvery");
        QTest::newRow("replies only") << 0;
        QTest::newRow("sample data after every third reply") << 3;
        QTest::newRow("sample data after every reply") << 1;
    }

    void repliesAndSampleDataKeepTheirOrder()
    {
        QFETCH(int, samplesEvery);
        SimLink link;
        MessageLog log(link);
        SampleDataQueue samples(1024);
        link.dispatcher->SetSampleQueue(&samples);
        QCOMPARE(link.Open(), 0);
        constexpr int Replies = 300;
        int sampleCount = 0;
        for (int i = 0; i < Replies; ++i) {
            link.probe->InjectMessages({{0x0003, 0x0180, 0x0011, quint16(i)}});
            if (samplesEvery > 0 && i % samplesEvery == 0)
                link.probe->InjectPacket(7, {0x5A5A, quint16(sampleCount++)});
        }
        QTRY_COMPARE_WITH_TIMEOUT(log.Messages().size(), Replies, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(int(samples.Waiting()), sampleCount, WaitMs);
        const QList<MessageType> messages = log.Messages();
        for (int i = 0; i < Replies; ++i)
            QCOMPARE(messages.at(i).at(3), quint16(i));
        for (int i = 0; i < sampleCount; ++i) {
            QCOMPARE(samples.Front()->at(3), quint16(i));
            samples.Pop();
        }
        QVERIFY2(link.Logged().isEmpty(), qPrintable(link.Logged().join('\n')));
        link.dispatcher->SetSampleQueue(nullptr);
    }

    void streamFaultsReported()
    {
        SimLink link;
        MessageLog log(link);
        QCOMPARE(link.Open(), 0);
        link.probe->InjectPacket(0, {0x01FF, 0x0180});
        QTRY_VERIFY_WITH_TIMEOUT(!link.Logged().isEmpty(), WaitMs);
        QCOMPARE(link.Logged(), QStringList{"Data stream error. Message passed end of packet.\nMessage id : 0x80020c04"});

        link.probe->InjectPacket(4, {0x1111});
        link.probe->InjectPacket(4, {0x2222});
        QTRY_COMPARE_WITH_TIMEOUT(link.Logged().size(), 3, WaitMs);
        QCOMPARE(link.Logged().mid(1), (QStringList{"Receive invalid channel number 4, corresponding sequence number is 0",
                                                    "Receive invalid channel number 4, corresponding sequence number is 1"}));
        QVERIFY(log.Messages().isEmpty());
    }

    // A transfer cut short passes on only its whole packets: the rest is dropped with one line,
    // never handed on with the stale bytes behind it.
    void truncatedTransfer()
    {
        SimLink link;
        MessageLog log(link);
        QCOMPARE(link.Open(), 0);
        link.probe->TruncateNextTransfers(1, 100);
        link.probe->InjectMessages({{0x0003, 0x0180, 0x0011, 0x1111}});
        QTRY_COMPARE_WITH_TIMEOUT(link.Logged().size(), 1, WaitMs);
        QVERIFY(link.Logged().at(0).contains("924"));
        QVERIFY(log.Messages().isEmpty());
        // The next transfer is whole again and arrives intact.
        link.probe->InjectMessages({{0x0003, 0x0180, 0x0022, 0x2222}});
        QTRY_COMPARE_WITH_TIMEOUT(log.Messages().size(), 1, WaitMs);
        QCOMPARE(log.Messages().at(0).at(2), quint16(0x0022));
    }

    // Four threads read all 256 registers at once; each gets the value of the register it asked for.
    void concurrentReads()
    {
        SimLink link;
        QCOMPARE(link.Open(), 0);
        for (int r = 0; r < 256; ++r)
            link.probe->SetRegister(quint8(r), quint16(0xA000 + r * 7));
        std::atomic<int> wrong{0};
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back(QThread::create([&, t] {
                for (int i = 0; i < 256; ++i) {
                    const int r = (i * 5 + t * 64) % 256;
                    quint16 value = 0;
                    if (link.mmr->Read(quint8(r), &value) != 0 || value != quint16(0xA000 + r * 7))
                        ++wrong;
                }
            }));
            threads.back()->start();
        }
        for (auto &thread : threads)
            QVERIFY(thread->wait(60000));
        QCOMPARE(wrong.load(), 0);
    }

    // A silent probe: the read times out and leaves the caller's value; a reply that comes late
    // is never taken for the next read's value.
    void readTimeOutAndLateReply()
    {
        SimLink link;
        QCOMPARE(link.Open(), 0);
        link.probe->SetRegister(0x10, 0x1010);
        link.probe->SetRegister(0x20, 0x2020);
        link.mmr->SetReadTimeoutMs(100);

        link.probe->SetMute(true);
        quint16 value = 0xBEEF;
        QCOMPARE(link.mmr->Read(0x10, &value), 0x80020401u);
        QCOMPARE(value, quint16(0xBEEF));
        link.probe->SetMute(false);

        // The reply to 0x10 comes at 400 ms, while the read of 0x20 waits for its own (700 ms).
        link.probe->SetDelay(400);
        QCOMPARE(link.mmr->Read(0x10, &value), 0x80020401u);
        link.probe->SetDelay(600);
        link.mmr->SetReadTimeoutMs(MMRAccess::ReadTimeoutMs);
        QCOMPARE(link.mmr->Read(0x20, &value), 0u);
        QCOMPARE(value, quint16(0x2020));
        link.probe->SetDelay(0);
    }

    void batchedWrites()
    {
        SimLink link;
        QCOMPARE(link.Open(), 0);
        link.probe->SetRecording(true);

        // An empty batch sends nothing (a packet without a command would carry length -1).
        QList<MMRAccessEntry> none;
        QCOMPARE(link.mmr->Execute(none), 0u);
        QCOMPARE(link.mmr->Write(0x01, 0x0100, 0x0100), 0u);
        // Packets leave in order: the first one the probe sees is the write.
        auto packets = TakeOut(*link.probe, 1);
        QVERIFY(!packets.isEmpty());
        QCOMPARE(Commands(packets.at(0)), QList<quint16>{0x12});
        QCOMPARE(link.probe->GetStats().outPackets, 1);

        QList<MMRAccessEntry> masked;
        for (int i = 0; i < 170; ++i)
            masked.append(MMRAccessEntry(true, quint8(i), quint16(i), 0x00FF));
        QCOMPARE(link.mmr->Execute(masked), 0u);
        packets = TakeOut(*link.probe, 2);
        QCOMPARE(packets.size(), 2);
        QCOMPARE(Commands(packets.at(0)).size(), 169);
        QCOMPARE(Commands(packets.at(1)).size(), 1);
        for (const auto &p : packets)
            QVERIFY(p.check.headerOk && p.check.sumOk && p.sequenceOk);
        QCOMPARE(link.probe->Register(169), quint16(169));

        // Plain writes, masked writes and reads mixed: the probe runs them all, in order.
        QList<MMRAccessEntry> mixed;
        for (int i = 0; i < 300; ++i)
            mixed.append(MMRAccessEntry(i % 3 != 2, quint8(200 + i % 50), quint16(i), i % 3 == 1 ? 0x0F0F : 0xFFFF));
        link.mmr->Execute(mixed);
        packets = TakeOut(*link.probe, 2);
        QCOMPARE(packets.size(), 2);
        QCOMPARE(Commands(packets.at(0)).size() + Commands(packets.at(1)).size(), 300);
        QCOMPARE(link.probe->GetStats().unknownCommands, 0);
    }

    void i2cTransactions()
    {
        SimLink link;
        QCOMPARE(link.Open(), 0);
        auto memory = std::make_shared<SimI2cMemory>();
        memory->Set(0x10, 0x5A);
        memory->Set(0x11, 0xA5);
        link.probe->AttachI2cDevice(7, 0x55, memory);
        link.probe->SetRecording(true);

        // Write the register pointer, then read two bytes.
        QList<I2CControlWord> steps{I2CControlWord(true, true, false, true, false, 0xAA),
                                    I2CControlWord(false, true, false, true, false, 0x10),
                                    I2CControlWord(true, true, false, true, false, 0xAB),
                                    I2CControlWord(false, false, true, true, false),
                                    I2CControlWord(false, false, true, false, true)};
        QList<quint8> read{0x99};
        QCOMPARE(link.i2c->Transfer(7, steps, &read, false), 0u);
        QCOMPARE(read, (QList<quint8>{0x5A, 0xA5}));
        const auto packets = TakeOut(*link.probe, 1);
        QCOMPARE(packets.size(), 1);
        const QVector<quint16> words = packets.at(0).words;
        QCOMPARE(words.mid(2, 4), (QVector<quint16>{0x2100, 6, 0x03E0, 0x1280}));
        QCOMPARE(words.at(10), quint16(0x1C00));

        // A device that is not there does not acknowledge.
        QList<I2CControlWord> absent{I2CControlWord(true, true, false, true, true, 0x20)};
        QCOMPARE(link.i2c->Transfer(3, absent, nullptr, false), I2CMaster::AccessFailed);

        link.probe->InjectI2cError(10);
        QList<quint8> none{1, 2};
        QCOMPARE(link.i2c->Transfer(7, steps, &none, false), I2CMaster::AccessFailed);
        QVERIFY(none.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(link.Logged().contains("I2C error a : Unknown error."), WaitMs);

        link.i2c->SetReplyTimeoutMs(100);
        link.probe->SetMute(true);
        QCOMPARE(link.i2c->Transfer(7, steps, nullptr, false), I2CMaster::AccessTimedOut);
    }

    void instanceIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("probe");
        QTest::addColumn<int>("productId");
        QTest::addColumn<int>("port");
        QTest::newRow("multi-device probe") << "USB\\VID_F6A3&PID_0502\\6&12&0&7" << true << 0x0502 << 7;
        QTest::newRow("single-device probe") << "USB\\VID_F6A3&PID_0501\\6&12&0&13" << true << 0x0501 << 13;
        QTest::newRow("empty parts skipped") << "\\USB\\\\VID_F6A3&PID_0502\\6&12&0&7" << true << 0x0502 << 7;
        QTest::newRow("other product") << "USB\\VID_F6A3&PID_0503\\6&12&0&7" << false << 0 << 0;
        QTest::newRow("other vendor") << "USB\\VID_1234&PID_0502\\6&12&0&7" << false << 0 << 0;
        QTest::newRow("interface suffix") << "USB\\VID_F6A3&PID_0502&MI_00\\6&12&0&7" << false << 0 << 0;
        QTest::newRow("three location parts") << "USB\\VID_F6A3&PID_0502\\6&12&7" << false << 0 << 0;
        QTest::newRow("not USB") << "HID\\VID_F6A3&PID_0502\\6&12&0&7" << false << 0 << 0;
        QTest::newRow("lower-case bus") << "usb\\VID_F6A3&PID_0502\\6&12&0&7" << false << 0 << 0;
        QTest::newRow("four parts") << "USB\\VID_F6A3&PID_0502\\6&12&0&7\\x" << false << 0 << 0;
    }
    void instanceIds()
    {
        QFETCH(QString, id);
        QFETCH(bool, probe);
        QFETCH(int, productId);
        QFETCH(int, port);
        ProbeUsbDevice device(0x1111, 99);
        QCOMPARE(DriverWin32::ParseInstanceId(id, &device), probe);
        if (probe) {
            QCOMPARE(int(device.ProductId), productId);
            QCOMPARE(int(device.Port), port);
        }
    }

    void devicesAndOpen()
    {
        auto bus = SimLink::MakeBus();
        bus->AddOtherDevice("USB\\VID_046D&PID_C077\\5&1&0&2");
        bus->AddProbe(SimBus::SingleDeviceProductId, 3);
        SimLink link(bus);
        QCOMPARE(link.driver->Devices(), (QList<ProbeUsbDevice>{{0x0502, 7}, {0x0501, 3}}));
        QCOMPARE(link.driver->DeviceCount(), 2);

        // A port that is not there: two attempts, then the library's code, and closed.
        const int code = link.driver->Open(42);
        QVERIFY(code != 0);
        QVERIFY(!link.driver->IsOpen());
        QCOMPARE(link.driver->DeviceId(), -1);

        QCOMPARE(link.driver->Open(3), 0);
        QVERIFY(link.driver->IsOpen());
        QCOMPARE(link.driver->DeviceId(), 3);
        QCOMPARE(link.driver->Write(nullptr, 0), 0);
        bus->ProbeOnPort(3)->SetRegister(9, 0x0909);
        quint16 value = 0;
        QCOMPARE(link.mmr->Read(9, &value), 0u);
        QCOMPARE(value, quint16(0x0909));
        // Reopening another probe: the link follows.
        link.driver->Close();
        QCOMPARE(link.Open(), 0);
        link.probe->SetRegister(9, 0x0707);
        QCOMPARE(link.mmr->Read(9, &value), 0u);
        QCOMPARE(value, quint16(0x0707));
    }

    void unplugging()
    {
        auto bus = SimLink::MakeBus();
        bus->AddProbe(SimBus::MultiDeviceProductId, 9);
        SimLink link(bus);
        QSignalSpy lost(link.driver.get(), &DriverBase::DeviceDisconnected);
        QSignalSpy errors(link.driver.get(), &DriverBase::Error);
        QSignalSpy arrived(link.driver.get(), &DriverBase::DeviceConnected);
        QCOMPARE(link.Open(), 0);

        // Another probe leaves and comes back: the open connection is not concerned.
        QVERIFY(bus->Unplug(9));
        QVERIFY(bus->Plug(std::make_shared<SimProbe>(SimBus::MultiDeviceProductId, 9)));
        QVERIFY(arrived.wait(WaitMs) || arrived.size() == 1);
        QCOMPARE(arrived.size(), 1);
        QCOMPARE(lost.size(), 0);
        QCOMPARE(errors.size(), 0);

        QVERIFY(bus->Unplug(SimLink::Port));
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, WaitMs);
        QCOMPARE(lost.size(), 1);
        QCOMPARE(errors.at(0).at(0).value<ErrorInfo>(), ErrorInfo(1, 0));
        // Reads on the lost probe time out instead of hanging.
        link.mmr->SetReadTimeoutMs(50);
        quint16 value = 0;
        QCOMPARE(link.mmr->Read(1, &value), 0x80020401u);
    }

    // A probe that answers nothing: the transport stops at once, with no thread terminated.
    void stopOnSilentProbe()
    {
        const int terminated = ThreadShutdown::Terminations();
        {
            SimLink link;
            QCOMPARE(link.Open(), 0);
            link.probe->SetMute(true);
            link.mmr->SetReadTimeoutMs(50);
            quint16 value = 0;
            QCOMPARE(link.mmr->Read(1, &value), 0x80020401u);
            QElapsedTimer clock;
            clock.start();
            link.dispatcher->RequestStop();
            link.intf->Stop();
            QVERIFY(clock.elapsed() < ThreadShutdown::WaitMs);
            QVERIFY(!link.driver->IsOpen());
        }
        QCOMPARE(ThreadShutdown::Terminations(), terminated);
    }
};

QTEST_GUILESS_MAIN(SimLinkTest)
#include "tst_SimLink.moc"
