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

    // Length 0, not the last; the bytes stay.
    void Clear()
    {
        m_length = 0;
        m_last = false;
    }
    // Copies one 1024-byte packet behind the filled bytes. Only while not full.
    void AppendPacket(const void *packet);
    bool IsFull() const { return m_length == Capacity; }
    quint8 *Data() { return m_data; }
    const quint8 *Data() const { return m_data; }
    int Length() const { return m_length; }
    void SetLength(int length) { m_length = length; }
    // The producing stage's final transfer: the consuming stage ends after it. A stage that ended
    // on its own stop flag instead could take that final transfer before its flag was set and
    // then wait for ever for another.
    void SetLast() { m_last = true; }
    bool IsLast() const { return m_last; }
    // How many ready transmit packets the encoder had packed since the transport started when it
    // handed this transfer on (this transfer's included).
    void SetPacketsUpTo(quint64 packets) { m_packetsUpTo = packets; }
    quint64 PacketsUpTo() const { return m_packetsUpTo; }

private:
    quint8 *m_data;
    quint8 *m_end;
    int m_length = 0;
    bool m_last = false;
    quint64 m_packetsUpTo = 0;
};
