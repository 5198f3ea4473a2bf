#pragma once

#include <QMutex>
#include <QtGlobal>

#include <array>

// Packets are handled in memory as arrays of 512 host-order words; the wire sends each word least
// significant byte first, which is the host order of every platform the program runs on.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "packets are laid out in host order");

// The process-wide writer of downstream packet headers. It keeps one sequence counter per channel:
// the first packet of a channel carries 0 with the resync flag (0x800), later ones count on modulo
// 2048 without the flag. Numbering starts once per process and runs on across probe connections.
class PacketEncoder
{
public:
    static PacketEncoder &Instance();

    // Writes words 0, 1 and 511 of a 1024-byte packet: channel and payload length, sequence number
    // with its checksum, and the packet sum. Only the low 3 bits of the channel reach word 0.
    void SetHeader(quint16 *packet, int payloadBytes, quint8 channel);
    // Recomputes the checksum nibble of word 1 from word 0 and the low 12 bits of word 1.
    void UpdateHeaderChecksum(quint16 *packet);
    // Recomputes word 511.
    void UpdatePacketSum(quint16 *packet);

    // The header checksum of a word 0 and the low 12 bits of a word 1.
    static quint16 HeaderChecksum(quint16 word0, quint16 word1);
    // The sum of words 0 to 510 modulo 65536.
    static quint16 PacketSum(const quint16 *words);
    // The sum of count words modulo 65536.
    static quint16 WordSum(const quint16 *words, int count);

private:
    PacketEncoder();
    quint16 NextSequence(quint8 channel);

    QMutex m_mutex;
    // Last sequence value sent per channel, -1 before the channel's first packet.
    std::array<qint32, 256> m_sequence;
};
