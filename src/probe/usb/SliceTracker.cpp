/*
 * Annotates a stream of 16-bit words with a small state machine that Annotate advances by one word
 * per call. StartPacket rewinds only the packet header part, so a slice cut off by a packet's end
 * goes on after the next header.
 */
#include "probe/usb/SliceTracker.h"

void SliceTracker::Select(int key)
{
    m_key = key;
    m_multiplier = m_multipliers.value(key, 1);
}

void SliceTracker::Reset()
{
    m_key = 0;
    m_multiplier = 1;
    m_state = PacketHeader;
    m_packetHeaderCount = 0;
}

void SliceTracker::StartPacket()
{
    m_state = PacketHeader;
    m_packetHeaderCount = 0;
}

QString SliceTracker::Annotate(quint16 word)
{
    if (!m_enabled)
        return QString();
    switch (m_state) {
    case PacketHeader:
        if (m_packetHeaderCount == 0) {
            m_packetHeaderCount = 1;
            return QString(" -- USB packet length : %1").arg(((word >> 4) & 0x1FF) + 1);
        }
        m_packetHeaderCount = 0;
        // A count of 1 means the packet ended between the two slice header words, so the index
        // word comes next.
        m_state = (m_sliceHeaderCount == 1 || m_remaining <= 0) ? SliceHeader : SliceData;
        return QString();
    case SliceHeader:
        if (m_sliceHeaderCount == 0) {
            // With multiplier 2, a word of 0x0003 gives (3 + 1) * 2 = 8 data words.
            m_remaining = ((word & 0x1FFF) + 1) * m_multiplier;
            m_sliceHeaderCount = 1;
            return QString(" -- Slice length : %1").arg(m_remaining);
        }
        m_sliceHeaderCount = 0;
        m_state = SliceData;
        return QString(" -- Slice index  : %1").arg(word & 0xFFF);
    case SliceData:
        if (--m_remaining <= 0)
            m_state = SliceHeader;
        return QString();
    }
    return QString();
}
