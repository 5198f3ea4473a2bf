#pragma once

#include "probe/packet/BufBase.h"
#include "probe/packet/SemaphoreWait.h"

#include <QList>
#include <QSemaphore>

// A ring of four slots between one producing and one consuming side. The producer takes a cleared
// slot (GetWriteSlot), fills it in place and commits it; the consumer reads the slot in place
// (GetReadSlot) and releases it. The two semaphores are the only synchronisation: each index and
// slot pointer belongs to one side. Several producers (or consumers) serialise themselves.
template <class Slot>
class DblBuf : public BufBase
{
public:
    static constexpr int Slots = 4;

    DblBuf()
    {
        for (int i = 0; i < Slots; ++i)
            m_slots.append(new Slot);
        m_writeSlot = m_slots.at(0);
        m_readSlot = m_slots.at(0);
        m_free.release(Slots);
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
        SemaphoreWait::Acquire(m_free);
        m_writeSlot->Clear();
        return m_writeSlot;
    }

    void CommitWrite()
    {
        m_writeIndex = (m_writeIndex + 1) % Slots;
        m_writeSlot = m_slots.at(m_writeIndex);
        m_filled.release();
    }

    Slot *GetReadSlot()
    {
        SemaphoreWait::Acquire(m_filled);
        return m_readSlot;
    }

    void ReleaseRead()
    {
        m_readIndex = (m_readIndex + 1) % Slots;
        m_readSlot = m_slots.at(m_readIndex);
        m_free.release();
    }

private:
    QList<Slot *> m_slots;
    Slot *m_writeSlot = nullptr;
    Slot *m_readSlot = nullptr;
    int m_writeIndex = 0;
    int m_readIndex = 0;
    QSemaphore m_free;
    QSemaphore m_filled;
};
