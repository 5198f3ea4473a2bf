#pragma once

#include <QByteArray>
#include <QVector>
#include <QtGlobal>

// The probe's side of the 1024-byte packet: 512 little-endian 16-bit words, word 0 channel (bits
// 15-13) and payload length in bits minus one (bits 12-0), word 1 header checksum (15-12), resync
// flag (11) and sequence number (10-0), payload from word 2 to word 510 at most, word 511 the
// sum of words 0 to 510.
class SimPacket
{
public:
    static constexpr int Words = 512;
    static constexpr int Bytes = 1024;
    static constexpr int FirstPayloadWord = 2;
    static constexpr int MaxPayloadWords = 509;
    static constexpr int SumWord = 511;
    static constexpr quint16 ResyncFlag = 0x800;
    static constexpr int SequenceModulo = 2048;

    // What a check of one packet found.
    struct Check
    {
        int channel = 0;
        int payloadWords = 0;
        int sequence = 0;
        bool resync = false;
        bool headerOk = false;
        bool sumOk = false;
    };

    // The 4-bit header checksum over word 0 and bits 11-0 of word 1.
    static quint16 HeaderChecksum(quint16 word0, quint16 word1);
    // Words 0 to 510 summed modulo 65536.
    static quint16 Sum(const quint16 *words);

    // Writes words 0, 1 and 511 for a payload of payloadWords words (1 to 509) already in place;
    // sequenceField is the sequence number, with ResyncFlag added on a channel's first packet.
    static void Seal(quint16 *words, int channel, int payloadWords, quint16 sequenceField);
    static Check Inspect(const quint16 *words);

    // Conversions between the wire bytes and host words (whole words only).
    static void FromBytes(const quint8 *bytes, quint16 *words, int wordCount);
    static void ToBytes(const quint16 *words, quint8 *bytes, int wordCount);
    static QByteArray ToBytes(const QVector<quint16> &words);
};
