#pragma once

#include <QMetaType>
#include <QVector>

// One received packet as a value: its 512 words, word 0 first. Shared data, so copies that cross
// threads by queued signals are cheap and read-only.
using PacketType = QVector<quint16>;

// Words in a packet, and its size on the wire.
constexpr int PacketWords = 512;
constexpr int PacketBytes = 1024;
// Index of the sum word; the payload ends at word 510 at the latest.
constexpr int PacketSumWord = 511;
constexpr int PacketHeaderWords = 2;
constexpr int PacketMaxPayloadWords = 509;
// The channel named by the top three bits of a packet's first word, and the channel of sample data.
constexpr int PacketChannel(quint16 firstWord) { return firstWord >> 13; }
constexpr int SampleDataChannel = 7;

// Registers the queued-signal name "PacketType" (once per process; later calls are harmless).
void RegisterPacketType();
