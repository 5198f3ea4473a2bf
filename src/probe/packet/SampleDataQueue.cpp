#include "probe/packet/SampleDataQueue.h"

#include "probe/packet/SemaphoreWait.h"

SampleDataQueue::SampleDataQueue() : m_free(Capacity)
{
}

SampleDataQueue::~SampleDataQueue()
{
    qDeleteAll(m_packets);
}

void SampleDataQueue::Push(PacketType *packet)
{
    SemaphoreWait::Acquire(m_free);
    {
        QMutexLocker lock(&m_mutex);
        m_packets.append(packet);
    }
    m_filled.release();
}

PacketType *SampleDataQueue::Front()
{
    // The permit is given back at once: Pop takes it for good.
    SemaphoreWait::Acquire(m_filled);
    m_filled.release();
    QMutexLocker lock(&m_mutex);
    return m_packets.first();
}

void SampleDataQueue::Pop()
{
    m_filled.acquire();
    PacketType *packet = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        packet = m_packets.takeFirst();
    }
    delete packet;
    m_free.release();
}
