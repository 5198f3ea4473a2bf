/*
 * Builds packets and messages in memory and compares them with fixed words, with no bus or probe
 * involved. The packet tests put the payload in a zeroed buffer, let Seal add the header and the
 * closing sum, then have Inspect read the same buffer back, so the writing and reading sides are
 * checked against each other as well as against constants. The message tests cover the word lists
 * that travel inside such a payload. Qt runs each _data function first and then its test once per
 * row.
 */
#include "sim/bus/SimMessage.h"
#include "sim/bus/SimPacket.h"

#include <QtTest>

// The probe's codec against the documented packet examples.
class tst_SimPacket : public QObject
{
    Q_OBJECT

private slots:
    void mmrWriteOnFreshChannel()
    {
        // MMR Write of register 0x05 with 0x1234 as the first packet of channel 0.
        QVector<quint16> words(SimPacket::Words, 0);
        words[2] = 0x1105;
        words[3] = 0x1234;
        // The payload has to be in place before sealing, because the sum in word 511 covers it.
        SimPacket::Seal(words.data(), 0, 2, SimPacket::ResyncFlag);
        // Two payload words are 32 bits, stored as 31 = 0x1F.
        QCOMPARE(words[0], quint16(0x001F));
        // The nibbles 1 + 15 + 8 plus 15 make 39, and 39 mod 16 = 7 goes above the sequence field
        // 0x800.
        QCOMPARE(words[1], quint16(0x7800));
        // 0x001F + 0x7800 + 0x1105 + 0x1234 = 0x9B58; the zero padding adds nothing.
        QCOMPARE(words[511], quint16(0x9B58));

        const QByteArray bytes = SimPacket::ToBytes(words);
        QCOMPARE(bytes.size(), SimPacket::Bytes);
        // Each word goes out low byte first.
        QCOMPARE(bytes.left(8).toHex(' '), QByteArray("1f 00 00 78 05 11 34 12"));
        QCOMPARE(bytes.right(2).toHex(' '), QByteArray("58 9b"));

        const SimPacket::Check c = SimPacket::Inspect(words.constData());
        QCOMPARE(c.channel, 0);
        QCOMPARE(c.payloadWords, 2);
        QCOMPARE(c.sequence, 0);
        QVERIFY(c.resync);
        QVERIFY(c.headerOk);
        QVERIFY(c.sumOk);
    }

    void headerWords_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("payloadWords");
        QTest::addColumn<int>("sequenceField");
        QTest::addColumn<int>("word0");
        QTest::addColumn<int>("checksum");

        // word 0 = channel << 13 | (payload bits - 1); checksum = (nibbles + 15) mod 16
        QTest::newRow("4 bytes, channel 7") << 7 << 2 << 0x800 << 0xE01F << 0x5;
        QTest::newRow("full payload") << 0 << 509 << 1 << 0x1FCF << 0xB;
        QTest::newRow("one word, seq 0x7ff") << 6 << 1 << 0x7FF << 0xC00F << 0xF;
        // Numbers have 11 bits, so packet 2049 wraps to 0; only the clear 0x800 bit tells it from
        // a fresh start.
        QTest::newRow("2049th packet: 0, no resync") << 0 << 2 << 0x000 << 0x001F << 0xF;
    }

    void headerWords()
    {
        QFETCH(int, channel);
        QFETCH(int, payloadWords);
        QFETCH(int, sequenceField);
        QFETCH(int, word0);
        QFETCH(int, checksum);

        QVector<quint16> words(SimPacket::Words, 0);
        SimPacket::Seal(words.data(), channel, payloadWords, quint16(sequenceField));
        QCOMPARE(int(words[0]), word0);
        QCOMPARE(int(words[1] >> 12), checksum);
        QCOMPARE(int(words[1] & 0xFFF), sequenceField);

        const SimPacket::Check c = SimPacket::Inspect(words.constData());
        QCOMPARE(c.channel, channel);
        QCOMPARE(c.payloadWords, payloadWords);
        QCOMPARE(c.sequence, sequenceField & 0x7FF);
        QCOMPARE(c.resync, (sequenceField & 0x800) != 0);
        QVERIFY(c.headerOk && c.sumOk);
    }

    void checksDetectDamage()
    {
        QVector<quint16> words(SimPacket::Words, 0);
        words[2] = 0x1905;
        SimPacket::Seal(words.data(), 0, 1, 17);

        QVector<quint16> sum = words;
        sum[300] ^= 0x0100;   // a word past the payload is still covered by the sum
        QVERIFY(SimPacket::Inspect(sum.constData()).headerOk);
        QVERIFY(!SimPacket::Inspect(sum.constData()).sumOk);

        QVector<quint16> header = words;
        header[1] ^= 0x1000;   // the checksum nibble itself
        QVERIFY(!SimPacket::Inspect(header.constData()).headerOk);

        QVector<quint16> channel = words;
        channel[0] ^= 0x2000;   // a changed header field, sum fixed up
        // Word 511 still holds the old sum here, so Sum has to leave that word out for the new
        // value to match.
        channel[511] = SimPacket::Sum(channel.constData());
        QVERIFY(!SimPacket::Inspect(channel.constData()).headerOk);
        QVERIFY(SimPacket::Inspect(channel.constData()).sumOk);
    }

    void messages_data()
    {
        QTest::addColumn<QVector<quint16>>("message");
        QTest::addColumn<QVector<quint16>>("expected");

        // The first word counts the words after it, here 3.
        QTest::newRow("MMR Read") << SimMessage::MmrReadReply(0xA5, 0x1234)
                                  << QVector<quint16>{0x0003, 0x0180, 0x00A5, 0x1234};
        QTest::newRow("MMR Error") << SimMessage::MmrErrorReport(0x0300, 0x0008, 0x0001)
                                   << QVector<quint16>{0x0005, 0x01F0, 0x0300, 0x0008, 0, 0x0001};
        // Each data byte takes a whole word, so 3 bytes plus the type word give a count of 4.
        QTest::newRow("I2C Burst, 3 bytes") << SimMessage::I2cData(0, {1, 2, 0xFF})
                                            << QVector<quint16>{0x0004, 0x0210, 1, 2, 0xFF};
        QTest::newRow("I2C Completion") << SimMessage::I2cDone(0) << QVector<quint16>{1, 0x0220};
        // The error code sits in the low nibble: 0x02F0 | 10 = 0x02FA.
        QTest::newRow("I2C Error 10") << SimMessage::I2cFailure(10) << QVector<quint16>{1, 0x02FA};
    }

    void messages()
    {
        QFETCH(QVector<quint16>, message);
        QFETCH(QVector<quint16>, expected);
        QCOMPARE(message, expected);
    }
};

QTEST_GUILESS_MAIN(tst_SimPacket)
#include "tst_SimPacket.moc"
