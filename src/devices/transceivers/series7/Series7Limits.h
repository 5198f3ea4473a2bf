#pragma once

#include <QString>
#include <QtGlobal>

// Limits several 7-series classes share.
namespace Series7Limits {

// The full line-rate row: the GTX channel PLL's (Kintex-7, Zynq-7000, Virtex-7) at any speed grade,
// and the GTP PLLs' at -3 or -2.
void FullLineRateRange(quint64 *min, quint64 *max, int outDiv);

// The GTX quad PLL: number 1 the lower band, 2 the upper band (-3 or -2 only). Without a flip-chip
// package the lower band stops at 6.6 Gb/s and the upper band has no D=1 rates.
void GtxQuadVcoRange(int qpllNumber, const QString &speedGrade, quint64 *min, quint64 *max);
void GtxQuadLineRateRange(int qpllNumber, const QString &speedGrade, bool flipChip, quint64 *min,
                          quint64 *max, int outDiv);

// The GTP PLLs' lower line-rate row (a -1 part, or an Artix-7 at 900 mV).
void GtpLowLineRateRange(quint64 *min, quint64 *max, int outDiv);

} // namespace Series7Limits
