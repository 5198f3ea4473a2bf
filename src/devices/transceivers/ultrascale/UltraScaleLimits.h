#pragma once

#include <QList>
#include <QtGlobal>

// Limit rows and divider lists the UltraScale and UltraScale+ classes share. A row holds the limit
// texts (Gb/s) for the output dividers 1, 2, 4, 8 and 16, null where a divider has none.
namespace UltraScaleLimits {

using Row = const char *const[5];

// The channel PLLs' minima and their wide and narrow maxima.
extern Row CpllMin;
extern Row CpllWide;
extern Row CpllNarrow;
// The quad PLLs' minima: QPLL0 and QPLL1.
extern Row Qpll0Min;
extern Row Qpll1Min;

// The quad PLLs' VCO: QPLL0 (number 1) 9.8 to 16.375 GHz, any other number 8.0 to 13.0 GHz.
void QuadVcoRange(int qpllNumber, quint64 *min, quint64 *max);

// Both outputs 0, then the minimum of the divider from minRow and, when maxRow is given, the
// maximum from maxRow. A divider without a minimum leaves both at 0; a null maxRow leaves the
// maximum at 0.
void SetRange(quint64 *min, quint64 *max, int outDiv, const char *const *minRow,
              const char *const *maxRow);

// The quad PLL feedback dividers: 16, 20, 32, 40, 60, 64, 66, 80, 84, 90, 96, 100, 112, 120, 125,
// 150, 160.
QList<int> SeventeenFbDivs();
// Every integer from 16 to 160.
QList<int> FbDivs16To160();

} // namespace UltraScaleLimits
