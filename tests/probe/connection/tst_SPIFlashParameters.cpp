// The probe's parameter block through the SPI flash service and register 250 of the simulated
// probe: decoding, the serial-number text and printed lines, and streams that are late, short,
// endless or cut off.

#include "ConnectionBench.h"

#include "maintenance/flash/SPIFlash.h"
#include "probe/connection/SPIFlashParameters.h"
#include "sim/probe/SimSpiFlash.h"

#include <QtTest>

// Drives SPIFlashParameters against a simulated probe and compares the status it returns, the
// values it decodes and the text it prints. Most tests build a fresh Reader, open device 7, shape
// the simulated block through Sim() and then call Read(). Opening must come first, because both
// the flash service and the register access talk to the opened probe.
class SPIFlashParametersTest : public QObject
{
    Q_OBJECT

private:
    // The member order matters: parameters takes its two services from bench.intf, so bench has to
    // be constructed before it and is destroyed after it.
    struct Reader
    {
        ConnectionBench bench;
        SPIFlashParameters parameters{bench.intf->GetSPIFlash(), bench.intf->GetMMRAccess()};
        QStringList printed;

        Reader()
        {
            // Log is overloaded, so qOverload picks the three-argument form. A failing check
            // returns from the lambda alone, which means the line is not appended and the later
            // comparison of printed fails as well.
            QObject::connect(&parameters, qOverload<QString, quint32, bool>(&SPIFlashParameters::Log),
                             [this](const QString &t, quint32 level, bool box) {
                                 QCOMPARE(level, 0u);
                                 QVERIFY(!box);
                                 printed.append(t);
                             });
        }
        // Returns the block of device 7, the same device the tests open; another number here would
        // alter a block that Read() does not fetch.
        SimParameterBlock &Sim() { return *bench.Devices(7).parameters; }
    };

private slots:
    void defaultBlock()
    {
        Reader r;
        QCOMPARE(r.bench.Open(7), 0u);
        QCOMPARE(r.parameters.Read(), 0u);
        QCOMPARE(r.parameters.Name(), QString("VLXP4-01"));
        QCOMPARE(r.parameters.NrOfLanes(), 4u);
        QCOMPARE(r.parameters.MaxLineRate(), 10312u);
        QCOMPARE(r.parameters.MemorySize(), 8192u);
        // The text joins zero-padded fields of 6, 2, 2, 2 and 4 digits: 004711, 26, 11, 30 and
        // 0042. The printed line shows the last four of them and leaves out the six-digit prefix.
        QCOMPARE(r.parameters.SerialNumberText(), QString("0047112611300042"));
        QCOMPARE(r.printed, QStringList{"\nFound VELDRIX probe : VLXP4-01_261130_0042\nNumber of lanes : 4\n"
                                        "Maximum line rate : 10312 Mbits/s\nMemory size : 8192 Mbytes"});
        // One Read() starts exactly one capture of the block.
        QCOMPARE(r.Sim().Captures(), 1);
    }

    void nameAndSerialLayout()
    {
        Reader r;
        QCOMPARE(r.bench.Open(7), 0u);
        SimParameterBlock::Fields f;
        f.prefix = 12345;
        f.code1 = 21;
        f.code2 = 3;
        f.code3 = 9;
        f.sequence = 7;
        QByteArray block = SimParameterBlock::MakeBlock(f);
        // Bytes 8 to 15 hold the name in reverse order, so storing "76543210" has to decode to
        // "01234567".
        block.replace(8, 8, "76543210");
        r.Sim().SetBlock(block);
        QCOMPARE(r.parameters.Read(), 0u);
        QCOMPARE(r.parameters.Name(), QString("01234567"));
        // Small values show the padding: 12345 becomes 012345, 3 becomes 03, 9 becomes 09 and 7
        // becomes 0007.
        QCOMPARE(r.parameters.SerialNumberText(), QString("0123452103090007"));
        QCOMPARE(r.printed.size(), 1);
        QVERIFY(r.printed.first().startsWith("\nFound VELDRIX probe : 01234567_210309_0007\n"));
    }

    void decodeNeedsWholeBlock()
    {
        // Decode() works on the bytes it is given, so this test can pass null for both services
        // and needs no probe.
        SPIFlashParameters p(nullptr, nullptr);
        const QByteArray good = SimParameterBlock::MakeBlock(SimParameterBlock::Fields());
        // The largest size, 25, is one byte short of the 26 bytes that are enough in streams(), so
        // the loop covers the boundary as well as empty input.
        for (int size : {0, 1, 20, 25}) {
            QCOMPARE(p.Decode(good.left(size)), SPIFlashParameters::NotFound);
            QCOMPARE(p.Name(), QString()); // untouched
        }
        QCOMPARE(p.Decode(good), 0u);
        QCOMPARE(p.Decode(good + QByteArray(900, '\xFF')), 0u); // trailing bytes are not read
        QCOMPARE(p.NrOfLanes(), 4u);
    }

    void streams_data()
    {
        // The first column counts words without valid data before the block's first byte. With
        // 1000 of them the byte still falls within the limit of 1024 reads; with 1024 the limit is
        // used up before it arrives.
        QTest::addColumn<int>("invalidFirst");
        QTest::addColumn<int>("blockBytes");
        QTest::addColumn<bool>("noLast");
        QTest::addColumn<quint32>("status");
        QTest::newRow("first byte after 1000 invalid words") << 1000 << 26 << false << 0u;
        QTest::newRow("no first byte within 1024 reads") << 1024 << 26 << false << SPIFlashParameters::NotFound;
        QTest::newRow("20-byte block") << 0 << 20 << false << SPIFlashParameters::NotFound;
        // All 26 bytes arrive here, but no word is marked as the last one, and that alone must
        // make the read fail.
        QTest::newRow("endless stream") << 0 << 26 << true << SPIFlashParameters::NotFound;
        QTest::newRow("block with trailing flags") << 0 << 64 << false << 0u;
    }

    void streams()
    {
        QFETCH(int, invalidFirst);
        QFETCH(int, blockBytes);
        QFETCH(bool, noLast);
        QFETCH(quint32, status);
        Reader r;
        QCOMPARE(r.bench.Open(7), 0u);
        QCOMPARE(r.parameters.Read(), 0u); // known values first: a failure keeps them
        // Drops the line printed by the first read, so the count at the end covers the second read
        // alone.
        r.printed.clear();
        SimParameterBlock::Fields f;
        f.name = "NEWNAME1";
        f.lanes = 1;
        QByteArray block = SimParameterBlock::MakeBlock(f);
        // A block size of 20 cuts the block short, while 64 keeps it whole and appends 0x5A filler
        // that decoding has to ignore.
        block = blockBytes <= block.size() ? block.left(blockBytes) : block + QByteArray(blockBytes - block.size(), '\x5A');
        r.Sim().SetBlock(block);
        r.Sim().SetInvalidWordsFirst(invalidFirst);
        r.Sim().SetNoLastFlag(noLast);
        QCOMPARE(r.parameters.Read(), status);
        // Name and lane count both differ between the two blocks, so a failed read that stored
        // even one new field would show up.
        QCOMPARE(r.parameters.Name(), QString(status == 0 ? "NEWNAME1" : "VLXP4-01"));
        QCOMPARE(r.parameters.NrOfLanes(), status == 0 ? 1u : 4u);
        QCOMPARE(r.printed.size(), status == 0 ? 1 : 0);
    }

    void failingAccess()
    {
        {
            // The flash service fails: its status, nothing fetched or printed.
            Reader r;
            QCOMPARE(r.bench.Open(7), 0u);
            r.bench.Devices(7).flash->SetMute(true);
            const quint32 status = r.parameters.Read();
            // The status must differ from NotFound, so that a caller can tell a failing flash
            // service from a missing block.
            QVERIFY(status != 0 && status != SPIFlashParameters::NotFound);
            QCOMPARE(r.Sim().Captures(), 0);
            QVERIFY(r.printed.isEmpty());
        }
        {
            // Register reads time out before any valid word: not found.
            Reader r;
            QCOMPARE(r.bench.Open(7), 0u);
            // A short time-out keeps the test quick, since register reads wait it out while the
            // probe is mute.
            r.bench.intf->GetMMRAccess()->SetReadTimeoutMs(30);
            r.bench.SimOn(7)->SetMute(true);
            QByteArray block;
            // Fetch() is called directly because Read() gives up earlier when the flash does not
            // answer, as the first part shows, and would not reach the register reads.
            QCOMPARE(r.parameters.Fetch(&block), SPIFlashParameters::NotFound);
            r.bench.SimOn(7)->SetMute(false);
            r.bench.intf->GetMMRAccess()->SetReadTimeoutMs(MMRAccess::ReadTimeoutMs);
            // With the probe answering and the normal time-out restored, a full read works again,
            // so the failed fetch left nothing behind that blocks the next one.
            QCOMPARE(r.parameters.Read(), 0u);
        }
    }
};

QTEST_MAIN(SPIFlashParametersTest)
#include "tst_SPIFlashParameters.moc"
