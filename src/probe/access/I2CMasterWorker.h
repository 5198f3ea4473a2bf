#pragma once

#include "probe/access/BurstReply.h"
#include "probe/packet/MessageDecoder.h"
#include "probe/packet/MessageType.h"

#include <QObject>

// Collects the replies of I2C transactions for I2CMaster in the thread "I2CMasterWorker".
class I2CMasterWorker : public QObject
{
    Q_OBJECT
public:
    static constexpr int PayloadCapacity = 512;

    explicit I2CMasterWorker(QObject *parent = nullptr);

    bool ReplyReceived() const { return m_reply.ReplyReceived(); }
    bool AccessFailed() const { return m_reply.AccessFailed(); }
    // The data bytes of the last I2C Burst reply.
    QByteArray ReadPayload() const { return m_reply.Payload(); }
    // Until a reply or an error came, or more than timeoutMs have passed since start; true when it
    // was seen in time.
    bool WaitForReply(ReplyWait::Clock::time_point start, int timeoutMs) { return m_reply.WaitForOutcome(start, timeoutMs); }

    // The text of a probe-side I2C error code.
    static QString ErrorText(quint8 code);

public slots:
    void Message(MessageType message);
    void ClearReplyReceived();

signals:
    void Log(QString text, quint32 level);

private:
    MessageDecoder m_decoder;
    BurstReply m_reply;
};
