#pragma once

#include <QByteArray>
#include <QMutex>

#include <atomic>

// The outcome of the last burst of a bus master (I2C, SPI), written by its reply worker's thread
// and polled by the thread that sent the burst: whether a reply or a failure came, and the data
// bytes the reply carried.
class BurstReply
{
public:
    bool ReplyReceived() const { return m_replyReceived.load(std::memory_order_acquire); }
    bool AccessFailed() const { return m_accessFailed.load(std::memory_order_acquire); }
    QByteArray Payload() const;

    // Before a burst is sent.
    void Clear();
    // A reply with these data bytes (none for a completion).
    void Replied(const quint8 *bytes, int count);
    void Failed();

private:
    mutable QMutex m_mutex;
    QByteArray m_payload;
    std::atomic<bool> m_replyReceived{false};
    std::atomic<bool> m_accessFailed{false};
};
