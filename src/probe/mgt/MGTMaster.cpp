/*
 * Carries out one burst transfer at a time: it encodes the words, sends them in one packet and
 * waits for the worker to record the reply. The worker lives in its own thread, so the calling
 * thread can block while the reply is decoded there. Status and payload are then read from the
 * worker, whose single reply record is reset before each send.
 */
#include "probe/mgt/MGTMaster.h"

#include "foundation/app/AppRuntimeSettings.h"
#include "probe/mgt/MGTMasterWorker.h"
#include "probe/packet/PacketBuf.h"
#include "probe/transport/PacketIntf.h"
#include "probe/transport/ThreadShutdown.h"

#include <vector>

const char *const MGTMaster::LinkKey = "IP/MgtDownStream/Link";

MGTMaster::MGTMaster(PacketIntf *packetIntf, MessageDispatcher *dispatcher, QObject *parent)
    : QObject(parent), m_packetIntf(packetIntf), m_dispatcher(dispatcher), m_worker(new MGTMasterWorker)
{
    m_thread.setObjectName("MGTMasterWorker");
    m_worker->moveToThread(&m_thread);
    m_thread.start(QThread::InheritPriority);
}

MGTMaster::~MGTMaster()
{
    // The thread is stopped first, so that no slot is running in the worker when it is deleted.
    ThreadShutdown::Stop(m_thread);
    delete m_worker;
}

quint32 MGTMaster::Transfer(const QList<MgtWord> &words, QList<quint8> *received, bool noReply)
{
    AppRuntimeSettings *settings = AppRuntimeSettings::instance();
    const int link = settings->contains(LinkKey) ? settings->value(LinkKey).toInt() : 0;
    return TransferOnLink(quint8(link), words, received, noReply);
}

quint32 MGTMaster::TransferOnLink(quint8 link, const QList<MgtWord> &words, QList<quint8> *received, bool noReply)
{
    // Held until the reply is in, since m_words and the worker's reply record serve one transfer
    // at a time.
    QMutexLocker lock(&m_mutex);
    m_words.clear();
    for (const MgtWord &w : words)
        m_words.append(w.Encode());
    // Cleared before sending: an old reply would end the wait at once, and clearing after the send
    // could wipe out a quick answer.
    m_worker->ClearReplyReceived();
    if (received)
        received->clear();
    // One command packet carries the burst: nothing, or more than fits, is refused unsent.
    if (m_words.isEmpty() || m_words.size() > MaxBurstWords) {
        emit Log(QString("MGT transfer of %1 words does not fit one packet.").arg(m_words.size()), 2, false);
        return MGTMasterWorker::WriteError;
    }
    const std::vector<quint16> encoded(m_words.cbegin(), m_words.cend());

    PacketBuf *packet = m_packetIntf->GetTxPacket();
    if (!packet)
        return TimedOut;
    m_encoder.MgtBurst(packet->CursorRef(), quint8(link & 3), encoded.data(), quint16(encoded.size()));
    packet->Finalize(0, true);
    m_packetIntf->SendTxPacket();

    const ReplyWait::Clock::time_point sent = ReplyWait::Clock::now();
    // noReply counts only without a receive list; a caller that passes one waits for the reply
    // regardless.
    if (noReply && !received)
        return quint32(m_worker->Error());

    // A reply first seen after the limit counts as a time-out: its bytes are not taken.
    const bool late = !m_worker->WaitForReply(sent, m_replyTimeoutMs);
    if (received && !late) {
        const quint8 *payload = m_worker->ReadPayload();
        for (int i = 0; i < m_worker->ReadLength(); ++i)
            received->append(payload[i]);
    }
    const quint32 error = quint32(m_worker->Error());
    // An error reported by the device wins over the time-out, even when its reply came late.
    return late && error == 0 ? TimedOut : error;
}
