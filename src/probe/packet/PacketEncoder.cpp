#include "probe/packet/PacketEncoder.h"

#include "probe/packet/PacketType.h"

#include <cstring>

PacketEncoder &PacketEncoder::Instance()
{
    static PacketEncoder encoder;
    return encoder;
}

PacketEncoder::PacketEncoder()
{
    m_sequence.fill(-1);
}

quint16 PacketEncoder::HeaderChecksum(quint16 word0, quint16 word1)
{
    int s = 0;
    for (int shift = 0; shift < 16; shift += 4)
        s += (word0 >> shift) & 0xF;
    for (int shift = 0; shift < 12; shift += 4)
        s += (word1 >> shift) & 0xF;
    return quint16((s + 15) % 16);
}

quint16 PacketEncoder::PacketSum(const quint16 *words)
{
    return WordSum(words, PacketSumWord);
}

quint16 PacketEncoder::WordSum(const quint16 *words, int count)
{
    // Four words at a time: the even and the odd words of each group add up in two 32-bit lanes
    // of their own accumulator, which cannot carry into each other (a lane takes at most 65535 x
    // count / 4, well below 2^32 for any packet). Every received sample packet is summed.
    quint64 even = 0;
    quint64 odd = 0;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        quint64 group;
        std::memcpy(&group, words + i, sizeof group);
        even += group & 0x0000FFFF0000FFFFull;
        odd += (group >> 16) & 0x0000FFFF0000FFFFull;
    }
    quint32 sum = quint32(even) + quint32(even >> 32) + quint32(odd) + quint32(odd >> 32);
    for (; i < count; ++i)
        sum += words[i];
    return quint16(sum);
}

quint16 PacketEncoder::NextSequence(quint8 channel)
{
    qint32 &last = m_sequence[channel];
    if (last < 0)
        last = 0x800;
    else
        last = (last + 1) & 0x7FF;
    return quint16(last);
}

void PacketEncoder::SetHeader(quint16 *packet, int payloadBytes, quint8 channel)
{
    QMutexLocker lock(&m_mutex);
    packet[0] = quint16((payloadBytes * 8 - 1) | ((channel & 0x7) << 13));
    const quint16 v = NextSequence(channel);
    packet[1] = quint16((HeaderChecksum(packet[0], v) << 12) | (v & 0xFFF));
    packet[PacketSumWord] = PacketSum(packet);
}

void PacketEncoder::UpdateHeaderChecksum(quint16 *packet)
{
    QMutexLocker lock(&m_mutex);
    const quint16 low = packet[1] & 0xFFF;
    packet[1] = quint16((HeaderChecksum(packet[0], low) << 12) | low);
}

void PacketEncoder::UpdatePacketSum(quint16 *packet)
{
    QMutexLocker lock(&m_mutex);
    packet[PacketSumWord] = PacketSum(packet);
}
