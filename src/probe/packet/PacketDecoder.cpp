/*
 * Compares a received packet's header and sum with values computed from its own words, by the same
 * static functions the encoder writes them with. SetPacket comes first; the pointer is only
 * borrowed, so the packet must outlive the checks. CheckSequence alone keeps state between
 * packets, so it should run once per packet and in order of arrival.
 */
#include "probe/packet/PacketDecoder.h"

#include "probe/packet/PacketEncoder.h"

PacketDecoder::PacketDecoder(QObject *parent) : QObject(parent)
{
    m_expected.fill(-1);
}

quint16 PacketDecoder::Word(int index) const
{
    // No packet, or one too short, reads as 0, so the header methods need no size check.
    if (!m_packet || index >= m_packet->size())
        return 0;
    return m_packet->at(index);
}

quint8 PacketDecoder::Channel() const
{
    return quint8(PacketChannel(Word(0)));
}

int PacketDecoder::PayloadWords() const
{
    // The low 13 bits hold the payload's bits minus 1, so 6 bytes are stored as 47; 47 >> 4 is 2,
    // and adding 1 gives 3 words.
    return ((Word(0) >> 4) & 0x1FF) + 1;
}

quint16 PacketDecoder::SequenceNumber() const
{
    return Word(1) & 0x7FF;
}

quint16 PacketDecoder::ExpectedHeaderChecksum() const
{
    return PacketEncoder::HeaderChecksum(Word(0), Word(1));
}

bool PacketDecoder::CheckSequence()
{
    const quint8 c = Channel();
    if (m_expected[c] < 0)
        m_expected[c] = 0;
    // After number 2047 the stored value is 2048, which the mask wraps to 0.
    const int e = m_expected[c] & 0x7FF;
    const int r = SequenceNumber();
    const bool resync = (Word(1) & 0x800) != 0;
    // Follows the received number even on a mismatch, so a gap is reported once and not again for
    // each packet after it.
    m_expected[c] = r + 1;
    if (r != e && !resync) {
        emit Log(QString("On channel %1").arg(c) + QString(", received sequence number %1").arg(r)
                     + QString(" but expected number %1").arg(e),
                 2);
        return false;
    }
    return true;
}

bool PacketDecoder::CheckHeaderChecksum()
{
    const int received = Word(1) >> 12;
    const int computed = ExpectedHeaderChecksum();
    if (received != computed) {
        emit Log(QString("On channel %1").arg(Channel()) + QString(", received header checksum %1").arg(received)
                     + QString(" but expected %1").arg(computed),
                 2);
        return false;
    }
    return true;
}

bool PacketDecoder::CheckPacketSum()
{
    if (!m_packet || m_packet->isEmpty())
        return false;
    const int last = m_packet->size() - 1;
    const quint16 *words = m_packet->constData();
    const quint16 computed = PacketEncoder::WordSum(words, last);
    const quint16 received = words[last];
    if (received != computed) {
        emit Log(QString("On channel %1").arg(Channel())
                     + QString(", received packet checksum 0x%1").arg(received, 0, 16)
                     + QString(" but expected 0x%1").arg(computed, 0, 16),
                 2);
        return false;
    }
    return true;
}
