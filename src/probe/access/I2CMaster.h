#pragma once

#include "probe/access/I2CControlWord.h"
#include "probe/packet/CommandEncoder.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QThread>

class I2CMasterWorker;
class PacketIntf;

// Runs one I2C transaction per call through the probe's I2C master: selects a channel of the
// switch at 0x70 (channel 8 connects none), appends the caller's steps, sends them as one I2C
// Burst and waits for the completion, the read data or an error.
class I2CMaster : public QObject
{
    Q_OBJECT
public:
    static constexpr quint32 AccessFailed = 0x80020801;
    static constexpr quint32 AccessTimedOut = 0x80020802;
    // How long a transaction waits for its reply, in milliseconds.
    static constexpr int ReplyTimeoutMs = 1000;
    // Data words of one I2C Burst in a packet.
    static constexpr int MaxBurstWords = 507;

    explicit I2CMaster(PacketIntf *packetIntf, QObject *parent = nullptr);
    ~I2CMaster() override;

    I2CMasterWorker *GetWorker() const { return m_worker; }
    void SetReplyTimeoutMs(int ms) { m_replyTimeoutMs = ms; }

    // 0, AccessFailed (the probe reported an error) or AccessTimedOut. readData, when given, is
    // cleared and receives the bytes read.
    quint32 Transfer(quint8 channel, QList<I2CControlWord> &words, QList<quint8> *readData, bool noReply);

signals:
    void Log(QString text, quint32 level, bool showBox);
    void Log(QString text, quint32 level);

private:
    PacketIntf *m_packetIntf;
    CommandEncoder m_encoder;
    QMutex m_mutex;
    QList<quint16> m_controlWords;
    I2CMasterWorker *m_worker;
    QThread m_thread;
    int m_replyTimeoutMs = ReplyTimeoutMs;
};
