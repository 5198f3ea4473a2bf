#include "maintenance/flash/SPIMasterWorker.h"

SPIMasterWorker::SPIMasterWorker(QObject *parent) : QObject(parent)
{
    RegisterMessageType();
}

QByteArray SPIMasterWorker::ReadPayload() const
{
    QMutexLocker lock(&m_payloadMutex);
    return m_payload;
}

void SPIMasterWorker::ClearReplyReceived()
{
    m_replyReceived = false;
    m_accessFailed = false;
}

void SPIMasterWorker::Message(MessageType message)
{
    const quint16 type = m_decoder.Type(message) & 0xFF;
    if (type != MessageDecoder::MsgSpiBurst && type != MessageDecoder::MsgSpiCompletion)
        return;
    // The reply of a burst that was given up.
    for (int owed = m_owed.load(); owed > 0;) {
        if (m_owed.compare_exchange_weak(owed, owed - 1))
            return;
    }
    if (type == MessageDecoder::MsgSpiBurst) {
        bool bit0 = false;
        quint8 bytes[PayloadCapacity];
        int count = 0;
        if (!m_decoder.SpiBurst(message, &bit0, bytes, PayloadCapacity, &count))
            return;
        QMutexLocker lock(&m_payloadMutex);
        m_payload = QByteArray(reinterpret_cast<const char *>(bytes), count);
    } else {
        bool bit0 = false;
        if (!m_decoder.SpiCompletion(message, &bit0))
            return;
        QMutexLocker lock(&m_payloadMutex);
        m_payload.clear();
    }
    m_replyReceived.store(true, std::memory_order_release);
}
