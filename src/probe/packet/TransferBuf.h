#pragma once

#include <QtGlobal>

// One USB transfer of up to 64 packets, a slot of a transfer ring.
class TransferBuf
{
public:
    static constexpr int Capacity = 65536;

    TransferBuf();
    ~TransferBuf();
    TransferBuf(const TransferBuf &) = delete;
    TransferBuf &operator=(const TransferBuf &) = delete;

    // Length 0; the bytes stay.
    void Clear() { m_length = 0; }
    // Copies one 1024-byte packet behind the filled bytes. Only while not full.
    void AppendPacket(const void *packet);
    bool IsFull() const { return m_length == Capacity; }
    quint8 *Data() { return m_data; }
    const quint8 *Data() const { return m_data; }
    int Length() const { return m_length; }
    void SetLength(int length) { m_length = length; }

private:
    quint8 *m_data;
    quint8 *m_end;
    int m_length = 0;
};
