/*
 * Passes packets through a ring of slots with two semaphores, one counting free places and one
 * filled ones. A push takes free permits, fills slots and gives filled permits; Front and Pop do
 * the reverse. Popped packets return to NewPacket through a second ring, which needs no lock
 * because one thread moves its head and another its tail.
 */
#include "probe/packet/SampleDataQueue.h"

#include <QtGlobal>

// The spare ring has one place more than the queue, because equal head and tail mean empty:
// keeping 16 packets takes 17 places.
SampleDataQueue::SampleDataQueue(int capacity)
    : m_slots(size_t(qMax(1, capacity)), nullptr), m_free(qMax(1, capacity)), m_spare(m_slots.size() + 1, nullptr)
{
}

SampleDataQueue::~SampleDataQueue()
{
    for (PacketType *packet : m_slots)
        delete packet;
    for (size_t i = m_spareTail.load(); i != m_spareHead.load(); i = (i + 1) % m_spare.size())
        delete m_spare[i];
}

void SampleDataQueue::Push(PacketType *packet)
{
    Push(&packet, 1);
}

void SampleDataQueue::Push(PacketType *const *packets, int count)
{
    const std::lock_guard<std::mutex> lock(m_pushMutex);
    int i = 0;
    while (i < count) {
        // The free places there are now; the consumer sees this run before the pusher waits again.
        const int n = m_free.AcquireUpTo(count - i);
        for (int k = 0; k < n; ++k, ++i) {
            m_slots[m_write] = packets[i];
            m_write = (m_write + 1) % m_slots.size();
        }
        // Counted before the permits go out, so a packet is never counted as popped before it is
        // counted as pushed.
        m_pushed.fetch_add(quint64(n), std::memory_order_release);
        m_filled.Release(n);
    }
}

PacketType *SampleDataQueue::Front()
{
    // The permit stays taken until Pop.
    if (!m_frontTaken) {
        m_filled.Acquire();
        m_frontTaken = true;
    }
    return m_slots[m_read];
}

void SampleDataQueue::Pop()
{
    // Without a Front before it, Pop waits for a packet itself; otherwise it uses up the permit
    // that Front took.
    if (!m_frontTaken)
        m_filled.Acquire();
    m_frontTaken = false;
    PacketType *packet = m_slots[m_read];
    m_slots[m_read] = nullptr;
    m_read = (m_read + 1) % m_slots.size();
    const size_t head = m_spareHead.load(std::memory_order_relaxed);
    const size_t next = (head + 1) % m_spare.size();
    if (next == m_spareTail.load(std::memory_order_acquire)) {
        delete packet;
    } else {
        m_spare[head] = packet;
        // Published after the place is written: the release store pairs with the acquire load in
        // NewPacket, which then sees the pointer.
        m_spareHead.store(next, std::memory_order_release);
    }
    m_popped.fetch_add(1, std::memory_order_release);
    // Comes after the slot is cleared, since a pusher may fill that slot from here on.
    m_free.Release();
}

PacketType *SampleDataQueue::NewPacket()
{
    const size_t tail = m_spareTail.load(std::memory_order_relaxed);
    if (tail == m_spareHead.load(std::memory_order_acquire))
        return new PacketType(PacketWords, 0);
    PacketType *packet = m_spare[tail];
    m_spareTail.store((tail + 1) % m_spare.size(), std::memory_order_release);
    // The stop packet is empty. (Writing through data() gives a packet whose words are still
    // shared elsewhere words of its own.)
    packet->resize(PacketWords);
    return packet;
}
