#pragma once

#include "probe/packet/PacketType.h"

#include <QList>
#include <QMutex>
#include <QSemaphore>

// The bounded queue of sample-data packets between the packet dispatcher (one producer) and the
// data download (one consumer). It owns the packets in it; Push blocks while 16 are queued, so a
// slow download holds back the probe link instead of filling memory.
class SampleDataQueue
{
public:
    static constexpr int Capacity = 16;

    SampleDataQueue();
    ~SampleDataQueue();
    SampleDataQueue(const SampleDataQueue &) = delete;
    SampleDataQueue &operator=(const SampleDataQueue &) = delete;

    // Takes ownership of the packet.
    void Push(PacketType *packet);
    // Waits for a packet and returns the oldest, leaving it queued.
    PacketType *Front();
    // Removes and deletes the oldest packet.
    void Pop();

private:
    QList<PacketType *> m_packets;
    QSemaphore m_free;
    QSemaphore m_filled;
    QMutex m_mutex;
};
