/*
 * Turns a list of I2C steps into one burst packet and blocks until the probe answers. Transfer
 * encodes the channel selection and the caller's steps, sends them and sleeps on the worker, whose
 * Message slot records the outcome. The mutex is held throughout, so transactions never overlap.
 */
#include "probe/access/I2CMaster.h"

#include "probe/access/I2CMasterWorker.h"
#include "probe/packet/PacketBuf.h"
#include "probe/transport/PacketIntf.h"
#include "probe/transport/ThreadShutdown.h"

#include <vector>

namespace {
constexpr quint8 SwitchWriteAddress = 0xE0;
}

I2CMaster::I2CMaster(PacketIntf *packetIntf, QObject *parent)
    : QObject(parent), m_packetIntf(packetIntf), m_worker(new I2CMasterWorker)
{
    m_thread.setObjectName("I2CMasterWorker");
    m_worker->moveToThread(&m_thread);
    connect(m_worker, &I2CMasterWorker::Log, this, qOverload<QString, quint32>(&I2CMaster::Log),
            Qt::DirectConnection);
    m_thread.start();
}

I2CMaster::~I2CMaster()
{
    // The worker lives in this thread, so the thread has to end before the worker is deleted.
    ThreadShutdown::Stop(m_thread);
    delete m_worker;
    m_controlWords.clear();
}

quint32 I2CMaster::Transfer(quint8 channel, QList<I2CControlWord> &words, QList<quint8> *readData, bool noReply)
{
    QMutexLocker lock(&m_mutex);
    m_controlWords.clear();
    m_controlWords.append(I2CControlWord(true, true, false, true, false, SwitchWriteAddress).Encode());
    // Channel 3 gives the mask 1 << 3 = 0x08 and the word 0x1208 (Stop, Write, data); channel 8
    // and above give the mask 0.
    m_controlWords.append(I2CControlWord(false, true, false, true, true, quint8(channel < 8 ? 1u << channel : 0u)).Encode());
    for (const I2CControlWord &word : words)
        m_controlWords.append(word.Encode());
    if (readData)
        readData->clear();
    if (m_controlWords.size() > MaxBurstWords) {
        emit Log(QString("I2C transaction of %1 steps does not fit one packet.").arg(words.size()), 2, false);
        return AccessFailed;
    }
    const std::vector<quint16> encoded(m_controlWords.cbegin(), m_controlWords.cend());

    // Cleared before sending: afterwards a quick reply could be wiped and the wait would time out.
    m_worker->ClearReplyReceived();
    PacketBuf *packet = m_packetIntf->GetTxPacket();
    if (!packet)
        return AccessTimedOut;
    m_encoder.I2cBurst(packet->CursorRef(), noReply, 0, encoded.data(), quint16(encoded.size()));
    packet->Finalize(0, true);
    m_packetIntf->SendTxPacket();

    const ReplyWait::Clock::time_point sent = ReplyWait::Clock::now();
    if (noReply && !readData)
        return m_worker->AccessFailed() ? AccessFailed : 0;

    const bool inTime = m_worker->WaitForReply(sent, m_replyTimeoutMs);
    // Tested before the time-out, so an error recorded late still returns AccessFailed.
    if (m_worker->AccessFailed())
        return AccessFailed;
    if (!inTime)
        return AccessTimedOut;
    if (readData) {
        const QByteArray payload = m_worker->ReadPayload();
        for (char byte : payload)
            readData->append(quint8(byte));
    }
    return 0;
}
