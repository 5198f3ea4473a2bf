#pragma once

#include <QList>
#include <QString>
#include <QVector>
#include <QtGlobal>

// The probe's receive side of the debug core's upstream link after the lanes are aligned
// (SimUpstreamLane): removes the lanes' skew by the beat number of their idle words, orders them by
// the lane index the idle words carry, and cuts the link's words into frames (header 0xFB, unit,
// kind, payload length L; L payload words; CRC-32). Outside a frame only a header or an idle word
// is taken; inside one, L + 1 words by count, whatever they hold. A frame whose CRC does not match
// is kept but marked corrupt, so its rows can be left out.
class SimUpstreamFrames
{
public:
    enum Kind { Rows = 0, SegmentEnd = 1, CaptureEnd = 2, RegisterReply = 3 };

    struct Frame
    {
        int unit = 0;
        int kind = 0;
        QVector<quint64> payload;
        bool crcOk = false;
    };

    explicit SimUpstreamFrames(int wordBits) : m_bits(wordBits) {}

    // The aligned words of every lane (any order, any skew below 128 beats). False with `error`
    // when the lanes cannot be put together (no common beat, a lane index twice or missing) or a
    // word outside a frame is neither a header nor an idle word.
    bool Parse(const QVector<QVector<quint64>> &laneWords, QString *error);

    const QList<Frame> &Frames() const { return m_frames; }
    int CorruptFrames() const;
    // 1-based numbers of the corrupt frames, counted over all frames since the start.
    QList<int> CorruptFrameNumbers() const;

    // Rows of a unit from its intact row frames: each row of rowBits bits in ceil(rowBits / word)
    // words, bit 0 of the row in bit 0 of the first (rows of up to 64 bits).
    QList<quint64> UnitRows(int unit, int rowBits) const;

private:
    int m_bits;
    QList<Frame> m_frames;
};
