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
#include <QtTest>

#include <cstring>

namespace {

constexpr int QuietMs = 50;
constexpr int EndsMs = Waits::ReplyMs;

class ScriptedDriver : public Driver
{
public:
    void PrepareDisconnect() override {}

    int Write(const quint8 *data, int length) override
    {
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
};

QByteArray UpstreamPacket(quint16 marker)
{
    QByteArray bytes(PacketBytes, 0);
    auto *words = reinterpret_cast<quint16 *>(bytes.data());
    words[0] = quint16(0xE000 | 0x1F);
    words[2] = marker;
    return bytes;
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
