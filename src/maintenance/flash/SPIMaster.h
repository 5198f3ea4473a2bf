#pragma once

#include "maintenance/flash/SpiElement.h"
#include "probe/packet/CommandEncoder.h"

#include <QList>
#include <QObject>
#include <QThread>

class MessageDispatcher;
class PacketIntf;
class SPIMasterWorker;

// Runs SPI exchanges through the probe's SPI master: a list of byte elements goes out as one SPI
// Burst, and the probe's one reply (the bytes read, or a completion) is awaited. One transfer at
// a time per master.
class SPIMaster : public QObject
{
    Q_OBJECT
public:
    static constexpr quint32 AccessFailed = 0x80020901;
    static constexpr quint32 AccessTimedOut = 0x80020902;
    static constexpr int ReplyTimeoutMs = 1000;
    // Data words of one SPI Burst in a packet.
    static constexpr int MaxBurstWords = 507;

    SPIMaster(PacketIntf *packetIntf, MessageDispatcher *dispatcher, QObject *parent = nullptr);
    ~SPIMaster() override;

    SPIMasterWorker *GetWorker() const { return m_worker; }
    void SetReplyTimeoutMs(int ms) { m_replyTimeoutMs = ms; }

    // To be called after every open of the connection's driver: replies owed by bursts that timed
    // out before (to a probe that went away) will never come.
    void ForgetOwedReplies();

    // 0, AccessFailed or AccessTimedOut; reply, when given, is emptied and receives the bytes read.
    quint32 Transfer(const QList<SpiElement> &elements, QList<quint8> *reply);

signals:
    void Log(QString text, quint32 level, bool showBox);
    void Log(QString text, quint32 level);

private:
    PacketIntf *m_packetIntf;
    MessageDispatcher *m_dispatcher;
    CommandEncoder m_encoder;
    QList<quint16> m_words;
    SPIMasterWorker *m_worker;
    QThread m_thread;
    int m_replyTimeoutMs = ReplyTimeoutMs;
};
