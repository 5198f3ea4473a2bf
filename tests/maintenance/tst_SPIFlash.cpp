// The SPI master and the flash operations against the simulated probe and its flash.

#include "FlashBench.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray Pattern(int size, int seed)
{
    QByteArray bytes(size, 0);
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = char(x >> 24);
    }
    return bytes;
}

QString WriteFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath("image.bin");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// The SPI bursts a recorded OUT packet carries: its element words.
QList<QVector<quint16>> SpiBursts(const QVector<SimProbe::OutPacket> &packets)
{
    QList<QVector<quint16>> bursts;
    for (const auto &p : packets) {
        if (p.words.at(2) >> 8 == 0x31)
            bursts.append(p.words.mid(4, p.words.at(3) + 1));
    }
    return bursts;
}

} // namespace

class SPIFlashTest : public QObject
{
    Q_OBJECT

private slots:
    void masterWordsAndReplies()
    {
        FlashBench bench;
        // SPI reaches the flash only with register 48 selecting it.
        bench.link.mmr->Write(48, 3, 0x3FFF);
        bench.link.probe->SetRecording(true);
        QList<quint8> reply{0x55};
        // WREN alone: one write element with the last flag; answered by a completion.
        QCOMPARE(bench.spi->Transfer({SpiElement::Write(0x06, true)}, &reply), 0u);
        QVERIFY(reply.isEmpty());
        const auto packets = bench.link.probe->TakeOutPackets();
        QVERIFY(!packets.isEmpty());
        QCOMPARE(packets.last().words.mid(2, 3), (QVector<quint16>{0x3100, 0x0000, 0x1406}));

        // REMS: the manufacturer and device ids.
        QList<SpiElement> rems{SpiElement::Write(0x90), SpiElement::Write(0), SpiElement::Write(0),
                               SpiElement::Write(0), SpiElement::Read(), SpiElement::Read(true)};
        QCOMPARE(bench.spi->Transfer(rems, &reply), 0u);
        QCOMPARE(reply, (QList<quint8>{0x01, 0x17}));
        QCOMPARE(SpiElement::Read(true).Encode(), quint16(0x1800));
    }

    // A reply that comes after its burst timed out is dropped: it never answers the next burst.
    void lateReplyDropped()
    {
        FlashBench bench;
        bench.link.mmr->Write(48, 3, 0x3FFF);
        bench.spi->SetReplyTimeoutMs(100);
        QList<SpiElement> rems{SpiElement::Write(0x90), SpiElement::Write(0), SpiElement::Write(0),
                               SpiElement::Write(0), SpiElement::Read(), SpiElement::Read(true)};
        QList<quint8> reply{1, 2, 3};
        bench.link.probe->SetDelay(300);
        QCOMPARE(bench.spi->Transfer(rems, &reply), SPIMaster::AccessTimedOut);
        QVERIFY(reply.isEmpty());
        bench.link.probe->SetDelay(0);
        bench.spi->SetReplyTimeoutMs(SPIMaster::ReplyTimeoutMs);
        QList<SpiElement> rdid{SpiElement::Write(0x9F), SpiElement::Read(), SpiElement::Read(), SpiElement::Read(),
                               SpiElement::Read(true)};
        QCOMPARE(bench.spi->Transfer(rdid, &reply), 0u);
        QCOMPARE(reply, (QList<quint8>{0x01, 0x20, 0x18, 0x0C}));

        bench.flash->SetMute(true);
        bench.spi->SetReplyTimeoutMs(50);
        QCOMPARE(bench.spi->Transfer(rdid, &reply), SPIMaster::AccessTimedOut);
    }

    // An image erases the sectors it covers and no more: the sector after its last byte keeps its
    // contents (an image that ends on a sector boundary included), the rest of the last sector
    // reads erased, and the flash holds the file.
    void programImage_data()
    {
        QTest::addColumn<quint32>("address");
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("erased");
        QTest::addColumn<int>("pages");
        QTest::newRow("0x20001 at 0") << 0u << 0x20001 << QList<int>{0, 1, 2} << 513;
        QTest::newRow("0x20000 at 0, ends on a boundary") << 0u << 0x20000 << QList<int>{0, 1} << 512;
        QTest::newRow("one sector at 0x10000") << 0x10000u << 0x10000 << QList<int>{1} << 256;
        QTest::newRow("one byte at 0x30000") << 0x30000u << 1 << QList<int>{3} << 1;
    }
    void programImage()
    {
        QFETCH(quint32, address);
        QFETCH(int, size);
        QFETCH(QList<int>, erased);
        QFETCH(int, pages);
        constexpr quint32 sector = 0x10000;
        FlashBench bench;
        const QByteArray before = Pattern(5 * sector, 3);
        bench.flash->SetContents(0, before);
        const QByteArray image = Pattern(size, 1);
        QTemporaryDir dir;
        const QString path = WriteFile(dir, image);
        QCOMPARE(bench.spiFlash->Program(path, address, false), 0);
        QCOMPARE(bench.flash->ErasedSectors(), erased);
        QCOMPARE(bench.flash->PageProgramCount(), pages);
        QCOMPARE(bench.flash->Contents(address, quint32(size)), image);
        const quint32 end = address + quint32(size);
        const quint32 lastEnd = quint32(erased.last() + 1) * sector;
        QCOMPARE(bench.flash->Contents(end, lastEnd - end), QByteArray(int(lastEnd - end), char(0xFF)));
        // Untouched around the image: the sectors before it and the one after it.
        QCOMPARE(bench.flash->Contents(0, address), before.left(int(address)));
        QCOMPARE(bench.flash->Contents(lastEnd, sector), before.mid(int(lastEnd), int(sector)));
        QCOMPARE(bench.StatusTexts(), (QStringList{"Erasing sectors (1/3)", "Loading firmware (2/3)",
                                                   "Checking firmware (3/3)", "Done"}));
        QCOMPARE(bench.statuses.last().second, 100u);
        QVERIFY(bench.LogTexts().isEmpty());
        QCOMPARE(bench.link.probe->Register(48) & 0x3FFF, 3);
        // The parameter sectors were moved to the top.
        QList<quint8> reply;
        QCOMPARE(bench.spi->Transfer({SpiElement::Write(0x35), SpiElement::Read(true)}, &reply), 0u);
        QCOMPARE(reply.value(0) & 0x04, 0x04);
    }

    void unalignedStart()
    {
        FlashBench bench;
        QTemporaryDir dir;
        const QByteArray image = Pattern(600, 2);
        QCOMPARE(bench.spiFlash->Program(WriteFile(dir, image), 0x8100, false), 0);
        QCOMPARE(bench.logs.size(), 1);
        QCOMPARE(bench.logs.at(0).second, 1u);
        QVERIFY(bench.logs.at(0).first.startsWith("SPI flash : start address not sector aligned."));
        QCOMPARE(bench.flash->ErasedSectors(), QList<int>{0});
        QCOMPARE(bench.flash->Contents(0x8100, 600), image);
        QCOMPARE(bench.flash->PageProgramCount(), 3);
    }

    void eraseOnly()
    {
        FlashBench bench;
        bench.flash->SetContents(0x800000, Pattern(0x20000, 4));
        QCOMPARE(bench.spiFlash->Program("/no/such/file", 0x800000, true), 0);
        QCOMPARE(bench.flash->ErasedSectors(), QList<int>{128});
        QCOMPARE(bench.flash->Contents(0x800000, 0x10000), QByteArray(0x10000, char(0xFF)));
        QCOMPARE(bench.flash->Contents(0x810000, 16), Pattern(0x20000, 4).mid(0x10000, 16));
        QCOMPARE(bench.statuses.last(), qMakePair(QString("Done"), 100u));
    }

    // Each fault ends the operation with its code, at virtual time (no wall-clock wait).
    void faults_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("eraseOnly");
        QTest::addColumn<quint32>("status");
        QTest::newRow("stuck busy") << 0 << false << 0x80020A44u;
        QTest::newRow("write protect") << 1 << false << 0x80020A49u;
        QTest::newRow("write protect, erase only") << 1 << true << 0x80020A49u;
        QTest::newRow("read bit errors") << 2 << false << 0x80020A49u;
        QTest::newRow("read bit errors, erase only") << 2 << true << 0x80020A49u;
        QTest::newRow("short REMS") << 3 << false << 0x80020A01u;
        QTest::newRow("mute") << 4 << false << 0x80020A08u;
        QTest::newRow("mute from the first erase") << 7 << false << 0x80020902u;
        QTest::newRow("missing file") << 5 << false << 0x80020A45u;
        QTest::newRow("empty file") << 6 << false << 0x80020A46u;
    }
    void faults()
    {
        QFETCH(int, fault);
        QFETCH(bool, eraseOnly);
        QFETCH(quint32, status);
        FlashBench bench;
        // Only a muted flash waits out the reply time; the others answer every burst. A flash muted
        // from the start answers nothing, so its wait is cut short; one muted later must answer the
        // bursts before the mute however busy the machine is: it keeps the program's time-out.
        if (fault == 4)
            bench.spi->SetReplyTimeoutMs(400);
        const QByteArray old = Pattern(0x100, 9);
        bench.flash->SetContents(0, old);
        bench.flash->SetStuckBusy(fault == 0);
        bench.flash->SetWriteProtect(fault == 1);
        bench.flash->SetReadBitErrors(fault == 2);
        bench.flash->SetShortRems(fault == 3);
        bench.flash->SetMute(fault == 4);
        // Configuration read, status read, register write, configuration read, REMS, two RDID.
        bench.flash->SetMuteAfterBursts(fault == 7 ? 7 : 0);
        QTemporaryDir dir;
        QString path = WriteFile(dir, fault == 6 ? QByteArray() : Pattern(0x300, 5));
        if (fault == 5)
            path = dir.filePath("missing.bin");
        QCOMPARE(quint32(bench.spiFlash->Program(path, 0, eraseOnly)), status);
        QCOMPARE(bench.statuses.last(), qMakePair(QString("Failed!"), 0u));
        if (status != 0x80020902u)
            QVERIFY(bench.LogTexts().join('\n').contains(QString("0x%1").arg(status, 8, 16, QChar('0'))));
        if (fault >= 3 && fault != 7) {
            QVERIFY(bench.flash->ErasedSectors().isEmpty());
            QCOMPARE(bench.flash->Contents(0, 0x100), old);
        }
        QVERIFY(bench.clock.NowMs() <= 6000);
    }

    // The parameter block: four chunks, the bit 14 flag on the very first read element only.
    void getParameters()
    {
        FlashBench bench;
        const QByteArray block = Pattern(1024, 7);
        bench.flash->SetContents(0xFF0000, block);
        bench.link.probe->SetRecording(true);
        QByteArray out("stale");
        QCOMPARE(bench.spiFlash->GetParameters(&out, 1024, 0xFF0000, true), 0);
        QCOMPARE(out, block);
        QVERIFY(bench.statuses.isEmpty());
        QList<QVector<quint16>> reads;
        for (const QVector<quint16> &burst : SpiBursts(bench.link.probe->TakeOutPackets())) {
            if ((burst.at(0) & 0xFF) == 0x03)
                reads.append(burst);
        }
        QCOMPARE(reads.size(), 4);
        int bit14 = 0;
        for (int r = 0; r < 4; ++r) {
            QCOMPARE(reads.at(r).size(), 4 + 256);
            QCOMPARE(reads.at(r).mid(1, 3), (QVector<quint16>{0x04FF, quint16(0x0400 | r), 0x0400}));
            for (int i = 4; i < reads.at(r).size(); ++i) {
                QVERIFY(reads.at(r).at(i) & 0x2000);
                bit14 += (reads.at(r).at(i) & 0x4000) ? 1 : 0;
            }
            QVERIFY(reads.at(r).last() & 0x1000);
        }
        QCOMPARE(bit14, 1);
        QVERIFY(reads.at(0).at(4) & 0x4000);
    }

    // A short chunk in the middle ends the read there.
    void getParametersStopsAtAFailedChunk()
    {
        FlashBench bench;
        bench.flash->SetShortReadAt(2);
        bench.link.probe->SetRecording(true);
        QByteArray out;
        QCOMPARE(quint32(bench.spiFlash->GetParameters(&out, 1024, 0xFF0000, true)), 0x80020A06u);
        int readBursts = 0;
        for (const QVector<quint16> &burst : SpiBursts(bench.link.probe->TakeOutPackets()))
            readBursts += (burst.at(0) & 0xFF) == 0x03 ? 1 : 0;
        QCOMPARE(readBursts, 2);
        QCOMPARE(out.size(), 256);
    }

    // An operation started while another one runs (from an event handled during the wait) is
    // refused at once.
    void oneOperationAtATime()
    {
        FlashBench bench;
        QTemporaryDir dir;
        const QString path = WriteFile(dir, Pattern(0x200, 6));
        QList<int> nested;
        QObject::connect(bench.spiFlash.get(), &SPIFlash::Status, bench.spiFlash.get(), [&](const QString &, uint) {
            if (nested.isEmpty())
                nested.append(bench.spiFlash->Program(path, 0, false));
        });
        QCOMPARE(bench.spiFlash->Program(path, 0, false), 0);
        QCOMPARE(nested, QList<int>{SPIFlash::Busy});
        QCOMPARE(bench.flash->Contents(0, 0x200), Pattern(0x200, 6));
    }
};

QTEST_GUILESS_MAIN(SPIFlashTest)
#include "tst_SPIFlash.moc"
