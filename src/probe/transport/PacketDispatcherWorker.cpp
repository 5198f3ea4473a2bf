#include "probe/transport/PacketDispatcherWorker.h"

#include "probe/packet/PacketBuf.h"
#include "probe/packet/PacketType.h"
#include "probe/packet/SampleDataQueue.h"
#include "probe/transport/PacketIntf.h"

#include <algorithm>

PacketDispatcherWorker::PacketDispatcherWorker(PacketIntf *packetIntf, QObject *parent)
    : QObject(parent), m_packetIntf(packetIntf)
{
    RegisterPacketType();
    connect(&m_decoder, &PacketDecoder::Log, this,
            static_cast<void (PacketDispatcherWorker::*)(QString, uint)>(&PacketDispatcherWorker::Log),
            Qt::DirectConnection);
}

void PacketDispatcherWorker::ShutDown()
{
    m_stop = true;
}

void PacketDispatcherWorker::DoWork()
{
    m_looping = true;
    while (!m_stop) {
        const int n = m_packetIntf->GetRxPackets(Batch);
        if (n == 0)
            break; // the transport has stopped
        for (int i = 0; i < n; ++i) {
            const PacketBuf *buf = m_packetIntf->RxPacket(i);
            if (buf->IsReady())
                Receive(buf->Data());
        }
        PushSamples();
        m_packetIntf->ReleaseRxPackets();
    }
    m_looping = false;
}

bool PacketDispatcherWorker::ReceiveDirect(const quint16 *packets, int count)
{
    if (m_stop || !m_looping)
        return false;
    for (int i = 0; i < count; ++i)
        Receive(packets + size_t(i) * PacketWords);
    PushSamples();
    return true;
}

void PacketDispatcherWorker::Receive(const quint16 *words)
{
    // Sample data goes straight into a packet of the queue: one copy, no allocation.
    SampleDataQueue *queue = m_sampleQueue.load();
    if (PacketChannel(words[0]) == SampleDataChannel && queue) {
        if (queue != m_pendingQueue)
            PushSamples();
        m_pendingQueue = queue;
        PacketType *packet = queue->NewPacket();
        std::copy(words, words + PacketWords, packet->data());
        Check(*packet);
        m_pending[m_pendingCount++] = packet;
        if (m_pendingCount == Batch)
            PushSamples();
        return;
    }
    PushSamples();
    Process(PacketType(words, words + PacketWords));
}

void PacketDispatcherWorker::PushSamples()
{
    if (m_pendingCount == 0)
        return;
    // The receiver is looked at again: one taken away meanwhile (its owner may delete it once the
    // packets no longer reach it) gets nothing more, its packets of the batch are dropped.
    if (m_sampleQueue.load() == m_pendingQueue) {
        m_pendingQueue->Push(m_pending, m_pendingCount);
    } else {
        for (int i = 0; i < m_pendingCount; ++i)
            delete m_pending[i];
    }
    m_pendingCount = 0;
}

void PacketDispatcherWorker::Check(const PacketType &packet)
{
    m_decoder.SetPacket(&packet);
    m_decoder.CheckSequence();
    m_decoder.CheckHeaderChecksum();
    m_decoder.CheckPacketSum();
    m_decoder.SetPacket(nullptr);
}

void PacketDispatcherWorker::Process(const PacketType &packet)
{
    Check(packet);
    const int channel = PacketChannel(packet.at(0));
    switch (channel) {
    case 0:
        emit Packet_MMR(packet);
        break;
    case 1:
        emit Packet_GPIO(packet);
        break;
    case 2:
        emit Packet_SPI(packet);
        break;
    case 6:
        emit Packet_USBDebug(packet);
        break;
    case 7:
        // A connection without a sample queue drops its sample data. The queue's copy shares
        // the words (read-only from here on), so no bytes are copied again.
        if (SampleDataQueue *queue = m_sampleQueue.load())
            queue->Push(new PacketType(packet));
        break;
    default:
        emit Log(QString("Receive invalid channel number %1").arg(channel)
                     + QString(", corresponding sequence number is %2").arg(packet.at(1) & 0x7FF),
                 2, false);
        break;
    }
}
