/*
 * Seals and checks packets as host-order words and converts them to and from little-endian bytes.
 * Seal needs the payload in place first, because the closing sum covers it and both header words.
 * Inspect recomputes both checksums and reports the outcome as flags, leaving the decision to the
 * caller.
 */
#include "sim/bus/SimPacket.h"

#include <QtEndian>

#include <cstring>

namespace {

int nibbleSum(quint16 v)
{
    return (v & 0xF) + ((v >> 4) & 0xF) + ((v >> 8) & 0xF) + ((v >> 12) & 0xF);
}

} // namespace

quint16 SimPacket::HeaderChecksum(quint16 word0, quint16 word1)
{
    const int s = nibbleSum(word0) + nibbleSum(word1 & 0x0FFF);
    // Adding 15 subtracts one modulo 16, so an all-zero header needs checksum 15 and a zeroed
    // packet fails the header check.
    return quint16((s + 15) % 16);
}

quint16 SimPacket::Sum(const quint16 *words)
{
    // Four running sums side by side, so that the additions need not wait for each other.
    quint32 sums[4] = {0, 0, 0, 0};
    int i = 0;
    for (; i + 4 <= SumWord; i += 4) {
        sums[0] += words[i];
        sums[1] += words[i + 1];
        sums[2] += words[i + 2];
        sums[3] += words[i + 3];
    }
    // Takes the words left over from the groups of four, 508 to 510; the sum word itself stays
    // out.
    for (; i < SumWord; ++i)
        sums[0] += words[i];
    return quint16(sums[0] + sums[1] + sums[2] + sums[3]);
}

void SimPacket::Seal(quint16 *words, int channel, int payloadWords, quint16 sequenceField)
{
    // One payload word gives a length field of 15, the full 509 words give 8143, which fits the 13
    // bits.
    words[0] = quint16(((channel & 7) << 13) | ((payloadWords * 16 - 1) & 0x1FFF));
    const quint16 low = sequenceField & 0x0FFF;
    words[1] = quint16((HeaderChecksum(words[0], low) << 12) | low);
    words[SumWord] = Sum(words);
}

SimPacket::Check SimPacket::Inspect(const quint16 *words)
{
    Check c;
    c.channel = words[0] >> 13;
    // Reverses the length field: 8143 >> 4 is 508, plus one is 509. The result ranges from 1 to
    // 512, so it can exceed MaxPayloadWords.
    c.payloadWords = ((words[0] >> 4) & 0x1FF) + 1;
    c.sequence = words[1] & 0x7FF;
    c.resync = (words[1] & ResyncFlag) != 0;
    c.headerOk = HeaderChecksum(words[0], words[1]) == (words[1] >> 12);
    c.sumOk = Sum(words) == words[SumWord];
    return c;
}

void SimPacket::FromBytes(const quint8 *bytes, quint16 *words, int wordCount)
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    std::memcpy(words, bytes, size_t(wordCount) * 2);
#else
    for (int i = 0; i < wordCount; ++i)
        words[i] = quint16(bytes[2 * i] | (bytes[2 * i + 1] << 8));
#endif
}

void SimPacket::ToBytes(const quint16 *words, quint8 *bytes, int wordCount)
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    std::memcpy(bytes, words, size_t(wordCount) * 2);
#else
    for (int i = 0; i < wordCount; ++i) {
        bytes[2 * i] = quint8(words[i]);
        bytes[2 * i + 1] = quint8(words[i] >> 8);
    }
#endif
}

QByteArray SimPacket::ToBytes(const QVector<quint16> &words)
{
    QByteArray out(words.size() * 2, '\0');
    ToBytes(words.constData(), reinterpret_cast<quint8 *>(out.data()), words.size());
    return out;
}
