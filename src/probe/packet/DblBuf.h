#pragma once

#include "probe/packet/BufBase.h"
#include "probe/packet/SlotSemaphore.h"

#include <QList>

// A ring of slots (four unless the owner asks for more) between one producing and one consuming
// side. The producer takes a cleared slot (GetWriteSlot), fills it in place and commits it; the
// consumer reads the slot in place (GetReadSlot) and releases it. The two semaphores are the only
// synchronisation: each index and slot pointer belongs to one side. Several producers (or
// consumers) serialise themselves.
template <class Slot>
class DblBuf : public BufBase
{
public:
    static constexpr int Slots = 4;

    explicit DblBuf(int slotCount = Slots) : m_count(qMax(1, slotCount))
    {
        for (int i = 0; i < m_count; ++i)
            m_slots.append(new Slot);
        m_writeSlot = m_slots.at(0);
        m_readSlot = m_slots.at(0);
        m_free.Release(m_count);
    }

    virtual ~DblBuf()
    {
        while (!m_slots.isEmpty())
            delete m_slots.takeFirst();
    }

    DblBuf(const DblBuf &) = delete;
    DblBuf &operator=(const DblBuf &) = delete;

    Slot *GetWriteSlot()
    {
        m_free.Acquire();
        m_writeSlot->Clear();
        return m_writeSlot;
    }

    void CommitWrite()
    {
        m_writeIndex = (m_writeIndex + 1) % m_count;
        m_writeSlot = m_slots.at(m_writeIndex);
        m_filled.Release();
    }

    Slot *GetReadSlot()
    {
        m_filled.Acquire();
        return m_readSlot;
    }

    void ReleaseRead()
    {
        m_readIndex = (m_readIndex + 1) % m_count;
        m_readSlot = m_slots.at(m_readIndex);
        m_free.Release();
    }

    int SlotCount() const { return m_count; }

private:
    const int m_count;
    QList<Slot *> m_slots;
    Slot *m_writeSlot = nullptr;
    Slot *m_readSlot = nullptr;
    int m_writeIndex = 0;
    int m_readIndex = 0;
    SlotSemaphore m_free;
    SlotSemaphore m_filled;
};
