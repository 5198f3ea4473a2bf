#pragma once

#include "probe/access/BurstReply.h"
#include "probe/packet/MessageDecoder.h"
#include "probe/packet/MessageType.h"

#include <QObject>

#include <atomic>

// Records the replies to SPI bursts in the thread "SPIMasterWorker". A burst that timed out is
// owed a reply: when it comes, late, it is dropped, so it never answers a later burst.
class SPIMasterWorker : public QObject
{
    Q_OBJECT
public:
    static constexpr int PayloadCapacity = 512;

    explicit SPIMasterWorker(QObject *parent = nullptr);

    bool ReplyReceived() const { return m_reply.ReplyReceived(); }
    bool AccessFailed() const { return m_reply.AccessFailed(); }
    QByteArray ReadPayload() const { return m_reply.Payload(); }
    // Until a reply came, or more than timeoutMs have passed since start; true when it was seen in
    // time.
    bool WaitForReply(ReplyWait::Clock::time_point start, int timeoutMs) { return m_reply.WaitForOutcome(start, timeoutMs); }
    // A burst was given up: its reply, when it comes, is not this master's answer any more.
    void ReplyOwed() { ++m_owed; }
    // Takes back ReplyOwed when the reply had come after all.
    void ReplyNotOwed() { --m_owed; }
    // A probe opened afresh owes no replies (those of a lost probe never come).
    void ForgetOwedReplies() { m_owed = 0; }

public slots:
    void Message(MessageType message);
    void ClearReplyReceived();

signals:
    void Log(QString text, quint32 level);

private:
    MessageDecoder m_decoder;
    BurstReply m_reply;
    std::atomic<int> m_owed{0};
};
