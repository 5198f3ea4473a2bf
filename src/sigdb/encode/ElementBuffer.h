#pragma once

#include <QtGlobal>

class MemoryAccount;

// Asks the processor for the cache lines of bytes bytes at p (a hint only).
inline void PrefetchLines(const void* p, int bytes)
{
    const auto* c = static_cast<const char*>(p);
    for (int at = 0; at < bytes; at += 64)
        __builtin_prefetch(c + at);
}

// A growable array of fixed-size elements. Storage grows by whole grow steps (by half its size
// once it is large) through reallocation and is reused by rewinding the cursor; the buffer always keeps room for one element after the last one
// appended, which owners use as an end marker.
class ElementBuffer
{
public:
    ElementBuffer() = default;
    ~ElementBuffer();
    ElementBuffer(const ElementBuffer&) = delete;
    ElementBuffer& operator=(const ElementBuffer&) = delete;

    int GetValueSize() const { return m_valueSize; }
    void SetValueSize(int size) { m_valueSize = size; }
    int GetElementSize() const { return m_elementSize; }
    void SetElementSize(int size) { m_elementSize = size; }
    int GetInitialCount() const { return m_initialCount; }
    void SetInitialCount(int count) { m_initialCount = count; }
    int GetGrowCount() const { return m_growCount; }
    void SetGrowCount(int count) { m_growCount = count; }
    // A large buffer grows by at least 1/divisor of its capacity at a time (2 unless set).
    void SetGrowDivisor(int divisor) { m_growDivisor = qMax(1, divisor); }
    qint64 GetCapacity() const { return m_capacity; }
    quint8* GetCursor() const { return m_cursor; }
    quint8* Start() const { return m_start; }
    // One past the storage.
    quint8* End() const { return m_end; }

    // Frees any storage and allocates element size x initial count bytes.
    void Allocate();
    // Adds at least grow count elements; pointers into the storage move with it.
    void Grow();
    // Goes back to the initial allocation when the storage has grown beyond keepCount elements;
    // the cursor is then at the start. For an emptied buffer only.
    void Trim(int keepCount);
    // Gives back the storage beyond keepCount elements (and the end-marker slot), keeping the
    // elements before the cursor and its offset.
    void Shrink(int keepCount);
    // Moves the elements before the cursor into storage (from std::malloc, capacity bytes, large
    // enough for them) and takes it over; hands the storage it had to the caller through
    // *previous and *previousCapacity (null and 0 when it had none).
    void Adopt(quint8* storage, qint64 capacity, quint8** previous, qint64* previousCapacity);
    // Hands the storage to the caller (its size through *capacity) and keeps none; the next
    // EnsureRoom allocates afresh.
    quint8* Release(qint64* capacity);
    // Reports the storage to the account from now on (null: to none).
    void SetAccount(MemoryAccount* account);

    // Hands out the element at the cursor through slot and advances the cursor; grows first when
    // the new cursor reaches the end (slot then holds the moved address).
    quint8* AppendSlot(quint8** slot)
    {
        *slot = m_cursor;
        m_cursor += m_elementSize;
        if (m_cursor >= m_end) {
            const qptrdiff offset = *slot - m_start;
            Grow();
            *slot = m_start + offset;
        }
        return m_cursor;
    }

    quint8* Reset()
    {
        m_cursor = m_start;
        return m_start;
    }
    int Count() const { return m_elementSize ? int((m_cursor - m_start) / m_elementSize) : 0; }
    quint8* At(int i) const { return m_start + qptrdiff(i) * m_elementSize; }
    // Makes room for count more elements behind the cursor and the end-marker slot after them,
    // growing in whole grow steps; pointers into the storage move with it.
    void EnsureRoom(int count)
    {
        qint64 needed;
        while ((needed = qint64(count + 1) * m_elementSize - (m_end - m_cursor)) > 0 || !m_start)
            GrowFor(needed);
    }
    // Moves the cursor forward over count elements filled in place (after EnsureRoom).
    void Skip(int count) { m_cursor += qptrdiff(count) * m_elementSize; }

private:
    void GrowFor(qint64 bytes);
    // Moves the storage to one of the given size, keeping the content and the cursor's offset;
    // false (nothing changed) when there is no memory for it.
    bool Reallocate(qint64 capacity);
    // Sets the end of the storage from its start and capacity.
    void SetEnd();

    int m_valueSize = 0;
    int m_elementSize = 0;
    int m_initialCount = 0;
    int m_growCount = 0;
    int m_growDivisor = 2;
    qint64 m_capacity = 0;
    quint8* m_start = nullptr;
    quint8* m_cursor = nullptr;
    quint8* m_last = nullptr;
    quint8* m_end = nullptr;
    MemoryAccount* m_account = nullptr;
};
