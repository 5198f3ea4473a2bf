// Packet headers, sequence numbers, the receive checks, and the command and message codecs.

#include "probe/packet/CommandEncoder.h"
#include "probe/packet/MessageDecoder.h"
#include "probe/packet/PacketBuf.h"
#include "probe/packet/PacketDecoder.h"
#include "probe/packet/PacketEncoder.h"
#include "probe/packet/PacketType.h"
#include "sim/bus/SimPacket.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using WriteCommand = std::function<void(const CommandEncoder &, quint16 *&)>;
// Lets QTest store the callable in a data column and QFETCH read it back. It has to stand at
// global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(WriteCommand)

namespace {

// Sets the leading words and leaves the rest of a full-size packet zero. The list must not be
// longer than the packet.
PacketType Received(std::initializer_list<quint16> head)
{
    PacketType packet(PacketWords, 0);
    int i = 0;
    for (quint16 w : head)
        packet[i++] = w;
    return packet;
}

// A received packet with a correct header checksum and sum.
PacketType Valid(quint8 channel, quint16 sequence, bool resync)
{
    PacketType packet = Received({quint16((channel << 13) | 0x1F), 0});
    // The field has an 11-bit number below the resync flag: number 300 with resync gives 0x92C.
    const quint16 low = quint16((resync ? 0x800 : 0) | (sequence & 0x7FF));
    // The checksum nibble goes above the field in bits 12 to 15. The sum on the next line covers
    // this word, so the order cannot be swapped.
    packet[1] = quint16((PacketEncoder::HeaderChecksum(packet[0], low) << 12) | low);
    packet[PacketSumWord] = PacketEncoder::PacketSum(packet.constData());
    return packet;
}

// Returns just the words a command wrote, by letting the encoder move the cursor and copying up to
// it. The buffer holds 16 words, so a longer command must not be passed in.
QVector<quint16> Encoded(const WriteCommand &write)
{
    quint16 words[16] = {};
    quint16 *cursor = words;
    write(CommandEncoder(), cursor);
    return QVector<quint16>(words, cursor);
}

} // namespace

// Checks the packet and message formats in both directions without a probe: commands are encoded
// and finalized into packets, and hand-made packets and messages are decoded. Sequence counters
// are shared by the whole process and Qt Test runs the slots in the order declared, so tests that
// expect a channel's first number depend on no earlier slot having used that channel.
class PacketCodecTest : public QObject
{
    Q_OBJECT

private slots:
    // The process's first packet on a channel: the worked example, byte for byte on the wire.
    void firstPacketOfChannel()
    {
        PacketBuf packet;
        QCOMPARE(packet.FreeBytes(), 1020);
        CommandEncoder().MmrWrite(packet.CursorRef(), 0x05, 0x1234);
        QCOMPARE(packet.PayloadBytes(), 4);
        // Must be the process's first use of channel 0, or word 1 would not carry the resync value
        // 0x800. The second argument is what IsFlush() reports.
        packet.Finalize(0, true);
        QVERIFY(packet.IsReady());
        QVERIFY(packet.IsFlush());
        const auto *bytes = reinterpret_cast<const quint8 *>(packet.Data());
        const QByteArray head(reinterpret_cast<const char *>(bytes), 8);
        // Words are stored low byte first, so 0x7800, which is checksum 7 above 0x800, shows as 00
        // 78.
        QCOMPARE(head.toHex(' '), QByteArray("1f 00 00 78 05 11 34 12"));
        // 0x001F + 0x7800 + 0x1105 + 0x1234 = 0x9B58, again low byte first.
        QCOMPARE(bytes[1022], quint8(0x58));
        QCOMPARE(bytes[1023], quint8(0x9B));
    }

    // Channel 3 counts on its own: 0x800 first, then 1 ... 0x7FF, and the 2049th packet carries 0
    // without the resync flag. Channel 6 is not advanced by it.
    void sequenceNumbersPerChannel()
    {
        PacketBuf packet;
        QList<quint16> sequence;
        // The number has 11 bits and wraps after 2048 packets, so 2050 rounds reach one step past
        // the wrap.
        for (int i = 0; i < 2050; ++i) {
            // Puts the cursor back to the start of the payload; otherwise the commands would pile
            // up in the one buffer used for all rounds.
            packet.Clear();
            CommandEncoder().I2cReset(packet.CursorRef());
            packet.Finalize(3, false);
            sequence.append(packet.Data()[1] & 0xFFF);
            QCOMPARE(packet.Data()[1] >> 12, int(PacketEncoder::HeaderChecksum(packet.Data()[0], packet.Data()[1])));
        }
        QCOMPARE(sequence.at(0), quint16(0x800));
        QCOMPARE(sequence.at(1), quint16(1));
        // Index 2047 holds the highest number. The next packet starts again at 0 without bit
        // 0x800, because the flag marks the start of the channel, not each wrap.
        QCOMPARE(sequence.at(2047), quint16(0x7FF));
        QCOMPARE(sequence.at(2048), quint16(0x000));
        QCOMPARE(sequence.at(2049), quint16(0x001));

        packet.Clear();
        CommandEncoder().I2cReset(packet.CursorRef());
        packet.Finalize(6, false);
        QCOMPARE(packet.Data()[1] & 0xFFF, 0x800);
    }

    void payloadLengthWord_data()
    {
        QTest::addColumn<quint8>("channel");
        QTest::addColumn<quint16>("word0");
        QTest::newRow("channel 0") << quint8(0) << quint16(0x001F);
        QTest::newRow("channel 7") << quint8(7) << quint16(0xE01F);
        // 15 shifted up by 13 keeps its low three bits in a 16-bit word, so it gives the same word
        // as channel 7.
        QTest::newRow("only low 3 bits of the channel") << quint8(15) << quint16(0xE01F);
    }
    void payloadLengthWord()
    {
        QFETCH(quint8, channel);
        QFETCH(quint16, word0);
        quint16 packet[PacketWords] = {};
        PacketEncoder::Instance().SetHeader(packet, 4, channel);
        QCOMPARE(packet[0], word0);
    }

    // Clearing a used slot resets header and position but keeps the old payload, which the sum
    // then covers.
    void clearKeepsPayload()
    {
        PacketBuf packet;
        // Written straight into the buffer, far behind the one-word command, so that it stands for
        // data left from earlier use.
        packet.Data()[300] = 0x4321;
        CommandEncoder().MmrRead(packet.CursorRef(), 1);
        packet.Finalize(5, true);
        packet.Clear();
        QCOMPARE(packet.Data()[0], quint16(0));
        QCOMPARE(packet.Data()[1], quint16(0));
        // The cursor returns to word 2, right behind the two header words.
        QCOMPARE(packet.Cursor(), packet.Data() + 2);
        QVERIFY(!packet.IsReady());
        QCOMPARE(packet.Data()[300], quint16(0x4321));
        CommandEncoder().MmrRead(packet.CursorRef(), 1);
        packet.Finalize(5, true);
        QCOMPARE(packet.Data()[PacketSumWord], PacketEncoder::PacketSum(packet.Data()));
    }

    void fixingChecksumAndSum()
    {
        quint16 packet[PacketWords] = {};
        packet[0] = 0x001F;
        // The top nibble F is deliberately wrong. The update has to replace it with 7 and leave
        // the 0x800 below untouched.
        packet[1] = 0xF800;
        packet[2] = 0x1105;
        PacketEncoder::Instance().UpdateHeaderChecksum(packet);
        QCOMPARE(packet[1], quint16(0x7800));
        // Comes after the checksum update because the sum includes word 1; the other way round it
        // would be computed from the old nibble.
        PacketEncoder::Instance().UpdatePacketSum(packet);
        QCOMPARE(packet[PacketSumWord], quint16(0x001F + 0x7800 + 0x1105));
    }

    // The packet sum of the program and of the simulated probe, against the plain sum modulo
    // 65536, on words whose additions carry (0xFFFF) and on a ramp; the program's sum of any
    // length (the decoder sums short packets too) up to a whole packet.
    void sumsWrapModulo65536_data()
    {
        QTest::addColumn<quint16>("first");
        QTest::addColumn<quint16>("step");
        // Two words of 0xFFFF add up to 0x1FFFE, which must come out as 0xFFFE; a sum that folds
        // the carry back in would give 0xFFFF.
        QTest::newRow("all ones") << quint16(0xFFFF) << quint16(0);
        QTest::newRow("ramp") << quint16(0xF00D) << quint16(0x0101);
        // The second word is 0x8001 + 0x7FFF, which wraps to 0x0000.
        QTest::newRow("alternating") << quint16(0x8001) << quint16(0x7FFF);
    }

    void sumsWrapModulo65536()
    {
        QFETCH(quint16, first);
        QFETCH(quint16, step);
        quint16 packet[PacketWords];
        for (int i = 0; i < PacketWords; ++i)
            packet[i] = quint16(first + i * step);
        quint32 plain = 0;
        for (int count = 0; count <= PacketSumWord; ++count) {
            // Compares before adding the next word, so plain always holds the sum of exactly count
            // words, starting with 0 for none. It has 32 bits and cannot overflow here; the cast
            // takes it modulo 65536.
            QCOMPARE(PacketEncoder::WordSum(packet, count), quint16(plain));
            plain += packet[count];
        }
        // The packet sum stops before the sum word and does not include it.
        QCOMPARE(PacketEncoder::PacketSum(packet), PacketEncoder::WordSum(packet, PacketSumWord));
        QCOMPARE(SimPacket::Sum(packet), PacketEncoder::PacketSum(packet));
    }

    // Each row feeds one decoder packets in order and lists the log lines expected.
    void receiveChecks_data()
    {
        QTest::addColumn<QList<PacketType>>("packets");
        QTest::addColumn<QStringList>("lines");
        // A new decoder expects number 0 on a channel, so starting at 0 without the resync flag is
        // accepted.
        QTest::newRow("in order") << QList<PacketType>{Valid(0, 0, false), Valid(0, 1, false)} << QStringList{};
        // After the mismatch the decoder continues from the number it received, so 6 brings no
        // second line.
        QTest::newRow("first packet 5 without resync, then 6")
            << QList<PacketType>{Valid(2, 5, false), Valid(2, 6, false)}
            << QStringList{"On channel 2, received sequence number 5 but expected number 0"};
        // The resync flag makes 300 acceptable although 1 was due, and 301 is expected next.
        QTest::newRow("resync restarts the expectation")
            << QList<PacketType>{Valid(1, 0, false), Valid(1, 300, true), Valid(1, 301, false)} << QStringList{};
        // The expected number wraps at 11 bits like the sender's, from 0x7FF to 0.
        QTest::newRow("0x7FF then 0") << QList<PacketType>{Valid(6, 0x7FF, true), Valid(6, 0, false)}
                                      << QStringList{};
        QTest::newRow("channels count apart")
            << QList<PacketType>{Valid(0, 0, false), Valid(7, 0, false), Valid(0, 1, false)} << QStringList{};
        PacketType badSum = Valid(7, 0, false);
        // The sum word is not part of the sum, so the expected value can still be computed from
        // the altered packet.
        badSum[PacketSumWord] = 0x1234;
        QTest::newRow("altered sum word")
            << QList<PacketType>{badSum}
            << QStringList{QString("On channel 7, received packet checksum 0x1234 but expected 0x%1")
                               .arg(PacketEncoder::PacketSum(badSum.constData()), 0, 16)};
        PacketType badHeader = Valid(0, 0, false);
        const quint16 good = badHeader[1] >> 12;
        // Raises the nibble by one and wraps within four bits, so it is wrong for any correct
        // value, including 15.
        badHeader[1] = quint16((badHeader[1] & 0x0FFF) | (((good + 1) & 0xF) << 12));
        // The sum covers the altered header word. Computing it again leaves the nibble as the one
        // error to be logged.
        badHeader[PacketSumWord] = PacketEncoder::PacketSum(badHeader.constData());
        QTest::newRow("wrong checksum nibble")
            << QList<PacketType>{badHeader}
            << QStringList{QString("On channel 0, received header checksum %1 but expected %2")
                               .arg((good + 1) & 0xF)
                               .arg(good)};
    }
    void receiveChecks()
    {
        QFETCH(QList<PacketType>, packets);
        QFETCH(QStringList, lines);
        // One decoder serves all packets of a row, since the expected sequence numbers live in it
        // between packets.
        PacketDecoder decoder;
        QStringList logged;
        connect(&decoder, &PacketDecoder::Log, this, [&](const QString &text, quint32 level) {
            QCOMPARE(level, 2u);
            logged.append(text);
        });
        for (const PacketType &packet : packets) {
            // The checks work on the packet set last, so this has to come before them.
            decoder.SetPacket(&packet);
            decoder.CheckSequence();
            decoder.CheckHeaderChecksum();
            decoder.CheckPacketSum();
        }
        QCOMPARE(logged, lines);
    }

    void commandWords_data()
    {
        using Write = WriteCommand;
        QTest::addColumn<Write>("write");
        QTest::addColumn<QVector<quint16>>("words");
        // Static because the lambdas use it without capturing it and run later, in commandWords(),
        // when this function has returned.
        static const quint16 three[] = {0x0AAA, 0x0BBB, 0x0CCC};
        QTest::newRow("MMR Write") << Write([](const CommandEncoder &e, quint16 *&p) { e.MmrWrite(p, 0x05, 0x1234); })
                                   << QVector<quint16>{0x1105, 0x1234};
        // The caller passes the value before the mask, but the mask goes first in the packet.
        QTest::newRow("MMR Write Masked")
            << Write([](const CommandEncoder &e, quint16 *&p) { e.MmrWriteMasked(p, 0x05, 0x0010, 0x00F0); })
            << QVector<quint16>{0x1205, 0x00F0, 0x0010};
        QTest::newRow("MMR Read") << Write([](const CommandEncoder &e, quint16 *&p) { e.MmrRead(p, 0xFE); })
                                  << QVector<quint16>{0x18FE};
        QTest::newRow("MMR Read Commit")
            << Write([](const CommandEncoder &e, quint16 *&p) { e.MmrReadCommit(p, 0x41); }) << QVector<quint16>{0x1941};
        // The second word is the number of data words less one, so 2 stands for three.
        QTest::newRow("I2C Burst no-wait")
            << Write([](const CommandEncoder &e, quint16 *&p) { e.I2cBurst(p, true, 0, three, 3); })
            << QVector<quint16>{0x2180, 0x0002, 0x0AAA, 0x0BBB, 0x0CCC};
        QTest::newRow("I2C Repeat A B") << Write([](const CommandEncoder &e, quint16 *&p) { e.I2cRepeat(p, true, true, false, 0); })
                                        << QVector<quint16>{0x2282};
        // The low four bits of the value end up at the top of the second word: 0x1A gives 0xA000.
        QTest::newRow("I2C Repeat with value")
            << Write([](const CommandEncoder &e, quint16 *&p) { e.I2cRepeat(p, false, false, true, 0x1A); })
            << QVector<quint16>{0x2201, 0xA000};
        QTest::newRow("I2C Reset") << Write([](const CommandEncoder &e, quint16 *&p) { e.I2cReset(p); })
                                   << QVector<quint16>{0x2300};
        QTest::newRow("SPI Burst") << Write([](const CommandEncoder &e, quint16 *&p) { e.SpiBurst(p, false, three, 1); })
                                   << QVector<quint16>{0x3100, 0x0000, 0x0AAA};
        QTest::newRow("Reconfigure golden")
            << Write([](const CommandEncoder &e, quint16 *&p) { e.Reconfigure(p, 0, 2, 3); })
            << QVector<quint16>{0x3280, 0x0000, 0x0000, 0x8003};
        // The address goes out low half first, 0x0012 and then 0x0005. The last word has the 1 at
        // bit 14, and the options lose bit 8: 0x3FF becomes 0x2FF, together 0x42FF.
        QTest::newRow("Reconfigure option mask 0x2FF")
            << Write([](const CommandEncoder &e, quint16 *&p) { e.Reconfigure(p, 0x50012, 1, 0x3FF); })
            << QVector<quint16>{0x3280, 0x0012, 0x0005, 0x42FF};
        QTest::newRow("MGT Burst link 5 keeps 2 bits")
            << Write([](const CommandEncoder &e, quint16 *&p) { e.MgtBurst(p, 5, three, 2); })
            << QVector<quint16>{0x4101, 0x0001, 0x0AAA, 0x0BBB};
    }
    void commandWords()
    {
        using Write = WriteCommand;
        QFETCH(Write, write);
        QFETCH(QVector<quint16>, words);
        const QVector<quint16> got = Encoded(write);
        QCOMPARE(got, words);
        // The logger's word count agrees with what the encoder wrote.
        QCOMPARE(CommandEncoder::CommandWords(got.at(0), got.value(1)), got.size());
    }

    void messageFields()
    {
        MessageDecoder decoder;
        const MessageType mmrRead{0x0003, 0x0180, 0x00A5, 0x1234};
        // The length counts the leading length word itself, so the 3 stored there gives 4.
        QCOMPARE(decoder.Length(mmrRead), 4);
        QCOMPARE(decoder.Type(mmrRead) & 0xFF, quint16(MessageDecoder::MsgMmrRead));
        quint8 address = 0;
        quint16 value = 0;
        QVERIFY(decoder.MmrRead(mmrRead, &address, &value));
        QCOMPARE(address, quint8(0xA5));
        QCOMPARE(value, quint16(0x1234));

        quint8 bytes[8];
        int count = -1;
        bool b0 = false, b1 = false, b2 = false;
        // The low two bits of 0x0213 are the two flags. Each data word yields its low byte, so
        // 0x1101 becomes 0x01.
        QVERIFY(decoder.I2cBurst(MessageType{0x0004, 0x0213, 0x1101, 0x2202, 0x3303}, &b0, &b1, bytes, 8, &count));
        QCOMPARE(count, 3);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(bytes), 3), QByteArray("\x01\x02\x03", 3));
        QVERIFY(b0);
        QVERIFY(b1);

        // The flags are returned highest bit first: the 4 in 0x0414 sets the first one, and the 3
        // in 0x0413 sets the other two.
        QVERIFY(decoder.MgtBurst(MessageType{0x0001, 0x0414}, &b2, &b1, &b0, bytes, 8, &count));
        QVERIFY(b2 && !b1 && !b0);
        QVERIFY(decoder.MgtBurst(MessageType{0x0001, 0x0413}, &b2, &b1, &b0, bytes, 8, &count));
        QVERIFY(!b2 && b1 && b0);
        // A message without data words sets the count to 0 instead of leaving the 3 from the burst
        // above.
        QCOMPARE(count, 0);

        quint8 code = 0;
        QVERIFY(decoder.I2cError(MessageType{0x0001, 0x02FA}, &code));
        // The error code is the low nibble of the type word, A in 0x02FA.
        QCOMPARE(code, quint8(0xA));
    }

    // A message shorter than its type needs is refused, never read past its end.
    void shortMessagesRefused()
    {
        MessageDecoder decoder;
        // Recognizable starting values show that a refused message leaves the outputs unchanged.
        quint8 address = 0x77;
        quint16 value = 0x7777;
        QVERIFY(!decoder.MmrRead(MessageType{0x0001, 0x0180}, &address, &value));
        QVERIFY(!decoder.MmrRead(MessageType{0x0002, 0x0180, 0x00A5}, &address, &value));
        QCOMPARE(address, quint8(0x77));
        QCOMPARE(value, quint16(0x7777));
        quint16 w2 = 0, w3 = 0, w5 = 0;
        QVERIFY(!decoder.MmrError(MessageType{0x0001, 0x01F0}, &w2, &w3, &w5));
        // Five words are still one too few, because the last output comes from word 5. In the full
        // message below, word 4 with the value 3 is skipped.
        QVERIFY(!decoder.MmrError(MessageType{0x0004, 0x01F0, 1, 2, 3}, &w2, &w3, &w5));
        QVERIFY(decoder.MmrError(MessageType{0x0005, 0x01F0, 1, 2, 3, 4}, &w2, &w3, &w5));
        QCOMPARE(w2, quint16(1));
        QCOMPARE(w3, quint16(2));
        QCOMPARE(w5, quint16(4));
        // With just the length word present there is no type to read, and the result is 0.
        QCOMPARE(decoder.Type(MessageType{0x0000}), quint16(0));
        quint8 bytes[2];
        int count = 0;
        bool b0, b1;
        // Four data words meet room for two. The call still succeeds, fills the buffer and reports
        // the 2 bytes stored, not the 4 sent.
        QVERIFY(decoder.I2cBurst(MessageType{0x0005, 0x0210, 1, 2, 3, 4}, &b0, &b1, bytes, 2, &count));
        QCOMPARE(count, 2);
    }
};

QTEST_GUILESS_MAIN(PacketCodecTest)
#include "tst_PacketCodec.moc"
