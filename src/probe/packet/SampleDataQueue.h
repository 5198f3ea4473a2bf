#pragma once

#include "probe/packet/PacketType.h"
#include "probe/packet/SlotSemaphore.h"

#include <atomic>
#include <mutex>
#include <vector>

// The bounded queue of sample-data packets between the packet dispatcher (the producer) and the
// data download (the one consumer). It owns the packets in it; Push blocks while the queue is full
// (16 packets unless its owner asks for more), so a slow download holds back the probe link
// instead of filling memory. The owner that stops the consumer pushes too: pushes serialise.
//
// Popped packets are kept (as many as the queue holds) for the producer to fill again: a packet
// allocated on one thread and freed on another, at every packet, kept the allocator's heap
// growing and shrinking.
class SampleDataQueue
{
public:
    static constexpr int Capacity = 16;
    // The data download's queue: half a megabyte of sample data, so that the link streams on at
    // full rate while the download thread waits a millisecond for a processor.
    static constexpr int DownloadCapacity = 512;

    explicit SampleDataQueue(int capacity = Capacity);
    ~SampleDataQueue();
    SampleDataQueue(const SampleDataQueue &) = delete;
    SampleDataQueue &operator=(const SampleDataQueue &) = delete;

    // Takes ownership of the packet.
    void Push(PacketType *packet);
    // Pushes count packets in order, taking ownership; the consumer is woken once for them (or
    // once per run of them that fits while the queue is full).
    void Push(PacketType *const *packets, int count);
    // Waits for a packet and returns the oldest, leaving it queued.
    PacketType *Front();
    // Removes the oldest packet; it is kept for NewPacket, or deleted.
    void Pop();
    // A packet of PacketWords words, its data not shared, to fill and push: a popped one when there
    // is one. For one producing thread (the packet dispatcher).
    PacketType *NewPacket();

    int Size() const { return int(m_slots.size()); }
    // Packets pushed since the queue was made, and how many of them wait to be popped.
    quint64 Pushed() const { return m_pushed.load(std::memory_order_acquire); }
    quint64 Waiting() const { return Pushed() - m_popped.load(std::memory_order_acquire); }

private:
    std::vector<PacketType *> m_slots;
    std::mutex m_pushMutex;
    size_t m_write = 0;       // pushers only
    size_t m_read = 0;        // the consumer only
    bool m_frontTaken = false; // the consumer holds the permit of the oldest packet
    SlotSemaphore m_free;
    SlotSemaphore m_filled;
    // Popped packets: the consumer adds at the head, NewPacket takes at the tail.
    std::vector<PacketType *> m_spare;
    std::atomic<size_t> m_spareHead{0};
    std::atomic<size_t> m_spareTail{0};
    std::atomic<quint64> m_pushed{0};
    std::atomic<quint64> m_popped{0};
};
