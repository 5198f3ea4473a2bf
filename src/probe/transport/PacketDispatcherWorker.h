#pragma once

#include "probe/packet/PacketDecoder.h"
#include "probe/packet/PacketType.h"

#include <QObject>

#include <atomic>

class PacketIntf;
class SampleDataQueue;

// The dispatch loop: takes each received packet, checks it and routes it by channel.
class PacketDispatcherWorker : public QObject
{
    Q_OBJECT
public:
    explicit PacketDispatcherWorker(PacketIntf *packetIntf, QObject *parent = nullptr);

    void SetSampleQueue(SampleDataQueue *queue) { m_sampleQueue = queue; }
    void RequestStop() { m_stop = true; }

    // Checks and routes one packet (the loop calls it for every ready packet).
    void Process(const PacketType &packet);
    // The transport's short way: handles count whole packets (PacketWords words each) on the
    // calling thread, in place of the loop, which is then idle. False, taking nothing, once the
    // loop has stopped or is asked to.
    bool ReceiveDirect(const quint16 *packets, int count);

public slots:
    void DoWork();
    void ShutDown();

signals:
    void Packet_MMR(PacketType packet);
    void Packet_GPIO(PacketType packet);
    void Packet_SPI(PacketType packet);
    void Packet_USBDebug(PacketType packet);
    void Log(QString text, uint level, bool showBox);
    void Log(QString text, uint level);

private:
    // Packets taken from the receive ring at once; their sample packets go to the queue together.
    static constexpr int Batch = 32;

    // One packet from the receive ring (PacketWords words).
    void Receive(const quint16 *words);
    // Hands the sample packets of the batch to their queue.
    void PushSamples();
    void Check(const PacketType &packet);

    PacketIntf *m_packetIntf;
    PacketDecoder m_decoder;
    std::atomic<SampleDataQueue *> m_sampleQueue{nullptr};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_looping{false};
    SampleDataQueue *m_pendingQueue = nullptr;
    PacketType *m_pending[Batch] = {};
    int m_pendingCount = 0;
};
