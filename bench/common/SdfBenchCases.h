#pragma once

// The capture shapes both signal-database benchmarks run: the encoder benchmark writes them and
// the reader benchmark reads the same files back.

#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/format/EncSignalDefinitionList.h"

#include <QString>
#include <QtGlobal>

#include <QMessageLogContext>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace SdfBench {

struct Case
{
    int number;
    int signalCount;
    int width;
    quint64 rows;
    quint64 denseRows;  // rows at a 100 % change density, when fewer than `rows`; 0: the same
};

inline constexpr Case kCases[] = {
    {1, 64, 16, 10000000, 0},
    {2, 4096, 1, 1000000, 100000},
    {3, 8, 512, 1000000, 0},
    {4, 1024, 4, 1000000, 100000},
};
// Percent of rows at which a signal changes.
inline constexpr double kDensities[] = {0.0, 1.0, 100.0};

// Signal i has id i + 1 and sits at bit i * width of the row.
inline void FillDefinitions(const Case &c, EncSignalDefinitionList *definitions)
{
    for (int s = 0; s < c.signalCount; ++s) {
        EncSignalDefinition d;
        d.SetId(s + 1);
        d.SetFlags(c.width == 1 ? 1 : 2);
        d.SetName(QStringLiteral("s%1").arg(s));
        d.SetWidth(c.width);
        d.SetBitOffset(s * c.width);
        definitions->Add(d);
    }
}

// Rows of the case: every signal starts at a random value and changes with the given density;
// a change flips one random bit of the signal. Callers reuse the block cyclically for longer runs.
// When changesPerRow is given, it receives per row the number of signals whose value differs from
// the row before; for row 0, from the block's last row (the block is reused cyclically).
inline std::vector<quint8> BuildRows(const Case &c, double density, int rowSize, int rowCount,
                                     std::vector<quint32> *changesPerRow = nullptr)
{
    if (changesPerRow)
        changesPerRow->assign(static_cast<size_t>(rowCount), 0);
    std::vector<quint8> rows(static_cast<size_t>(rowSize) * static_cast<size_t>(rowCount));
    std::mt19937_64 random(quint64(c.number) * 7919 + quint64(density * 100));
    std::vector<quint8> current(static_cast<size_t>(rowSize));
    for (quint8 &b : current)
        b = quint8(random());
    const double p = density / 100.0;
    std::vector<qint64> nextChange(static_cast<size_t>(c.signalCount), qint64(rowCount));
    std::geometric_distribution<qint64> gap(p > 0 && p < 1 ? p : 0.5);
    for (int s = 0; s < c.signalCount && p > 0; ++s)
        nextChange[size_t(s)] = p >= 1 ? 1 : 1 + gap(random);
    for (int r = 0; r < rowCount; ++r) {
        for (int s = 0; s < c.signalCount; ++s) {
            if (nextChange[size_t(s)] != r)
                continue;
            const qint64 bit = qint64(s) * c.width + qint64(random() % quint64(c.width));
            current[size_t(bit / 8)] ^= quint8(1u << (bit % 8));
            if (changesPerRow && r > 0)
                ++(*changesPerRow)[size_t(r)];
            nextChange[size_t(s)] = p >= 1 ? r + 1 : r + 1 + gap(random);
        }
        std::copy(current.begin(), current.end(), rows.begin() + qint64(r) * rowSize);
    }
    if (changesPerRow && rowCount > 0) {
        // The wrap from the last row back to the first.
        const quint8 *first = rows.data();
        const quint8 *last = rows.data() + qint64(rowCount - 1) * rowSize;
        for (int s = 0; s < c.signalCount; ++s) {
            for (int b = s * c.width; b < (s + 1) * c.width; ++b) {
                if ((first[b / 8] ^ last[b / 8]) & (1u << (b % 8))) {
                    ++(*changesPerRow)[0];
                    break;
                }
            }
        }
    }
    return rows;
}

// Message handler of the benchmark programs: debug chatter is dropped, the rest goes to stderr.
inline void QuietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace SdfBench
