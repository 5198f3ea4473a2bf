#pragma once

#include <QtGlobal>

// A growable byte buffer written at a cursor. Room is made before each write (EnsureRoom) and the
// cursor is moved after it (Advance); a headroom is kept free at the end.
class EncodedSignalMemory
{
public:
    EncodedSignalMemory() = default;
    virtual ~EncodedSignalMemory();
    EncodedSignalMemory(const EncodedSignalMemory &) = delete;
    EncodedSignalMemory &operator=(const EncodedSignalMemory &) = delete;

    virtual void Advance(qint64 n);
    virtual void Rewind();

    // Releases any storage and allocates the initial size; the cursor is at the start.
    void Allocate();
    // Makes sure that n bytes can be written at the cursor without touching the headroom.
    void EnsureRoom(qint64 n);
    // Adds one grow step of capacity, keeping the content and the cursor's offset.
    void Grow();
    void Release();

    quint8 *Data() const { return m_start; }
    quint8 *Cursor() const { return m_cursor; }
    qint64 UsedBytes() const { return m_cursor - m_start; }
    qint64 GetCapacity() const { return m_capacity; }

    quint32 GetHeadroom() const { return m_headroom; }
    void SetHeadroom(quint32 bytes) { m_headroom = bytes; }
    quint32 GetInitialSize() const { return m_initialSize; }
    void SetInitialSize(quint32 bytes) { m_initialSize = bytes; }
    quint32 GetGrowSize() const { return m_growSize; }
    void SetGrowSize(quint32 bytes) { m_growSize = bytes; }

protected:
    // Sizes a buffer for values of a signal with planes of planeSize bytes.
    void SizeForPlane(int planeSize);

private:
    void Reallocate(qint64 capacity);

    quint32 m_headroom = 0;
    quint32 m_initialSize = 0;
    quint32 m_growSize = 0;
    qint64 m_capacity = 0;
    quint8 *m_start = nullptr;
    quint8 *m_cursor = nullptr;
    quint8 *m_limit = nullptr;
    quint8 *m_end = nullptr;
};
