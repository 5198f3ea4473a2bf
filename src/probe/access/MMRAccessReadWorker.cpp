/*
 * Records the awaited register's value and wakes the thread waiting in MMRAccess::Read.
 */
#include "probe/access/MMRAccessReadWorker.h"

MMRAccessReadWorker::MMRAccessReadWorker(QObject *parent) : QObject(parent)
{
    RegisterMessageType();
}

void MMRAccessReadWorker::Expect(quint8 address)
{
    m_replyReceived = false;
    m_expected = address;
}

void MMRAccessReadWorker::Message(MessageType message)
{
    if ((m_decoder.Type(message) & 0xFF) != MessageDecoder::MsgMmrRead)
        return;
    quint8 address = 0;
    quint16 value = 0;
    if (!m_decoder.MmrRead(message, &address, &value) || address != m_expected.load())
        return;
    m_address = address;
    m_value = value;
    // Stored last with release order, so a reader that sees the flag also sees address and value.
    m_replyReceived.store(true, std::memory_order_release);
    m_wait.Notify();
}
