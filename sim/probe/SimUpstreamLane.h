#pragma once

#include <QVector>
#include <QtGlobal>

// The probe's receive side of one upstream lane of the debug core: descrambles the raw words
// (self-synchronising x^58 + x^39 + 1, bit 0 of each word first; in step after 58 bits), then
// finds the word boundary at any bit offset by the core's idle words (0x1D1E0000 | beat << 8 |
// lane in the low 32 bits, high half 0) and from then on yields whole words.
class SimUpstreamLane
{
public:
    static constexpr quint32 IdleMask = 0xFFFF0000u;
    static constexpr quint32 IdleTag = 0x1D1E0000u;
    // Idle words in a row at one offset before the lane counts as aligned.
    static constexpr int LockIdles = 2;

    SimUpstreamLane(int wordBits, bool descramble);

    // One received word (wordBits bits, bit 0 first on the wire).
    void Push(quint64 word);

    bool Locked() const { return m_offset >= 0; }
    // Bit offset of the word boundary in the received stream (0..wordBits-1); -1 before lock.
    int BitOffset() const { return m_offset; }
    // Aligned words since lock, descrambled.
    const QVector<quint64> &Words() const { return m_words; }

    static bool IsIdle(quint64 word, int wordBits);
    static int IdleLane(quint64 word) { return int(word & 0xFF); }
    static int IdleBeat(quint64 word) { return int((word >> 8) & 0xFF); }

    // The frames' CRC-32 (Ethernet: reflected 0x04C11DB7, initial all ones, result complemented)
    // over words of wordBits bits, least significant bit first.
    static quint32 Crc32(const quint64 *words, int count, int wordBits);

private:
    quint64 WordAt(qint64 bit) const;

    int m_bits;
    bool m_descramble;
    quint64 m_state = 0;            // descrambler register, bit 0 newest
    QVector<quint8> m_stream;       // descrambled bits not yet consumed
    qint64 m_base = 0;              // stream position of m_stream[0]
    QVector<qint64> m_probe;        // per offset: the next word position to examine
    QVector<int> m_run;             // per offset: idle words in a row so far
    int m_offset = -1;
    qint64 m_next = 0;              // first bit of the next aligned word
    QVector<quint64> m_words;
};
