/*
 * Filters incoming messages down to SPI replies and records them for the sender waiting in another
 * thread. Message first settles replies owed by abandoned bursts and only then decodes and stores,
 * so the order of arrival decides which reply belongs to which burst.
 */
#include "maintenance/flash/SPIMasterWorker.h"

SPIMasterWorker::SPIMasterWorker(QObject *parent) : QObject(parent)
{
    RegisterMessageType();
}

void SPIMasterWorker::ClearReplyReceived()
{
    m_reply.Clear();
}

void SPIMasterWorker::Message(MessageType message)
{
    const quint16 type = m_decoder.Type(message) & 0xFF;
    if (type != MessageDecoder::MsgSpiBurst && type != MessageDecoder::MsgSpiCompletion)
        return;
    // The reply of a burst that was given up.
    for (int owed = m_owed.load(); owed > 0;) {
        // A failed exchange reloads owed and the loop tests it again, so a concurrent
        // ForgetOwedReplies cannot drive the counter below zero.
        if (m_owed.compare_exchange_weak(owed, owed - 1))
            return;
    }
    if (type == MessageDecoder::MsgSpiBurst) {
        bool bit0 = false;
        quint8 bytes[PayloadCapacity];
        int count = 0;
        if (!m_decoder.SpiBurst(message, &bit0, bytes, PayloadCapacity, &count))
            return;
        m_reply.Replied(bytes, count);
    } else {
        bool bit0 = false;
        if (!m_decoder.SpiCompletion(message, &bit0))
            return;
        m_reply.Replied(nullptr, 0);
    }
}
