#pragma once

#include "probe/packet/PacketType.h"

#include <QObject>

#include <array>

// Checks received packets: sequence number per channel, header checksum, packet sum. A failed
// check is logged at Error level and nothing else: the packet is still delivered. One decoder per
// user thread; it has no lock.
class PacketDecoder : public QObject
{
    Q_OBJECT
public:
    explicit PacketDecoder(QObject *parent = nullptr);

    void SetPacket(const PacketType *packet) { m_packet = packet; }
    quint8 Channel() const;
    int PayloadWords() const;
    int HeaderWords() const { return PacketHeaderWords; }
    quint16 SequenceNumber() const;
    quint16 ExpectedHeaderChecksum() const;

    bool CheckSequence();
    bool CheckHeaderChecksum();
    bool CheckPacketSum();

signals:
    void Log(QString text, quint32 level);

private:
    quint16 Word(int index) const;

    const PacketType *m_packet = nullptr;
    // Next expected sequence value per channel, -1 before the channel's first packet.
    std::array<qint32, 8> m_expected;
};
