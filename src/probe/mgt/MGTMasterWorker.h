#pragma once

#include "probe/packet/MessageDecoder.h"
#include "probe/packet/MessageType.h"

#include <QObject>

#include <atomic>

// Records the last MGT Burst reply for MGTMaster, in the thread "MGTMasterWorker". Payload, length
// and error are written before the reply flag, and read after it.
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
};
