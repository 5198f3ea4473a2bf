#pragma once

#include "probe/access/ReplyWait.h"
#include "probe/packet/MessageDecoder.h"
#include "probe/packet/MessageType.h"

#include <QObject>

#include <atomic>

// Records the last MGT Burst reply for MGTMaster, in the thread "MGTMasterWorker". Payload, length
// and error are written before the reply flag, and read after it; the transferring thread sleeps in
// WaitForReply until the flag is set.
class MGTMasterWorker : public QObject
{
    Q_OBJECT
public:
    static constexpr int PayloadCapacity = 512;
    static constexpr quint32 WriteCollision = 0x80020E01;
    static constexpr quint32 WriteError = 0x80020E02;
    static constexpr quint32 ReadError = 0x80020E03;

    explicit MGTMasterWorker(QObject *parent = nullptr);

    bool ReplyReceived() const { return m_replyReceived.load(std::memory_order_acquire); }
    int Error() const { return int(m_error.load(std::memory_order_acquire)); }
    quint16 ReadLength() const { return m_readLength; }
    const quint8 *ReadPayload() const { return m_payload; }
    // Until a reply came (with or without error bits), or more than timeoutMs have passed since
    // start; true when it was seen in time.
    bool WaitForReply(ReplyWait::Clock::time_point start, int timeoutMs)
    {
        return m_wait.Wait([this] { return ReplyReceived() || Error() != 0; }, start, timeoutMs);
    }

    // The code of a reply's status bits (0 when none is set).
    static quint32 StatusCode(bool bit2, bool bit1, bool bit0);

public slots:
    void Message(MessageType message);
    void ClearReplyReceived();

signals:
    void Log(QString text, uint level);

private:
    MessageDecoder m_decoder;
    quint8 m_payload[PayloadCapacity] = {};
    quint16 m_readLength = 0;
    std::atomic<quint32> m_error{0};
    std::atomic<bool> m_replyReceived{false};
    ReplyWait m_wait;
};
