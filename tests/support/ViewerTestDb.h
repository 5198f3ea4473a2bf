#pragma once
// The viewer tests' capture: 2 captures of 1000 samples, trigger 100, one row per sample of
// 5 bytes: clk (id 1, bit 0) toggling every 10 samples, cnt[7:0] (id 2, bits 8..15) counting
// samples, k[11:0] (id 3, bits 16..27) constant 0xABC, tri[7:0] (id 4, bits 32..39) a triangle
// 0..255..0 with period 510.
#include "support/SmallSdf.h"

namespace ViewerTestDb {
enum : quint32 { Clk = 1, Cnt = 2, K = 3, Tri = 4 };

inline int TriangleAt(quint64 s)
{
    const int p = static_cast<int>(s % 510);
    return p <= 255 ? p : 510 - p;
}

inline bool Write(const QString &path, quint64 samplesPerCapture = 1000, quint64 captures = 2)
{
    EncSignalDefinitionList definitions;
    SmallSdf::AddDefinition(definitions, Clk, 1, 1, 0, QStringLiteral("top/clk"));
    SmallSdf::AddDefinition(definitions, Cnt, 2, 8, 8, QStringLiteral("top/cnt"));
    SmallSdf::AddDefinition(definitions, K, 2, 12, 16, QStringLiteral("top/k"));
    SmallSdf::AddDefinition(definitions, Tri, 2, 8, 32, QStringLiteral("top/tri"));
    const quint64 n = samplesPerCapture * captures;
    QVector<quint8> rows;
    QVector<quint64> samples;
    for (quint64 s = 0; s < n; ++s) {
        rows << quint8((s / 10) % 2) << quint8(s & 0xFF) << quint8(0xBC) << quint8(0x0A) << quint8(TriangleAt(s));
        samples << s;
    }
    return SmallSdf::WriteRows(path, definitions, 5, rows.constData(), quint32(n), samples.constData(), n, captures, 100);
}
} // namespace ViewerTestDb
