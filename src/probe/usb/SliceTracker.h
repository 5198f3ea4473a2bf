#pragma once

#include <QMap>
#include <QString>

// Follows the slices of the sample stream through the words of channel-7 packets for the traffic
// dump: a packet header of two words, then slices of a two-word header (length of R - 1 in bits
// 12-0, index in bits 11-0) and R x multiplier data words, running on across packets.
class SliceTracker
{
public:
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    void SetMultiplier(int key, int multiplier) { m_multipliers.insert(key, multiplier); }
    // Selects the multiplier configured for the key, 1 when none is.
    void Select(int key);
    int Multiplier() const { return m_multiplier; }

    // Selected key 0, multiplier 1, packet header next.
    void Reset();
    // The next word is the first of a packet header.
    void StartPacket();
    // The annotation of one word (empty when disabled or nothing to say).
    QString Annotate(quint16 word);

private:
    enum State { PacketHeader = 0, SliceHeader = 1, SliceData = 2 };

    bool m_enabled = false;
    QMap<int, int> m_multipliers;
    int m_key = 0;
    int m_multiplier = 1;
    State m_state = PacketHeader;
    int m_packetHeaderCount = 0;
    int m_sliceHeaderCount = 0;
    int m_remaining = 0;
};
