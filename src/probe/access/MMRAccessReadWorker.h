#pragma once

#include "probe/access/ReplyWait.h"
#include "probe/packet/MessageDecoder.h"
#include "probe/packet/MessageType.h"

#include <QObject>

#include <atomic>

// Collects the MMR Read replies for MMRAccess in its own thread. Only a reply for the register
// that the pending read asked for is taken; replies to other registers (a read that timed out and
// was answered late) are ignored.
class MMRAccessReadWorker : public QObject
{
    Q_OBJECT
public:
    explicit MMRAccessReadWorker(QObject *parent = nullptr);

    // The register of the read about to be sent; clears the reply flag.
    void Expect(quint8 address);
    bool ReplyReceived() const { return m_replyReceived.load(std::memory_order_acquire); }
    void ClearReplyReceived() { m_replyReceived = false; }
    quint8 Address() const { return m_address; }
    quint16 Value() const { return m_value; }
    // Sleeps until a reply is recorded or more than timeoutMs have passed since start; true when
    // the reply was seen in time.
    bool WaitForReply(ReplyWait::Clock::time_point start, int timeoutMs)
    {
        return m_wait.Wait([this] { return ReplyReceived(); }, start, timeoutMs);
    }

public slots:
    void Message(MessageType message);

private:
    MessageDecoder m_decoder;
    std::atomic<int> m_expected{-1};
    std::atomic<quint8> m_address{0};
    std::atomic<quint16> m_value{0};
    std::atomic<bool> m_replyReceived{false};
    ReplyWait m_wait;
};
