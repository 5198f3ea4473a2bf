#pragma once

#include "probe/access/ReplyWait.h"

#include <QByteArray>
#include <QMutex>

#include <atomic>

// The outcome of the last burst of a bus master (I2C, SPI), written by its reply worker's thread
// and read by the thread that sent the burst: whether a reply or a failure came, and the data
// bytes the reply carried. The sender sleeps in WaitForOutcome until one of them is recorded.
class BurstReply
{
public:
    bool ReplyReceived() const { return m_replyReceived.load(std::memory_order_acquire); }
    bool AccessFailed() const { return m_accessFailed.load(std::memory_order_acquire); }
    QByteArray Payload() const;
    // Until a reply or a failure is recorded, or more than timeoutMs have passed since start; true
    // when it was seen in time.
    bool WaitForOutcome(ReplyWait::Clock::time_point start, int timeoutMs)
    {
        return m_wait.Wait([this] { return ReplyReceived() || AccessFailed(); }, start, timeoutMs);
    }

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
    ReplyWait m_wait;
};
