#pragma once

#include "probe/packet/MessageDecoder.h"
#include "probe/packet/MessageType.h"
#include "probe/packet/PacketType.h"

#include <QObject>

// Splits channel-0 packets into their messages and emits them in order.
class MessageDispatcherWorker : public QObject
{
    Q_OBJECT
public:
    explicit MessageDispatcherWorker(QObject *parent = nullptr);

public slots:
    void Packet(PacketType packet);

signals:
    void Message(MessageType message);
    void Log(QString text, uint level, bool showBox);
    void Log(QString text, uint level);

private:
    MessageDecoder m_decoder;
};
