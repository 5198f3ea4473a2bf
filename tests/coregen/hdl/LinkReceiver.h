#pragma once

// The probe side of a bench's recorded upstream lanes (one line per transmit clock, the lanes'
// words in hex): each lane descrambled and aligned (SimUpstreamLane), then cut into frames
// (SimUpstreamFrames).

#include "sim/SimUpstreamFrames.h"
#include "sim/SimUpstreamLane.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

inline bool ReceiveLanes(const QByteArray &recording, int lanes, int wordBits, bool descramble,
                         SimUpstreamFrames *frames, QString *error)
{
    QVector<SimUpstreamLane> rx(lanes, SimUpstreamLane(wordBits, descramble));
    for (const QByteArray &line : recording.split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        // lines before the lanes carried defined bits are left out
        if (line.trimmed().isEmpty() || words.size() != lanes || line.contains('X') || line.contains('U'))
            continue;
        for (int i = 0; i < lanes; ++i)
            rx[i].Push(words.at(i).toULongLong(nullptr, 16));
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
