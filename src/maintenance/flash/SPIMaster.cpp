/*
 * Sends one SPI exchange list as a single burst packet and blocks the caller until the reply
 * worker, living in its own thread, records the outcome. Transfer clears the old outcome, sends,
 * waits and then copies the payload. A burst given up without a reply is counted as owed, so that
 * its late answer is not taken for that of a later burst.
 */
#include "maintenance/flash/SPIMaster.h"

#include "maintenance/flash/SPIMasterWorker.h"
#include "probe/packet/PacketBuf.h"
#include "probe/transport/PacketIntf.h"
#include "probe/transport/ThreadShutdown.h"

#include <vector>

SPIMaster::SPIMaster(PacketIntf *packetIntf, MessageDispatcher *dispatcher, QObject *parent)
    : QObject(parent), m_packetIntf(packetIntf), m_dispatcher(dispatcher), m_worker(new SPIMasterWorker)
{
    m_thread.setObjectName("SPIMasterWorker");
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

SPIMaster::~SPIMaster()
{
    // The thread must have stopped before the worker is deleted, or it could still be handling a
    // message in it.
    ThreadShutdown::Stop(m_thread);
    delete m_worker;
}

void SPIMaster::ForgetOwedReplies()
{
    m_worker->ForgetOwedReplies();
}

quint32 SPIMaster::Transfer(const QList<SpiElement> &elements, QList<quint8> *reply)
{
    m_words.clear();
    for (const SpiElement &element : elements)
        m_words.append(element.Encode());
    // Must precede sending: cleared afterwards, a quick reply could be lost, and left uncleared,
    // the previous one would end the wait at once.
    m_worker->ClearReplyReceived();
    if (reply)
        reply->clear();
    // Nothing has been sent yet, so no reply becomes owed.
    if (m_words.isEmpty() || m_words.size() > MaxBurstWords)
        return AccessFailed;
    // The encoder takes a pointer to consecutive words, which QList does not promise in every Qt
    // version.
    const std::vector<quint16> words(m_words.cbegin(), m_words.cend());

    PacketBuf *packet = m_packetIntf->GetTxPacket();
    if (!packet)
        return AccessTimedOut;
    m_encoder.SpiBurst(packet->CursorRef(), false, words.data(), quint16(words.size()));
    packet->Finalize(0, true);
    m_packetIntf->SendTxPacket();

    const bool inTime = m_worker->WaitForReply(ReplyWait::Clock::now(), m_replyTimeoutMs);
    if (m_worker->AccessFailed())
        return AccessFailed;
    if (!m_worker->ReplyReceived()) {
        m_worker->ReplyOwed();
        // A reply recorded just before the owed mark was the answer after all.
        if (m_worker->ReplyReceived())
            m_worker->ReplyNotOwed();
        return AccessTimedOut;
    }
    // Seen, but only after the limit: a time-out all the same.
    if (!inTime)
        return AccessTimedOut;
    if (reply) {
        for (char byte : m_worker->ReadPayload())
            reply->append(quint8(byte));
    }
    return 0;
}
