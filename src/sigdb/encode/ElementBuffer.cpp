#include "sigdb/encode/ElementBuffer.h"

#include "sigdb/encode/MemoryAccount.h"
#include "sigdb/encode/StorageStash.h"

#include <cstdlib>
#include <cstring>
#include <new>

ElementBuffer::~ElementBuffer()
{
    StorageStash::GiveHere(m_start, m_capacity);
    if (m_account)
        m_account->Add(-m_capacity);
}

void ElementBuffer::SetEnd()
{
    // Storage of a size class may end inside an element: the buffer ends after its last whole one.
    const qint64 whole = m_elementSize > 0 ? m_capacity - m_capacity % m_elementSize : m_capacity;
    m_end = m_start + whole;
    m_last = m_end - m_elementSize;
}

void ElementBuffer::SetAccount(MemoryAccount* account)
{
    MemoryAccount::Move(&m_account, account, m_capacity);
}

void ElementBuffer::Trim(int keepCount)
{
    if (m_start && m_capacity > qint64(m_elementSize) * qMax(keepCount, 1))
        Allocate();
    else
        Reset();
}

void ElementBuffer::Shrink(int keepCount)
{
    const qint64 keep = qint64(m_elementSize) * qMax(qMax(m_initialCount, 1), keepCount + 1);
    if (!m_start || m_capacity <= keep || m_cursor - m_start >= keep)
        return;
    Reallocate(keep);
}

void ElementBuffer::Adopt(quint8* storage, qint64 capacity, quint8** previous,
                          qint64* previousCapacity)
{
    const qptrdiff cursorOffset = m_start ? m_cursor - m_start : 0;
    if (cursorOffset > 0)
        std::memcpy(storage, m_start, size_t(cursorOffset));
    *previous = m_start;
    *previousCapacity = m_capacity;
    if (m_account)
        m_account->Add(capacity - m_capacity);
    m_start = storage;
    m_capacity = capacity;
    m_cursor = m_start + cursorOffset;
    SetEnd();
}

quint8* ElementBuffer::Release(qint64* capacity)
{
    quint8* storage = m_start;
    *capacity = m_capacity;
    if (m_account)
        m_account->Add(-m_capacity);
    m_start = m_cursor = m_last = m_end = nullptr;
    m_capacity = 0;
    return storage;
}

bool ElementBuffer::Reallocate(qint64 capacity)
{
    const qptrdiff cursorOffset = m_cursor - m_start;
    quint8* storage = nullptr;
    if (capacity > StorageStash::kLargestClass && m_capacity > StorageStash::kLargestClass) {
        // Large storage grows in place where the heap can.
        storage = static_cast<quint8*>(std::realloc(m_start, size_t(capacity)));
        if (!storage)
            return false;
    } else {
        // Small storage comes from the thread's stash in size classes, and the old goes back to
        // it: no heap growth and trimming for every step of thousands of small buffers.
        capacity = StorageStash::ClassBytes(capacity);
        if (capacity == m_capacity)
            return true;
        try {
            storage = StorageStash::TakeHere(capacity, &capacity);
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (m_start)
            std::memcpy(storage, m_start, size_t(qMin(capacity, m_capacity)));
        StorageStash::GiveHere(m_start, m_capacity);
    }
    m_start = storage;
    if (m_account)
        m_account->Add(capacity - m_capacity);
    m_capacity = capacity;
    m_cursor = m_start + cursorOffset;
    SetEnd();
    return true;
}

void ElementBuffer::Allocate()
{
    StorageStash::GiveHere(m_start, m_capacity);
    if (m_account)
        m_account->Add(-m_capacity);
    m_start = m_cursor = m_last = m_end = nullptr;
    m_capacity = 0;
    qint64 capacity = 0;
    m_start = StorageStash::TakeHere(qint64(m_elementSize) * qMax(m_initialCount, 1), &capacity);
    m_capacity = capacity;
    if (m_account)
        m_account->Add(m_capacity);
    m_cursor = m_start;
    SetEnd();
}

void ElementBuffer::Grow()
{
    GrowFor(1);
}

void ElementBuffer::GrowFor(qint64 bytes)
{
    if (!m_start) {
        Allocate();
        return;
    }
    const qint64 step = qint64(m_elementSize) * qMax(m_growCount, 1);
    // Whole grow steps, at least a part (half unless set) of the present capacity once it is
    // large: a list that takes a whole buffer of changes reaches its size in a few reallocations
    // instead of hundreds.
    const qint64 steps = qMax<qint64>(qMax<qint64>(1, (bytes + step - 1) / step),
                                      m_capacity / (qint64(m_growDivisor) * step));
    if (!Reallocate(m_capacity + steps * step))
        throw std::bad_alloc();
}
