/*
 * Manages one heap block with a write cursor and a limit placed the headroom's size before the
 * end. A writer calls EnsureRoom, writes at the cursor, then calls Advance, which does no check of
 * its own. Growing may move the block, so pointers from Data or Cursor must be fetched again
 * afterwards.
 */
#include "sigdb/write/EncodedSignalMemory.h"

#include <cstdlib>
#include <new>

EncodedSignalMemory::~EncodedSignalMemory()
{
    Release();
}

void EncodedSignalMemory::Advance(qint64 n)
{
    m_cursor += n;
}

void EncodedSignalMemory::Rewind()
{
    m_cursor = m_start;
}

void EncodedSignalMemory::Allocate()
{
    Release();
    Reallocate(m_initialSize);
}

void EncodedSignalMemory::EnsureRoom(qint64 n)
{
    if (!m_start)
        Allocate();
    // Grow step by step until the write fits in front of the headroom.
    while (m_cursor + n > m_limit)
        Grow();
}

void EncodedSignalMemory::Grow()
{
    // A grow size of 0 would leave the loop in EnsureRoom without progress, hence the fallback
    // step.
    const quint32 step = m_growSize > 0 ? m_growSize : 1024;
    Reallocate(m_capacity + step);
}

void EncodedSignalMemory::Release()
{
    std::free(m_start);
    m_start = m_cursor = m_limit = m_end = nullptr;
    m_capacity = 0;
}

void EncodedSignalMemory::SizeForPlane(int planeSize)
{
    const quint32 plane = planeSize > 0 ? quint32(planeSize) : 1;
    // Planes of 4 bytes give an initial size and grow step of 4096 bytes and a headroom of 12.
    m_initialSize = plane * 1024;
    m_growSize = plane * 1024;
    m_headroom = plane + 8;
}

void EncodedSignalMemory::Reallocate(qint64 capacity)
{
    // Always keep room for the headroom itself.
    if (capacity < qint64(m_headroom) + 1)
        capacity = qint64(m_headroom) + 1;
    // Taken before realloc, which may move the block and invalidate the old pointers.
    const qint64 offset = m_cursor - m_start;
    auto *p = static_cast<quint8 *>(std::realloc(m_start, size_t(capacity)));
    // A failed realloc leaves the old block allocated, and the members still describe it when the
    // exception leaves.
    if (!p)
        throw std::bad_alloc();
    m_start = p;
    m_capacity = capacity;
    m_cursor = m_start + offset;
    m_end = m_start + m_capacity;
    m_limit = m_end - m_headroom;
}
