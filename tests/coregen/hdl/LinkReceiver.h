#pragma once

// The probe side of a bench's recorded upstream lanes (one line per transmit clock, the lanes'
// words in hex): each lane descrambled and aligned (SimUpstreamLane), then cut into frames
// (SimUpstreamFrames). Optionally each lane first reaches the receiver `skews[i]` words late and
// `slips[i]` bits off its word boundary, as lanes of their own lengths and phases would.

#include "sim/probe/SimUpstreamFrames.h"
#include "sim/probe/SimUpstreamLane.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

inline bool ReceiveLanes(const QByteArray &recording, int lanes, int wordBits, bool descramble,
                         SimUpstreamFrames *frames, QString *error, const QList<int> &slips = {},
                         const QList<int> &skews = {})
{
    QVector<SimUpstreamLane> rx(lanes, SimUpstreamLane(wordBits, descramble));
    const quint64 mask = wordBits == 64 ? ~quint64(0) : (quint64(1) << wordBits) - 1;
    QVector<quint64> carry(lanes, 0);
    for (int i = 0; i < lanes; ++i)
        for (int k = 0; k < skews.value(i); ++k)
            rx[i].Push(0x2468ACE13579BDF0ull & mask);
    for (const QByteArray &line : recording.split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        // lines before the lanes carried defined bits are left out
        if (line.trimmed().isEmpty() || words.size() != lanes || line.contains('X') || line.contains('U'))
            continue;
        for (int i = 0; i < lanes; ++i) {
            const quint64 w = words.at(i).toULongLong(nullptr, 16);
            const int slip = slips.value(i) % wordBits;
            rx[i].Push(slip == 0 ? w : ((w << slip) | carry[i]) & mask);
            carry[i] = slip == 0 ? 0 : w >> (wordBits - slip);
        }
    }
    QVector<QVector<quint64>> laneWords;
    for (int i = 0; i < lanes; ++i) {
        if (!rx[i].Locked()) {
            *error = QStringLiteral("lane %1 did not lock").arg(i);
            return false;
        }
        laneWords << rx[i].Words();
    }
    return frames->Parse(laneWords, error);
}
