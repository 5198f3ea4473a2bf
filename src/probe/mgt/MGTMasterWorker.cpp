/*
 * Turns each MGT Burst message into a status code and payload for the thread waiting in MGTMaster,
 * and ignores other message types.
 */
#include "probe/mgt/MGTMasterWorker.h"

MGTMasterWorker::MGTMasterWorker(QObject *parent) : QObject(parent)
{
    RegisterMessageType();
}

quint32 MGTMasterWorker::StatusCode(bool bit2, bool bit1, bool bit0)
{
    // The highest set bit decides: with bits 2 and 0 both set, the result is WriteCollision.
    if (bit2)
        return WriteCollision;
    if (bit1)
        return WriteError;
    if (bit0)
        return ReadError;
    return 0;
}

void MGTMasterWorker::Message(MessageType message)
{
    if ((m_decoder.Type(message) & 0xFF) != MessageDecoder::MsgMgtBurst)
        return;
    bool bit2 = false;
    bool bit1 = false;
    bool bit0 = false;
    int count = 0;
    if (!m_decoder.MgtBurst(message, &bit2, &bit1, &bit0, m_payload, PayloadCapacity, &count))
        return;
    // Length and payload must be in place before the error is stored, because a nonzero error
    // alone already ends WaitForReply.
    m_readLength = quint16(count);
    m_error.store(StatusCode(bit2, bit1, bit0), std::memory_order_release);
    m_replyReceived.store(true, std::memory_order_release);
    m_wait.Notify();
}

void MGTMasterWorker::ClearReplyReceived()
{
    m_replyReceived.store(false, std::memory_order_release);
    m_error.store(0, std::memory_order_release);
}
