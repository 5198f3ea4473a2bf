#pragma once

#include <QtGlobal>

// A growable array of fixed-size elements. Storage grows linearly by reallocation and is reused
// by rewinding the cursor; the buffer always keeps room for one element after the last one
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
    qint64 GetCapacity() const { return m_capacity; }
    char* GetCursor() const { return m_cursor; }
    char* Start() const { return m_start; }

    // Frees any storage and allocates element size x initial count bytes.
    void Allocate();
    // Adds grow count elements; pointers into the storage move with it.
    void Grow();

    // Hands out the element at the cursor through slot and advances the cursor; grows first when
    // the new cursor reaches the end (slot then holds the moved address).
    char* AppendSlot(char** slot)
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

    char* Reset()
    {
        m_cursor = m_start;
        return m_start;
    }
    int Count() const { return m_elementSize ? int((m_cursor - m_start) / m_elementSize) : 0; }
    char* At(int i) const { return m_start + qptrdiff(i) * m_elementSize; }
    // Moves the cursor to element i (owners that step a reading position use it to rewind).
    void SetCursorAt(int i) { m_cursor = At(i); }

private:
    int m_valueSize = 0;
    int m_elementSize = 0;
    int m_initialCount = 0;
    int m_growCount = 0;
    qint64 m_capacity = 0;
    char* m_start = nullptr;
    char* m_cursor = nullptr;
    char* m_last = nullptr;
    char* m_end = nullptr;
};
