#include "maintenance/bench/UsbTest.h"

#include "probe/packet/PacketBuf.h"
#include "probe/packet/PacketEncoder.h"
#include "probe/transport/PacketIntf.h"

#include <QThread>

#include <algorithm>
#include <QtConcurrent/QtConcurrentRun>

UsbTest::UsbTest(PacketIntf *packetIntf, QObject *parent)
    : QObject(parent), m_packetIntf(packetIntf), m_encoder(PacketEncoder::Instance())
{
    m_timer.setInterval(ThroughputPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, &UsbTest::Timeout);
}

UsbTest::~UsbTest()
{
    StopBurst();
}

void UsbTest::SingleShot()
{
    if (PacketBuf *packet = m_packetIntf->GetTxPacket()) {
        const quint32 counter = m_counter;
        Send(packet, {quint16(counter), quint16(counter >> 16)}, true);
    }
}

void UsbTest::Send(PacketBuf *packet, std::initializer_list<quint16> testWords, bool flush)
{
    // The test words follow the header; the write position stays where it is.
    quint16 *words = packet->Data();
    std::copy(testWords.begin(), testWords.end(), words + 2);
    m_encoder.SetHeader(words, 1, TestChannel);
    packet->SetReady(flush);
    m_packetIntf->SendTxPacket();
    ++m_sent;
    ++m_counter;
}

void UsbTest::StartBurst()
{
    if (m_bursting)
        return;
    m_stop = false;
    m_sent = 0;
    m_received = 0;
    m_bursting = true;
    m_burst = QtConcurrent::run(this, &UsbTest::LoopBackBurst);
    m_timer.start();
}

void UsbTest::LoopBackBurst()
{
    m_counter = 0;
    while (!m_stop) {
        if (PacketBuf *packet = m_packetIntf->GetTxPacket(m_slotWaitMs)) {
            const quint32 counter = m_counter;
            // No flush: the transfer encoder sends once its transfer buffer is full.
            Send(packet, {0, quint16(counter), quint16(counter >> 16)}, false);
        } else {
            ++m_slotTimeouts;
        }
        if (m_pauseMs > 0)
            QThread::msleep(quint32(m_pauseMs.load()));
    }
    m_stop = false;
}

void UsbTest::StopBurst()
{
    m_timer.stop();
    if (!m_bursting)
        return;
    m_stop = true;
    // The loop's waits for the ring are bounded, so it sees the flag and ends (a loop the pool has
    // not started yet runs here, sees the flag at once and ends).
    m_burst.waitForFinished();
    m_stop = false;
    m_bursting = false;
}

void UsbTest::StartPattern()
{
}

void UsbTest::StopPattern()
{
}

void UsbTest::Timeout()
{
    const quint32 sent = m_sent.exchange(0);
    const quint32 received = m_received.exchange(0);
    emit Throughput(sent * BytesPerSecondPerPacket, received * BytesPerSecondPerPacket);
}
