#pragma once

#include <QVector>
#include <QtGlobal>

#include <functional>

// The probe's sample-data stream of one download: blocks of a header (two words, low half first:
// bits 0-12 rows - 1, bits 16-27 the block index counting from 0 modulo 4096, bits 28-31 the sum
// of the seven lower nibbles modulo 16) followed by W column segments of R words (word k of every
// row of the block, in row order), cut into channel-7 payloads without regard to block
// boundaries, so headers and columns straddle packets.
//
// Fault switches act on the packets and blocks of this stream (indices count from 0):
// a dropped packet is made and lost (it takes its place in the probe's packet sequence, so the
// host sees a gap), a block with a bad checksum or a skipped index (that block
// alone carries index + 1), an extra block after the last one, a stall after a packet (no data
// until released) and an unplug after a packet.
class SimBlockStream
{
public:
    static constexpr int MaxBlockRows = 8192;
    static constexpr int MaxPayloadWords = 509;

    // One block's rows, row after row, W words each; the memory must stay valid while the block
    // is sent.
    struct Block
    {
        const quint16 *rows = nullptr;
        int rowCount = 0;
    };
    // Gives block `index` of the download; false when there are no more.
    using BlockSource = std::function<bool(quint64 index, Block *block)>;

    struct Faults
    {
        qint64 dropPacket = -1;
        qint64 badChecksumBlock = -1;
        qint64 skipIndexBlock = -1;
        bool extraBlock = false;
        qint64 stallAfterPacket = -1;
        qint64 unplugAfterPacket = -1;
        // Payload words of successive packets, repeated (1 to 509 each); empty: 509.
        QVector<int> payloadWords;
    };

    static quint32 Header(int rows, int index);

    void Start(int wordsPerSample, BlockSource source);
    void Start(int wordsPerSample, BlockSource source, const Faults &faults);
    // Ends the stream at once (the transfer was aborted).
    void Abort();
    // Fills the next payload; 0 when the stream ended, is stalled or the probe is to leave now.
    // A dropped packet is passed over, unless lost is given: then it is returned as made, with
    // *lost set, for the probe to number and lose.
    int NextPayload(quint16 *payload, bool *lost = nullptr);
    // A whole packet of 512 words (payload, then SimPacket::Seal on channel 7 with this
    // sequence field); returns the payload words, 0 as above.
    int NextPacket(quint16 *packet, quint16 sequenceField);

    bool Active() const { return m_active; }
    bool Stalled() const { return m_stalled; }
    void ReleaseStall() { m_stalled = false; }
    // True once, when the unplug packet was reached.
    bool TakeUnplug();
    qint64 PacketsMade() const { return m_packets; }
    qint64 BlocksMade() const { return m_blocks; }

private:
    bool NextBlock();
    int Fill(quint16 *payload, int words);

    BlockSource m_source;
    Faults m_faults;
    int m_w = 1;
    bool m_active = false;
    bool m_stalled = false;
    bool m_unplug = false;
    bool m_extraSent = false;
    qint64 m_packets = 0;
    qint64 m_blocks = 0;
    // The block being sent: its rows, the header words still to send, column and row.
    Block m_block;
    Block m_last;
    int m_headerLeft = 0;
    quint32 m_header = 0;
    int m_column = 0;
    int m_row = 0;
    bool m_inBlock = false;
};
