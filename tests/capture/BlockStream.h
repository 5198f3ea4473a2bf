#pragma once

// Builds the probe's channel-7 block stream by hand: block headers, blocks in column order and
// packets cut at any payload sizes.

#include "probe/packet/PacketType.h"

#include <QVector>

namespace BlockStream {

using Row = QVector<quint16>;

inline quint32 Header(quint32 index, quint32 rows, bool breakChecksum = false)
{
    quint32 h = ((index & 0xFFF) << 16) | ((rows - 1) & 0x1FFF);
    quint32 sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += (h >> (4 * i)) & 0xF;
    sum = (sum + (breakChecksum ? 1 : 0)) % 16;
    return h | (sum << 28);
}

// Appends one block of rows (each W words) in column order, with the given header.
inline void AppendBlock(QVector<quint16> &stream, quint32 header, const QVector<Row> &rows, int words)
{
    stream << quint16(header & 0xFFFF) << quint16(header >> 16);
    for (int k = 0; k < words; ++k)
        for (const Row &r : rows)
            stream << r[k];
}

// Cuts the stream into packets of the given payload sizes, cycling through them, numbered as the
// probe numbers them (the first with the resync flag).
inline QVector<PacketType> Packets(const QVector<quint16> &stream, const QVector<int> &sizes)
{
    QVector<PacketType> out;
    int pos = 0;
    int s = 0;
    while (pos < stream.size()) {
        const int n = qMin(sizes[s++ % sizes.size()], stream.size() - pos);
        PacketType p(PacketWords, 0);
        p[0] = quint16((7u << 13) | (quint32(n - 1) << 4));
        p[1] = out.isEmpty() ? quint16(0x800) : quint16(out.size() % 2048);
        for (int i = 0; i < n; ++i)
            p[PacketHeaderWords + i] = stream[pos + i];
        pos += n;
        out << p;
    }
    return out;
}

} // namespace BlockStream
