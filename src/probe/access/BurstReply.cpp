/*
 * Passes a burst's outcome from the reply thread to the sender. The payload is stored before the
 * flag is released, so a sender that sees the flag also sees the bytes.
 */
#include "probe/access/BurstReply.h"

QByteArray BurstReply::Payload() const
{
    QMutexLocker lock(&m_mutex);
    return m_payload;
}

void BurstReply::Clear()
{
    // The old payload stays, so read Payload only after ReplyReceived.
    m_replyReceived = false;
    m_accessFailed = false;
}

void BurstReply::Replied(const quint8 *bytes, int count)
{
    {
        QMutexLocker lock(&m_mutex);
        m_payload = QByteArray(reinterpret_cast<const char *>(bytes), count);
    }
    m_replyReceived.store(true, std::memory_order_release);
    m_wait.Notify();
}

void BurstReply::Failed()
{
    m_accessFailed.store(true, std::memory_order_release);
    m_wait.Notify();
}
