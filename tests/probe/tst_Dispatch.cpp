// Routing of received packets by channel, and the split of channel-0 packets into messages.

#include "probe/packet/PacketEncoder.h"
#include "probe/packet/SampleDataQueue.h"
#include "probe/transport/MessageDispatcherWorker.h"
#include "probe/transport/PacketDispatcherWorker.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Builds a complete received packet: channel in the top three bits of word 0, checksum nibble
// above the 12-bit sequence field in word 1, payload from word 2 and the sum in the last word.
// Channel 6, for example, gives 0xC01F as word 0. The remaining payload words stay zero.
PacketType Packet(quint8 channel, quint16 sequence, std::initializer_list<quint16> payload)
{
    PacketType packet(PacketWords, 0);
    packet[0] = quint16((channel << 13) | 0x1F);
    // The checksum is computed from word 0, so that word must be set first. The sequence is merged
    // in unmasked and therefore has to fit in 12 bits; 0x800 is the resync flag with number 0.
    packet[1] = quint16((PacketEncoder::HeaderChecksum(packet[0], sequence) << 12) | sequence);
    int i = 2;
    for (quint16 w : payload)
        packet[i++] = w;
    // The sum covers header and payload, so it is written after everything else.
    packet[PacketSumWord] = PacketEncoder::PacketSum(packet.constData());
    return packet;
}

} // namespace

// Calls the two dispatcher workers directly on the test's thread, without a probe or worker
// threads. Their signals therefore arrive before the call returns, and results can be compared at
// once.
class DispatchTest : public QObject
{
    Q_OBJECT

private:
    // Runs one packet through a new worker and returns the messages it emitted, in order. Log
    // lines go to the caller's list, and each must have level 2 and ask for no message box.
    QList<MessageType> Split(const PacketType &packet, QStringList *logged)
    {
        MessageDispatcherWorker worker;
        QList<MessageType> messages;
        connect(&worker, &MessageDispatcherWorker::Message, this, [&](const MessageType &m) { messages.append(m); });
        connect(&worker, qOverload<QString, uint, bool>(&MessageDispatcherWorker::Log), this,
                [&](const QString &text, uint level, bool box) {
                    QCOMPARE(level, 2u);
                    QVERIFY(!box);
                    logged->append(text);
                });
        worker.Packet(packet);
        return messages;
    }

private slots:
    void messagesInOrder()
    {
        QStringList logged;
        // A message starts with the number of words that follow it. The 3 takes four words in all,
        // the 2 takes the next three, and the final 0 ends the list.
        const QList<MessageType> messages =
            Split(Packet(0, 0x800, {0x0003, 0x0180, 0x00A5, 0x1234, 0x0002, 0x0220, 0x0001, 0x0000}), &logged);
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.at(0), (MessageType{0x0003, 0x0180, 0x00A5, 0x1234}));
        QCOMPARE(messages.at(1), (MessageType{0x0002, 0x0220, 0x0001}));
        QVERIFY(logged.isEmpty());
    }

    void zeroWordEndsTheList()
    {
        QStringList logged;
        // The zero stands where the first length is expected, so the words after it are neither
        // delivered nor reported.
        QVERIFY(Split(Packet(0, 0x800, {0x0000, 0x0180, 0x00A5}), &logged).isEmpty());
        QVERIFY(logged.isEmpty());
    }

    void overrunIsReported()
    {
        QStringList logged;
        // 0x01FF announces 511 further words, far more than remain in a packet that starts its
        // payload at word 2.
        QVERIFY(Split(Packet(0, 0x800, {0x01FF, 0x0180}), &logged).isEmpty());
        QCOMPARE(logged, QStringList{"Data stream error. Message passed end of packet.\nMessage id : 0x80020c04"});
        // The messages before the overrun are delivered.
        logged.clear();
        // The length 1 takes words 2 and 3, so the oversized length is met at word 4, after one
        // message has already gone out.
        QCOMPARE(Split(Packet(0, 0x800, {0x0001, 0x0220, 0x01FF, 0x0180}), &logged).size(), 1);
        QCOMPARE(logged.size(), 1);
    }

    // Messages that fill the payload to word 510 end there, whatever the sum word holds: it is
    // never read as the length of another message.
    void messagesEndByWord510_data()
    {
        // If word 511 were taken for a length, 0x0200 would end the list quietly, while 0x01FF and
        // 0x0003 would both ask for words past the packet. The outcome must be the same for all
        // three.
        QTest::addColumn<quint16>("sum");
        QTest::newRow("sum with zero length bits") << quint16(0x0200);
        QTest::newRow("sum read as a long message") << quint16(0x01FF);
        QTest::newRow("sum read as a short message") << quint16(0x0003);
    }
    void messagesEndByWord510()
    {
        QFETCH(quint16, sum);
        PacketType packet = Packet(0, 0x800, {});
        // 509 payload words: one message of 9 words and 100 of 5.
        int pos = 2;
        // The length 8 plus its own word makes 9 words, from 2 to 10. The hundred messages of 5
        // words then fill 11 to 510.
        packet[pos] = 0x0008;
        packet[pos + 1] = 0x0220;
        pos += 9;
        for (int i = 0; i < 100; ++i, pos += 5) {
            packet[pos] = 0x0004;
            packet[pos + 1] = 0x0210;
        }
        // Guards the layout itself: if the sizes above change, the last message no longer ends
        // right before the sum word and the test loses its point.
        QCOMPARE(pos, 511);
        // Replaces the correct sum on purpose; the splitter does not check it, so the log has to
        // stay empty.
        packet[PacketSumWord] = sum;
        QStringList logged;
        QCOMPARE(Split(packet, &logged).size(), 101);
        QVERIFY(logged.isEmpty());
    }

    void routingByChannel()
    {
        SampleDataQueue queue;
        PacketDispatcherWorker worker(nullptr);
        // The queue is declared before the worker that uses it, so it is still there when the
        // worker is destroyed.
        worker.SetSampleQueue(&queue);
        QSignalSpy mmr(&worker, &PacketDispatcherWorker::Packet_MMR);
        QSignalSpy gpio(&worker, &PacketDispatcherWorker::Packet_GPIO);
        QSignalSpy spi(&worker, &PacketDispatcherWorker::Packet_SPI);
        QSignalSpy usbDebug(&worker, &PacketDispatcherWorker::Packet_USBDebug);
        QStringList errors;
        // Log has two overloads with separate uses: the three-argument one carries the invalid
        // channel, the two-argument one the results of the packet checks.
        connect(&worker, qOverload<QString, uint, bool>(&PacketDispatcherWorker::Log), this,
                [&](const QString &text, uint, bool) { errors.append(text); });
        QStringList checks;
        connect(&worker, qOverload<QString, uint>(&PacketDispatcherWorker::Log), this,
                [&](const QString &text, uint) { checks.append(text); });

        // Each receiver gets its own channel's packet.
        const QList<QPair<QSignalSpy *, PacketType>> routes{{&mmr, Packet(0, 0x800, {0x0001, 0x0220})},
                                                            {&gpio, Packet(1, 0x800, {0x0101})},
                                                            {&spi, Packet(2, 0x800, {0x0202})},
                                                            {&usbDebug, Packet(6, 0x800, {0x0606})}};
        for (const auto &route : routes)
            worker.Process(route.second);
        // Channel 4 has no receiver. Its sequence 0x0023 appears in the error text in decimal, as
        // 35.
        worker.Process(Packet(4, 0x0023, {}));
        for (const auto &route : routes) {
            // Exactly one packet per spy shows both that each route works and that no packet also
            // went to another receiver.
            QCOMPARE(route.first->size(), 1);
            QCOMPARE(qvariant_cast<PacketType>(route.first->at(0).at(0)), route.second);
        }
        QCOMPARE(errors, QStringList{"Receive invalid channel number 4, corresponding sequence number is 35"});

        // Sample data reaches the queue, even with a wrong sum (logged once).
        PacketType samples = Packet(7, 0x800, {0xBEEF});
        // Flipping the lowest bit makes the sum wrong while the header stays correct, so a single
        // check line is expected.
        samples[PacketSumWord] ^= 1;
        checks.clear();
        worker.Process(samples);
        QCOMPARE(checks.size(), 1);
        QVERIFY(checks.at(0).contains("packet checksum"));
        // The queued packet is compared whole, altered sum included, and before Pop() gives up the
        // entry that the pointer refers to.
        PacketType *queued = queue.Front();
        QCOMPARE(*queued, samples);
        queue.Pop();
    }

    void samplesWithoutQueueAreDropped()
    {
        // No sample queue is set here. The test passes if Process() returns without using one;
        // there is nothing to compare.
        PacketDispatcherWorker worker(nullptr);
        worker.Process(Packet(7, 0x800, {0x1234}));
    }
};

QTEST_GUILESS_MAIN(DispatchTest)
#include "tst_Dispatch.moc"
