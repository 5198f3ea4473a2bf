// The four transfer stages between the command senders, the driver and the packet dispatcher,
// on a driver stand-in that records writes and hands out scripted reads.

#include "probe/packet/CommandEncoder.h"
#include "probe/packet/PacketBuf.h"
#include "probe/packet/PacketType.h"
#include "probe/transport/PacketIntf.h"
#include "probe/transport/ThreadShutdown.h"
#include "probe/usb/Driver.h"
#include "support/Waits.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int QuietMs = 50;
constexpr int EndsMs = Waits::ReplyMs;

class ScriptedDriver : public Driver
{
public:
    void PrepareDisconnect() override {}

    int Write(const quint8 *data, int length) override
    {
        ++m_writesStarted;
        // A held gate keeps the write in the bus, as a busy or stalled bridge does.
        m_gate.lock();
        m_gate.unlock();
        QMutexLocker lock(&m_mutex);
        m_writes.append(QByteArray(reinterpret_cast<const char *>(data), length));
        m_written.release();
        return 0;
    }

    // Waits for a scripted transfer, or for Close (length 0).
    int Read(quint8 *buffer, int *length) override
    {
        m_readable.acquire();
        QMutexLocker lock(&m_mutex);
        if (m_reads.isEmpty()) {
            *length = 0;
            return 0;
        }
        const QByteArray next = m_reads.takeFirst();
        std::memcpy(buffer, next.constData(), size_t(next.size()));
        *length = next.size();
        return 0;
    }

    void Close() override
    {
        Driver::Close();
        ++m_closes;
        m_readable.release();
    }

    void Feed(const QByteArray &transfer)
    {
        {
            QMutexLocker lock(&m_mutex);
            m_reads.append(transfer);
        }
        m_readable.release();
    }

    bool WaitForWrites(int n, int ms) { return m_written.tryAcquire(n, ms); }
    int WritesStarted() const { return m_writesStarted.load(); }
    int Closes() const { return m_closes.load(); }
    void HoldWrites() { m_gate.lock(); }
    void ReleaseWrites() { m_gate.unlock(); }
    QList<QByteArray> Writes()
    {
        QMutexLocker lock(&m_mutex);
        return m_writes;
    }

private:
    QMutex m_mutex;
    QMutex m_gate;
    QList<QByteArray> m_writes;
    QList<QByteArray> m_reads;
    QSemaphore m_written;
    QSemaphore m_readable;
    std::atomic<int> m_writesStarted{0};
    std::atomic<int> m_closes{0};
};

QByteArray UpstreamPacket(quint16 marker, int channel = 7)
{
    QByteArray bytes(PacketBytes, 0);
    auto *words = reinterpret_cast<quint16 *>(bytes.data());
    words[0] = quint16((channel << 13) | 0x1F);
    words[2] = marker;
    return bytes;
}

// A transfer of channel-0 packets with consecutive markers from first on; the packets at the
// given positions are sample data (channel 7) instead.
QByteArray UpstreamTransfer(int packets, quint16 first, const QList<int> &samples = {})
{
    QByteArray bytes;
    for (int i = 0; i < packets; ++i)
        bytes += UpstreamPacket(quint16(first + i), samples.contains(i) ? 7 : 0);
    return bytes;
}

// The marker of each packet of the writes, in wire order: word 3, the value of its MMR Write.
QList<quint16> WrittenMarkers(const QList<QByteArray> &writes)
{
    QList<quint16> markers;
    for (const QByteArray &write : writes) {
        for (int at = 0; at + PacketBytes <= write.size(); at += PacketBytes)
            markers.append(reinterpret_cast<const quint16 *>(write.constData() + at)[3]);
    }
    return markers;
}

void SendCommand(PacketIntf &intf, bool flush, quint8 reg)
{
    PacketBuf *packet = intf.GetTxPacket();
    QVERIFY(packet);
    CommandEncoder().MmrReadCommit(packet->CursorRef(), reg);
    packet->Finalize(0, flush);
    intf.SendTxPacket();
}

} // namespace

class TransportTest : public QObject
{
    Q_OBJECT

private slots:
    void flushedPacketGoesAlone()
    {
        ScriptedDriver driver;
        PacketIntf intf(&driver);
        QCOMPARE(intf.Start(), 0);
        QCOMPARE(intf.Start(), 0);
        SendCommand(intf, true, 0x41);
        QVERIFY(driver.WaitForWrites(1, EndsMs));
        const QByteArray write = driver.Writes().at(0);
        QCOMPARE(write.size(), 1024);
        QCOMPARE(reinterpret_cast<const quint16 *>(write.constData())[2], quint16(0x1941));
        intf.Stop();
    }

    // Packets without the flush flag gather: the 64th sends one 65536-byte transfer, a 65th waits.
    void unflushedPacketsGather()
    {
        ScriptedDriver driver;
        PacketIntf intf(&driver);
        intf.Start();
        for (int i = 0; i < 65; ++i)
            SendCommand(intf, false, quint8(i));
        QVERIFY(driver.WaitForWrites(1, EndsMs));
        QVERIFY(!driver.WaitForWrites(1, QuietMs));
        const QByteArray write = driver.Writes().at(0);
        QCOMPARE(write.size(), 65536);
        const auto *words = reinterpret_cast<const quint16 *>(write.constData());
        QCOMPARE(words[63 * 512 + 2], quint16(0x1900 | 63));
        intf.Stop();
    }

    // Waiting for the transmit side to have written what was sent: not while the write is in the
    // bus or the packet still gathers unflushed, at once when there is nothing to wait for; the
    // count starts again with a restarted pipeline.
    void waitTxWritten()
    {
        ScriptedDriver driver;
        PacketIntf intf(&driver);
        QVERIFY(intf.WaitTxWritten(0));
        intf.Start();
        QVERIFY(intf.WaitTxWritten(0));

        driver.HoldWrites();
        SendCommand(intf, true, 1);
        QVERIFY(!intf.WaitTxWritten(QuietMs));
        driver.ReleaseWrites();
        QVERIFY(intf.WaitTxWritten(EndsMs));
        QCOMPARE(driver.Writes().size(), 1);

        SendCommand(intf, false, 2);
        QVERIFY(!intf.WaitTxWritten(QuietMs));
        SendCommand(intf, true, 3);
        QVERIFY(intf.WaitTxWritten(EndsMs));
        QCOMPARE(driver.Writes().size(), 2);

        intf.Stop();
        QVERIFY(intf.WaitTxWritten(0));
        intf.Start();
        SendCommand(intf, true, 4);
        QVERIFY(intf.WaitTxWritten(EndsMs));
        QCOMPARE(reinterpret_cast<const quint16 *>(driver.Writes().last().constData())[2], quint16(0x1904));
        intf.Stop();
    }

    // Received transfers come back as packets in order; a partial packet at the end of a transfer
    // is dropped with one error line instead of passing on with stale bytes; an empty transfer
    // yields nothing.
    void receivedTransfersCutIntoPackets()
    {
        ScriptedDriver driver;
        PacketIntf intf(&driver);
        QStringList logged;
        QMutex logMutex;
        connect(&intf, &PacketIntf::Log, this, [&](const QString &text, quint32 level, bool) {
            QMutexLocker lock(&logMutex);
            QCOMPARE(level, 2u);
            logged.append(text);
        }, Qt::DirectConnection);
        intf.Start();

        driver.Feed(UpstreamPacket(1) + UpstreamPacket(2));
        driver.Feed(QByteArray());
        driver.Feed(UpstreamPacket(3) + QByteArray(6, '\x55'));
        driver.Feed(UpstreamPacket(4));
        QList<quint16> markers;
        for (int i = 0; i < 4; ++i) {
            PacketBuf *packet = intf.GetRxPacket();
            QVERIFY(packet->IsReady());
            QVERIFY(!packet->IsFlush());
            markers.append(packet->Data()[2]);
            intf.ReleaseRxPacket();
        }
        QCOMPARE(markers, (QList<quint16>{1, 2, 3, 4}));
        {
            QMutexLocker lock(&logMutex);
            QCOMPARE(logged.size(), 1);
            QVERIFY(logged.at(0).contains("1032"));
        }
        intf.Stop();
    }

    // Many senders at once, the sender's own thread packing when the encoder is idle and the ring
    // taking the packets when it is not: the wire carries every packet once, in the order the
    // senders sent them (each stamps the next number while it holds the transmit lock). Unflushed
    // packets gather behind flushed ones; held writes back the transfers up into the rings.
    void sendersKeepTheirOrder_data()
    {
        QTest::addColumn<int>("senders");
        QTest::addColumn<int>("each");
        QTest::addColumn<int>("flushEvery");
        QTest::addColumn<bool>("holdWrites");
        QTest::newRow("one sender, all flushed") << 1 << 400 << 1 << false;
        QTest::newRow("eight senders, all flushed") << 8 << 200 << 1 << false;
        QTest::newRow("eight senders, every 7th flushed") << 8 << 200 << 7 << false;
        QTest::newRow("eight senders, writes held at first") << 8 << 200 << 1 << true;
        QTest::newRow("four senders, every 100th flushed, writes held") << 4 << 300 << 100 << true;
    }

    void sendersKeepTheirOrder()
    {
        QFETCH(int, senders);
        QFETCH(int, each);
        QFETCH(int, flushEvery);
        QFETCH(bool, holdWrites);
        ScriptedDriver driver;
        PacketIntf intf(&driver);
        intf.Start();
        if (holdWrites)
            driver.HoldWrites();
        int stamp = 0; // under the transmit lock
        std::atomic<int> sent{0};
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < senders; ++t) {
            threads.emplace_back(QThread::create([&] {
                for (int i = 0; i < each; ++i) {
                    PacketBuf *packet = intf.GetTxPacket();
                    const int n = stamp++;
                    CommandEncoder().MmrWrite(packet->CursorRef(), 0x21, quint16(n));
                    packet->Finalize(0, n % flushEvery == flushEvery - 1);
                    intf.SendTxPacket();
                    ++sent;
                }
            }));
            threads.back()->start();
        }
        if (holdWrites) {
            // One transfer in the bus and more sent behind it: the rings fill, then the rest waits.
            QTRY_VERIFY_WITH_TIMEOUT(driver.WritesStarted() >= 1 && sent.load() >= 6, EndsMs);
            driver.ReleaseWrites();
        }
        for (auto &thread : threads)
            QVERIFY(thread->wait(EndsMs));
        const int total = senders * each;
        // A last flushed packet takes out whatever still gathers.
        PacketBuf *packet = intf.GetTxPacket();
        CommandEncoder().MmrWrite(packet->CursorRef(), 0x21, quint16(total));
        packet->Finalize(0, true);
        intf.SendTxPacket();
        QVERIFY(intf.WaitTxWritten(EndsMs));

        const QList<quint16> markers = WrittenMarkers(driver.Writes());
        QCOMPARE(markers.size(), total + 1);
        for (int i = 0; i <= total; ++i)
            QCOMPARE(markers.at(i), quint16(i));
        intf.Stop();
    }

    // A stop that comes while a sender holds its packet waits for it; the packet goes out or is
    // dropped, the sender is not held up, and every stage ends without being terminated.
    void stopWhileASenderHoldsItsPacket_data()
    {
        QTest::addColumn<int>("sentBefore");
        QTest::newRow("idle encoder") << 0;
        QTest::newRow("after packets went out") << 10;
    }

    void stopWhileASenderHoldsItsPacket()
    {
        QFETCH(int, sentBefore);
        ScriptedDriver driver;
        PacketIntf intf(&driver);
        intf.Start();
        for (int i = 0; i < sentBefore; ++i)
            SendCommand(intf, true, quint8(i));
        QVERIFY(driver.WaitForWrites(sentBefore, EndsMs));
        const int terminatedBefore = ThreadShutdown::Terminations();

        PacketBuf *packet = intf.GetTxPacket();
        QVERIFY(packet);
        std::unique_ptr<QThread> stopper(QThread::create([&] { intf.Stop(); }));
        stopper->start();
        // The stop has closed the driver and waits for the transmit lock.
        QTRY_COMPARE_WITH_TIMEOUT(driver.Closes(), 1, EndsMs);
        CommandEncoder().MmrReadCommit(packet->CursorRef(), 0x55);
        packet->Finalize(0, true);
        intf.SendTxPacket();
        QVERIFY(stopper->wait(EndsMs));
        QVERIFY(!intf.IsStarted());
        QCOMPARE(ThreadShutdown::Terminations(), terminatedBefore);
        int written = 0;
        for (const QByteArray &write : driver.Writes())
            written += write.isEmpty() ? 0 : 1;
        QVERIFY(written == sentBefore || written == sentBefore + 1);
        QVERIFY(!intf.GetTxPacket());
    }

    // Received transfers reach the dispatcher's handling in the order they were read, whether a
    // transfer takes the short way to the handler (on the receive thread) or goes through the
    // rings to a dispatcher loop that may be busy: sample data always goes through the rings, and
    // a handler that declines sends a transfer the long way.
    void receivedPacketsKeepTheirOrder_data()
    {
        QTest::addColumn<int>("transfers");
        QTest::addColumn<int>("samplesEvery");
        QTest::addColumn<int>("declineEvery");
        QTest::addColumn<int>("busyLoop");
        QTest::newRow("replies only") << 300 << 0 << 0 << 0;
        QTest::newRow("replies and sample data") << 300 << 3 << 0 << 0;
        QTest::newRow("handler declines every 4th") << 300 << 0 << 4 << 0;
        QTest::newRow("busy dispatcher loop, mixed") << 300 << 5 << 7 << 2000;
    }

    void receivedPacketsKeepTheirOrder()
    {
        QFETCH(int, transfers);
        QFETCH(int, samplesEvery);
        QFETCH(int, declineEvery);
        QFETCH(int, busyLoop);
        ScriptedDriver driver;
        PacketIntf intf(&driver);
        QMutex seenMutex;
        QList<quint16> seen;
        std::atomic<int> direct{0};
        int calls = 0; // under the dispatch lock
        intf.SetPacketHandler([&](const quint16 *packets, int count) {
            if (declineEvery > 0 && ++calls % declineEvery == 0)
                return false;
            QMutexLocker lock(&seenMutex);
            for (int i = 0; i < count; ++i)
                seen.append(packets[i * PacketWords + 2]);
            ++direct;
            return true;
        });
        intf.Start();
        std::atomic<bool> stop{false};
        std::unique_ptr<QThread> loop(QThread::create([&] {
            while (!stop) {
                const int n = intf.GetRxPackets(32);
                if (n == 0)
                    break;
                for (int i = 0; i < n; ++i) {
                    const PacketBuf *packet = intf.RxPacket(i);
                    if (!packet->IsReady())
                        continue;
                    QMutexLocker lock(&seenMutex);
                    seen.append(packet->Data()[2]);
                }
                for (volatile int spin = 0; spin < busyLoop; spin = spin + 1) {
                }
                intf.ReleaseRxPackets();
            }
        }));
        loop->start();

        int expected = 0;
        for (int t = 0; t < transfers; ++t) {
            const int packets = 1 + t % 3;
            QList<int> samples;
            if (samplesEvery > 0 && t % samplesEvery == 0)
                samples.append(t % packets);
            driver.Feed(UpstreamTransfer(packets, quint16(expected), samples));
            expected += packets;
        }
        QTRY_COMPARE_WITH_TIMEOUT(
            [&] {
                QMutexLocker lock(&seenMutex);
                return seen.size();
            }(),
            expected, EndsMs);
        stop = true;
        intf.Stop();
        QVERIFY(loop->wait(EndsMs));
        for (int i = 0; i < expected; ++i)
            QCOMPARE(seen.at(i), quint16(i));
        if (samplesEvery == 0 && declineEvery == 0 && busyLoop == 0)
            QVERIFY(direct.load() > 0);
    }

    // Taking the handler away waits for a handling under way; transfers after it go through the
    // rings.
    void handlerRemovalWaitsForItsHandling()
    {
        ScriptedDriver driver;
        PacketIntf intf(&driver);
        QSemaphore entered;
        QSemaphore proceed;
        std::atomic<int> handled{0};
        intf.SetPacketHandler([&](const quint16 *, int) {
            entered.release();
            proceed.acquire();
            ++handled;
            return true;
        });
        intf.Start();
        driver.Feed(UpstreamPacket(1, 0));
        QVERIFY(entered.tryAcquire(1, EndsMs));
        std::atomic<bool> removed{false};
        std::unique_ptr<QThread> remover(QThread::create([&] {
            intf.SetPacketHandler(nullptr);
            removed = true;
        }));
        remover->start();
        QVERIFY(!remover->wait(QuietMs));
        QVERIFY(!removed.load());
        proceed.release();
        QVERIFY(remover->wait(EndsMs));
        QCOMPARE(handled.load(), 1);

        driver.Feed(UpstreamPacket(2, 0));
        PacketBuf *packet = intf.GetRxPacket();
        QCOMPARE(packet->Data()[2], quint16(2));
        intf.ReleaseRxPacket();
        QCOMPARE(handled.load(), 1);
        intf.Stop();
    }

    // A probe that never answers: the stop wakes every stage, none is terminated.
    void stopOnSilentDriver()
    {
        ScriptedDriver driver;
        PacketIntf intf(&driver);
        intf.Start();
        SendCommand(intf, true, 1);
        QVERIFY(driver.WaitForWrites(1, EndsMs));
        const int terminatedBefore = ThreadShutdown::Terminations();
        QElapsedTimer clock;
        clock.start();
        intf.Stop();
        QVERIFY(clock.elapsed() < ThreadShutdown::WaitMs);
        QCOMPARE(ThreadShutdown::Terminations(), terminatedBefore);
        QVERIFY(!intf.IsStarted());
        QVERIFY(!intf.GetTxPacket());
        QVERIFY(!intf.GetRxPacket());
        // A restart builds a fresh pipeline.
        QCOMPARE(intf.Start(), 0);
        SendCommand(intf, true, 2);
        QVERIFY(driver.WaitForWrites(1, EndsMs));
        intf.Stop();
        QCOMPARE(ThreadShutdown::Terminations(), terminatedBefore);
    }
};

QTEST_GUILESS_MAIN(TransportTest)
#include "tst_Transport.moc"
