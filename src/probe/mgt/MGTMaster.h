#pragma once

#include "probe/mgt/MgtWord.h"
#include "probe/packet/CommandEncoder.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QThread>

class MessageDispatcher;
class MGTMasterWorker;
class PacketIntf;

// Register accesses to the debug core over a transceiver lane: one MGT Burst command per transfer,
// answered by one MGT Burst message that the worker (thread "MGTMasterWorker") records. Transfers
// from several threads are serialised.
class MGTMaster : public QObject
{
    Q_OBJECT
public:
    static constexpr quint32 TimedOut = 0x80020E04;
    static constexpr int ReplyTimeoutMs = 1000;
    // Data words of one MGT Burst in a packet.
    static constexpr int MaxBurstWords = 507;
    // Runtime setting that names the lane of the downstream link (absent: lane 0).
    static const char *const LinkKey;

    MGTMaster(PacketIntf *packetIntf, MessageDispatcher *dispatcher, QObject *parent = nullptr);
    ~MGTMaster() override;

    MGTMasterWorker *GetWorker() const { return m_worker; }
    void SetReplyTimeoutMs(int ms) { m_replyTimeoutMs = ms; }
    MessageDispatcher *Dispatcher() const { return m_dispatcher; }

    // On the lane of the runtime setting.
    quint32 Transfer(const QList<MgtWord> &words, QList<quint8> *received, bool noReply);
    quint32 TransferOnLink(quint8 link, const QList<MgtWord> &words, QList<quint8> *received, bool noReply);

signals:
    void Log(QString text, uint level, bool showBox);
    void Log(QString text, uint level);

private:
    PacketIntf *m_packetIntf;
    MessageDispatcher *m_dispatcher;
    CommandEncoder m_encoder;
    QMutex m_mutex;
    QList<quint16> m_words;
    MGTMasterWorker *m_worker;
    QThread m_thread;
    int m_replyTimeoutMs = ReplyTimeoutMs;
};
