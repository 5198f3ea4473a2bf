// The USB traffic dump: its configuration section, command and message packets, interrupt
// notifications and the slice annotations of sample data.

#include "probe/packet/PacketType.h"
#include "probe/usb/UsbLogger.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A file that cannot be opened reads as a marker text, which sets it apart from one that exists
// but is empty. The upstream test relies on that difference for the downstream dump.
QString ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString("<missing>");
}

// Temporary folder with the configuration and both dump files. The folder and its content go when
// the Bench does, so the tests declare it before the logger, which is then destroyed first.
struct Bench
{
    QTemporaryDir dir;
    QString config() const { return dir.filePath("DbgCfg.ini"); }
    QString downUp() const { return dir.filePath("downup.txt"); }
    QString down() const { return dir.filePath("down.txt"); }

    void Write(const QStringList &lines) const
    {
        QFile file(config());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file closes when this function returns, which gets the text to disk before a logger
        // is built from it.
        file.write(lines.join('\n').toLatin1() + '\n');
    }

    QStringList Standard(bool dumpTime, bool dumpSeqNum, bool tracker) const
    {
        return {"[VeldrixUsbLogger]",
                "Enable = true",
                QString("DumpTime = %1").arg(dumpTime ? "true" : "false"),
                QString("DumpSeqNum = %1").arg(dumpSeqNum ? "true" : "false"),
                "OutputFileDownUp = " + downUp(),
                "OutputFileDown = " + down(),
                QString("SliceTrackerEnable = %1").arg(tracker ? "true" : "false")};
    }
};

// Word lines of a dump, without line ends.
QStringList Lines(const QString &dump)
{
    return dump.split('\n', Qt::SkipEmptyParts);
}

} // namespace

// The tests read the dump files while the logger is still alive, so its text must have reached the
// files by the time Log returns.
class UsbLoggerTest : public QObject
{
    Q_OBJECT

private slots:
    void downstreamCommandPacket()
    {
        Bench bench;
        bench.Write(bench.Standard(false, false, false));
        UsbLogger logger(bench.config());
        QVERIFY(logger.IsEnabled());
        quint16 packet[PacketWords] = {};
        // The first header word holds the channel in its top three bits and the payload word count
        // less one from bit 4 up: 0x001F gives 1 + 1 = 2 words, the MMR Write command and its
        // value.
        packet[0] = 0x001F;
        packet[1] = 0x7800;
        packet[2] = 0x1105;
        packet[3] = 0x1234;
        logger.Log(reinterpret_cast<const quint8 *>(packet), PacketBytes, true);
        // Word 1 appears as 0 instead of 0x7800 because DumpSeqNum is off, and the dump stops
        // after the two payload words, leaving out the 508 words behind them.
        const QString expected = "\n-- === Downstream transfer - length = 1024 --\n"
                                 "\n#PacketStart (commands) - channel id 0\n"
                                 "x\"001f\"\n"
                                 "x\"0000\" -- Forced 0\n"
                                 "x\"1105\" -- MMR Write\n"
                                 "x\"1234\"\n"
                                 "#PacketEnd\n";
        QCOMPARE(ReadAll(bench.down()), expected);
        // A downstream transfer goes to both files with the same text.
        QCOMPARE(ReadAll(bench.downUp()), expected);
    }

    void configurationLines_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("timeLines");
        QTest::addColumn<bool>("sequence");
        QTest::newRow("all true") << 0 << true << true << true;
        QTest::newRow("lines 3 and 4 swapped") << 1 << true << false << false;
        QTest::newRow("enable false") << 2 << false << false << false;
        QTest::newRow("no section line") << 3 << false << false << false;
        QTest::newRow("output file cannot be opened") << 4 << false << false << false;
    }
    void configurationLines()
    {
        QFETCH(int, change);
        QFETCH(bool, enabled);
        QFETCH(bool, timeLines);
        QFETCH(bool, sequence);
        Bench bench;
        QStringList lines = bench.Standard(true, true, true);
        if (change == 1)
            lines.swapItemsAt(2, 3);
        if (change == 2)
            lines[1] = "Enable = false";
        if (change == 3)
            lines[0] = "[SomethingElse]";
        if (change == 4)
            lines[5] = "OutputFileDown = " + bench.dir.filePath("no/such/folder/down.txt");
        bench.Write(lines);
        // A previous dump must survive a logger that stays off.
        for (const QString &path : {bench.down(), bench.downUp()}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        UsbLogger logger(bench.config());
        QCOMPARE(logger.IsEnabled(), enabled);
        quint16 packet[PacketWords] = {};
        // The count bits are 0, so the payload is a single word, the I2C Reset.
        packet[0] = 0x000F;
        packet[1] = 0x7805;
        packet[2] = 0x2300;
        logger.Log(reinterpret_cast<const quint8 *>(packet), PacketBytes, true);
        const QString dump = ReadAll(bench.downUp());
        if (!enabled) {
            // With the bad downstream path the combined file may already have been opened and
            // emptied, so its old text is checked just for the other switched-off rows.
            if (change != 4)
                QCOMPARE(dump, QString("old"));
            return;
        }
        QCOMPARE(dump.count("-- Time is "), timeLines ? 2 : 0);
        QCOMPARE(dump.contains("x\"7805\"\n"), sequence);
        QCOMPARE(dump.contains("x\"0000\" -- Forced 0\n"), !sequence);
        QVERIFY(dump.contains("x\"2300\" -- I2C Reset\n"));
    }

    void upstreamMessagesAndInterrupt()
    {
        Bench bench;
        bench.Write(bench.Standard(false, false, false));
        UsbLogger logger(bench.config());
        quint16 packet[PacketWords] = {};
        packet[0] = 0x005F;
        packet[1] = 0x7800;
        // Six words, matching 0x005F (5 + 1): an MMR Read message of four words, then an I2C Error
        // message of two. The dump annotates the first word of each message.
        const quint16 messages[] = {0x0003, 0x0180, 0x00A5, 0x1234, 0x0001, 0x02F2};
        std::copy(std::begin(messages), std::end(messages), packet + 2);
        logger.Log(reinterpret_cast<const quint8 *>(packet), PacketBytes, false);
        logger.LogInterrupt(4, 1);
        // The file must exist and be empty: neither upstream transfers nor interrupts go there.
        QCOMPARE(ReadAll(bench.down()), QString());
        const QString dump = ReadAll(bench.downUp());
        QCOMPARE(Lines(dump), (QStringList{"-- === Upstream transfer - length = 1024 --",
                                           "-- #PacketStart (messages) - channel id 0",
                                           "-- x\"005f\"",
                                           "-- x\"7800\"",
                                           "-- x\"0003\" -- MMR Read",
                                           "-- x\"0180\"",
                                           "-- x\"00a5\"",
                                           "-- x\"1234\"",
                                           "-- x\"0001\" -- I2C Error",
                                           "-- x\"02f2\"",
                                           "#PacketEnd",
                                           "-- === Interrupt transfer - length = 4 , data = 0x   1--"}));
    }

    // Counts that overrun the payload end the walk there, and messages never read past word 511.
    void walksStayInThePacket()
    {
        Bench bench;
        bench.Write(bench.Standard(false, true, false));
        UsbLogger logger(bench.config());
        quint16 packet[PacketWords] = {};
        packet[0] = 0x003F; // 4 payload words
        packet[2] = 0x1105;
        packet[3] = 0x0001;
        packet[4] = 0x2100; // an I2C Burst claiming 512 words
        packet[5] = 0x01FF;
        packet[6] = 0xAAAA;
        packet[7] = 0xBBBB;
        logger.Log(reinterpret_cast<const quint8 *>(packet), PacketBytes, true);
        const QStringList lines = Lines(ReadAll(bench.down()));
        // The payload is words 2 to 5, so the burst is cut after its count word, and 0xAAAA and
        // 0xBBBB must not show up. The four lines skipped are the transfer line, the packet start
        // and the two header words.
        QCOMPARE(lines.mid(4), (QStringList{"x\"1105\" -- MMR Write", "x\"0001\"", "x\"2100\" -- I2C Burst",
                                             "x\"01ff\"", "#PacketEnd"}));

        quint16 messages[PacketWords];
        std::fill(std::begin(messages), std::end(messages), quint16(0x00FF));
        // 0x1FF + 1 = 512 payload words starting at word 2 would reach word 513, but the packet
        // ends at word 511, so the walk has to stop there before the count is used up.
        messages[0] = 0x1FFF;
        messages[1] = 0x0000;
        logger.Log(reinterpret_cast<const quint8 *>(messages), PacketBytes, false);
        QVERIFY(ReadAll(bench.downUp()).endsWith("#PacketEnd\n"));
    }

    // The tracker follows the slices; a write of register 0x41 selects the multiplier.
    void sliceTracker()
    {
        Bench bench;
        QStringList lines = bench.Standard(false, false, true);
        lines << "SliceTrackerMultiplier_3 = 2";
        bench.Write(lines);
        UsbLogger logger(bench.config());

        quint16 command[PacketWords] = {};
        command[0] = 0x001F;
        command[2] = 0x1141;
        command[3] = 0x0004; // log2 = 2: key 2, configured as SliceTrackerMultiplier_3
        // This has to be logged before the samples, since the slice lengths below depend on the
        // multiplier it selects.
        logger.Log(reinterpret_cast<const quint8 *>(command), PacketBytes, true);

        quint16 samples[PacketWords] = {};
        samples[0] = 0xE000 | (7 << 4) | 0xF; // 8 payload words
        // With multiplier 2 the slice takes header word 2, index word 3 and data words 4 to 7, so
        // the next header falls on word 8.
        samples[2] = 0x0001;                  // slice of (1 + 1) x 2 = 4 words
        samples[3] = 0x0009;                  // index 9
        samples[8] = 0x0000;                  // next slice header: (0 + 1) x 2 = 2
        logger.Log(reinterpret_cast<const quint8 *>(samples), PacketBytes, false);
        const QString dump = ReadAll(bench.downUp());
        QVERIFY(dump.contains("x\"e07f\" -- USB packet length : 8\n"));
        QVERIFY(dump.contains("-- x\"0001\" -- Slice length : 4\n"));
        QVERIFY(dump.contains("-- x\"0009\" -- Slice index  : 9\n"));
        QVERIFY(dump.contains("-- x\"0000\" -- Slice length : 2\n"));
    }
};

// The logger works on files alone, so no GUI application is needed.
QTEST_GUILESS_MAIN(UsbLoggerTest)
#include "tst_UsbLogger.moc"
