/*
 * Joins the aligned words of several lanes into one sequence and cuts it into frames, which stay
 * in the object for later queries. Parse finds one beat number on each lane, interleaves the lanes
 * from that beat on, then walks the result with the idle test and CRC of SimUpstreamLane. The
 * other methods read the frames the last Parse left, so they give empty results before it.
 */
#include "sim/probe/SimUpstreamFrames.h"

#include "sim/probe/SimUpstreamLane.h"

#include <QSet>

bool SimUpstreamFrames::Parse(const QVector<QVector<quint64>> &laneWords, QString *error)
{
    m_frames.clear();
    const int lanes = laneWords.size();
    if (lanes == 0) {
        *error = QStringLiteral("no lane");
        return false;
    }
    // Lane 0's first idle word gives the beat number all lanes are aligned on.
    QVector<int> start(lanes, -1);
    QVector<int> order(lanes, -1);
    int beat = -1;
    for (int k = 0; k < qMin(256, laneWords[0].size()) && beat < 0; ++k) {
        if (SimUpstreamLane::IsIdle(laneWords[0][k], m_bits))
            beat = SimUpstreamLane::IdleBeat(laneWords[0][k]);
    }
    if (beat < 0) {
        *error = QStringLiteral("lane 0 shows no idle word");
        return false;
    }
    QSet<int> indexes;
    for (int l = 0; l < lanes; ++l) {
        for (int k = 0; k < qMin(256, laneWords[l].size()); ++k) {
            const quint64 w = laneWords[l][k];
            if (SimUpstreamLane::IsIdle(w, m_bits) && SimUpstreamLane::IdleBeat(w) == beat) {
                start[l] = k;
                order[l] = SimUpstreamLane::IdleLane(w);
                break;
            }
        }
        // Passing this test for each lane makes order a permutation of 0..lanes-1, so byIndex
        // below gets each entry filled exactly once.
        if (start[l] < 0 || order[l] < 0 || order[l] >= lanes || indexes.contains(order[l])) {
            *error = QStringLiteral("lane %1 cannot be aligned on beat %2").arg(l).arg(beat);
            return false;
        }
        indexes.insert(order[l]);
    }
    // The link's words: beat by beat, lane index 0 first.
    QVector<int> byIndex(lanes);
    for (int l = 0; l < lanes; ++l)
        byIndex[order[l]] = l;
    int beats = INT_MAX;
    for (int l = 0; l < lanes; ++l)
        beats = qMin(beats, laneWords[l].size() - start[l]);
    QVector<quint64> words;
    words.reserve(beats * lanes);
    for (int b = 0; b < beats; ++b)
        for (int i = 0; i < lanes; ++i)
            words << laneWords[byIndex[i]][start[byIndex[i]] + b];

    int k = 0;
    while (k < words.size()) {
        const quint64 w = words[k];
        if (SimUpstreamLane::IsIdle(w, m_bits)) {
            ++k;
            continue;
        }
        const bool header = (w >> 24 & 0xFF) == 0xFB && (m_bits == 32 || (w >> 32) == 0);
        if (!header) {
            *error = QStringLiteral("word %1 of %2 (%3) is neither a header nor an idle word").arg(k).arg(words.size()).arg(w, 0, 16);
            return false;
        }
        // 0xFB210003 is unit 2, kind 1, length 3: header, three payload words and CRC take 5
        // words, so k moves on by 5.
        const int length = int(w & 0xFFFF);
        if (k + length + 2 > words.size())
            break;   // the recording ended inside the frame
        Frame f;
        f.unit = int(w >> 20 & 0xF);
        f.kind = int(w >> 16 & 0xF);
        f.payload = words.mid(k + 1, length);
        // The CRC covers the header and the payload; it is compared with the low 32 bits of the
        // word after them.
        f.crcOk = SimUpstreamLane::Crc32(words.constData() + k, length + 1, m_bits) == quint32(words[k + length + 1]);
        m_frames << f;
        k += length + 2;
    }
    return true;
}

int SimUpstreamFrames::CorruptFrames() const
{
    return CorruptFrameNumbers().size();
}

QList<int> SimUpstreamFrames::CorruptFrameNumbers() const
{
    QList<int> numbers;
    for (int i = 0; i < m_frames.size(); ++i)
        if (!m_frames[i].crcOk)
            numbers << i + 1;
    return numbers;
}

QList<quint64> SimUpstreamFrames::UnitRows(int unit, int rowBits) const
{
    // Rounds up: 40-bit rows in 32-bit words take (40 + 31) / 32 = 2 words. rowBits must be at
    // least 1, or r would not advance.
    const int perRow = (rowBits + m_bits - 1) / m_bits;
    QList<quint64> rows;
    for (const Frame &f : m_frames) {
        if (f.unit != unit || f.kind != Rows || !f.crcOk)
            continue;
        for (int r = 0; r + perRow <= f.payload.size(); r += perRow) {
            quint64 row = 0;
            // Shifts of 64 or more are undefined in C++, so a wider row keeps its low 64 bits; the
            // mask below is skipped at 64 for the same reason.
            for (int p = 0; p < perRow && p * m_bits < 64; ++p)
                row |= f.payload[r + p] << (p * m_bits);
            if (rowBits < 64)
                row &= (quint64(1) << rowBits) - 1;
            rows << row;
        }
    }
    return rows;
}
