/*
 * A ring of slots under one mutex: piece n lies in slot n modulo the slot count, and m_next is the
 * number Take hands out next. Parsers and taker wait on separate conditions, and Stop ends both
 * waits.
 */
#include "import/VcdChunkQueue.h"

VcdChunkQueue::VcdChunkQueue(int slots) : m_slots(size_t(qMax(1, slots)), nullptr) {}

bool VcdChunkQueue::Put(quint64 index, VcdChunk* chunk)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // With 4 slots and m_next at 3, pieces 3 to 6 may go in; 7 waits, as it shares slot 3 with
    // piece 3.
    m_putWake.wait(lock, [&] { return m_stopped || index < m_next + m_slots.size(); });
    if (m_stopped)
        return false;
    m_slots[index % m_slots.size()] = chunk;
    if (index == m_next)
        m_takeWake.notify_one();
    return true;
}

VcdChunk* VcdChunkQueue::Take()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    VcdChunk*& slot = m_slots[m_next % m_slots.size()];
    m_takeWake.wait(lock, [&] { return m_stopped || slot != nullptr; });
    if (m_stopped)
        return nullptr;
    VcdChunk* chunk = slot;
    slot = nullptr;
    ++m_next;
    // The slot is free for the piece `slots` further on.
    m_putWake.notify_all();
    return chunk;
}

void VcdChunkQueue::Stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopped = true;
    m_putWake.notify_all();
    m_takeWake.notify_all();
}
