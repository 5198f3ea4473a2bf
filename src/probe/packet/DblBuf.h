#pragma once

#include "probe/packet/BufBase.h"
#include "probe/packet/SlotSemaphore.h"

#include <QtGlobal>

#include <vector>

// A ring of slots (four unless the owner asks for more) between one producing and one consuming
// side. The producer takes a cleared slot (GetWriteSlot), fills it in place and commits it; the
// consumer reads the slot in place (GetReadSlot) and releases it. The batch forms take as many
// slots as are there (up to a maximum, at least one) and hand them over together, so that a
// stream of packets wakes the other side once per batch instead of once per packet. The two
// semaphores are the only synchronisation: each index belongs to one side. Several producers (or
// consumers) serialise themselves.
template <class Slot>
class DblBuf : public BufBase
{
public:
    static constexpr int Slots = 4;

    explicit DblBuf(int slotCount = Slots) : m_count(qMax(1, slotCount))
    {
        for (int i = 0; i < m_count; ++i)
            m_slots.push_back(new Slot);
        m_free.Release(m_count);
    }

    virtual ~DblBuf()
    {
        for (Slot *slot : m_slots)
            delete slot;
    }

    DblBuf(const DblBuf &) = delete;
    DblBuf &operator=(const DblBuf &) = delete;

    Slot *GetWriteSlot()
    {
        GetWriteSlots(1);
        return WriteSlot(0);
    }

    // GetWriteSlot waiting at most timeoutMs for the slot; null when none came free in that time.
    Slot *TryGetWriteSlot(int timeoutMs)
    {
        if (!m_free.TryAcquireFor(timeoutMs))
            return nullptr;
        WriteSlot(0)->Clear();
        return WriteSlot(0);
    }

    void CommitWrite() { CommitWrites(1); }
    // Passes over the slot taken by GetWriteSlot, whose contents went on another way: both sides
    // move on by one slot, as if it had been committed and read. Only while the ring holds nothing
    // else and the consumer, waiting for the next slot, does not touch its side; the next commit
    // publishes the moved read side to it.
    void SkipWrite()
    {
        m_writeIndex = (m_writeIndex + 1) % m_count;
        m_readIndex = (m_readIndex + 1) % m_count;
        m_free.Release(1);
    }
    // Gives the one slot taken by GetWriteSlot back uncommitted: the consumer never sees it.
    void AbandonWrite() { m_free.Release(1); }

    Slot *GetReadSlot()
    {
        m_filled.Acquire();
        return ReadSlot(0);
    }

    void ReleaseRead() { ReleaseReads(1); }

    // Waits for a free slot and takes the free slots that are there, at most max; each is cleared.
    // They are WriteSlot(0) .. WriteSlot(n - 1), in ring order; returns n.
    int GetWriteSlots(int max)
    {
        const int n = m_free.AcquireUpTo(qBound(1, max, m_count));
        for (int i = 0; i < n; ++i)
            WriteSlot(i)->Clear();
        return n;
    }
    Slot *WriteSlot(int i) const { return m_slots[(m_writeIndex + i) % m_count]; }
    // Hands the first n slots taken over to the consumer, in order.
    void CommitWrites(int n)
    {
        m_writeIndex = (m_writeIndex + n) % m_count;
        m_filled.Release(n);
    }

    // Waits for a filled slot and takes the filled slots that are there, at most max: ReadSlot(0)
    // .. ReadSlot(n - 1), oldest first; returns n.
    int GetReadSlots(int max) { return m_filled.AcquireUpTo(qBound(1, max, m_count)); }
    Slot *ReadSlot(int i) const { return m_slots[(m_readIndex + i) % m_count]; }
    // Gives the first n slots taken back to the producer.
    void ReleaseReads(int n)
    {
        m_readIndex = (m_readIndex + n) % m_count;
        m_free.Release(n);
    }

    int SlotCount() const { return m_count; }

private:
    const int m_count;
    std::vector<Slot *> m_slots;
    int m_writeIndex = 0;
    int m_readIndex = 0;
    SlotSemaphore m_free;
    SlotSemaphore m_filled;
};
