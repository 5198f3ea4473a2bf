#include "probe/transport/PacketDispatcherWorker.h"

#include "probe/packet/PacketBuf.h"
#include "probe/packet/SampleDataQueue.h"
#include "probe/transport/PacketIntf.h"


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
    while (!m_stop) {
        PacketBuf *buf = m_packetIntf->GetRxPacket();
        if (!buf)
            break; // the transport has stopped
        if (buf->IsReady())
            Process(PacketType(buf->Data(), buf->Data() + PacketWords));
        m_packetIntf->ReleaseRxPacket();
    }
}

void PacketDispatcherWorker::Process(const PacketType &packet)
{
    m_decoder.SetPacket(&packet);
    m_decoder.CheckSequence();
    m_decoder.CheckHeaderChecksum();
    m_decoder.CheckPacketSum();
    m_decoder.SetPacket(nullptr);

    const int channel = packet.at(0) >> 13;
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
