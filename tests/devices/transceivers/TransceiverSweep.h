#pragma once

// The sweep every Xilinx PLL class goes through: for the line rates a grid of reference clocks
// reaches (and the rates next to them), a rate is supported exactly when clocks are listed for it,
// and the listed clocks solve to divider sets that the transceiver guides' relations confirm:
// dividers from the guide's lists, the VCO inside one of the guide's bands and inside the class's
// own range, the rate inside the class's range for the output divider, and
//   rate = refclk x N1 x N2 x 2 / (M x F x D)
// within 0.1 ppm (exactly when no division truncated).

#include "TransceiverTest.h"
#include "devices/transceivers/pll/PllSettings.h"
#include "devices/transceivers/pll/PllXil.h"

#include <QPair>
#include <QString>

namespace TransceiverTest {

struct GuideFacts
{
    QList<int> Ms, N2s, N1s, Ds;
    int F;
    QList<QPair<quint64, quint64>> VcoBands;
    quint64 MinRefClk;
};

inline bool InBands(quint64 vco, const GuideFacts &facts)
{
    for (const auto &band : facts.VcoBands) {
        if (band.first <= vco && vco <= band.second)
            return true;
    }
    return false;
}

// The first fault found, or an empty text. A rate cap above 0 takes an even spread of about that
// many of the reached rates; a clock cap likewise solves a spread of the clocks listed for a rate
// (the first and the last always).
inline QString SweepPll(PllXil *pll, const GuideFacts &guide, const QList<quint64> &clockGrid,
                        int rateCap = 0, int clockCap = 0, int *solvedCount = nullptr)
{
    QList<quint64> reached;
    for (quint64 f : clockGrid) {
        pll->SetRefClk(f);
        for (quint64 rate : pll->LineRates()) {
            if (!reached.contains(rate))
                reached << rate;
        }
    }
    QList<quint64> rates;
    const int rateStride = rateCap > 0 ? qMax(1, reached.size() / rateCap) : 1;
    for (int i = 0; i < reached.size(); i += rateStride)
        rates << reached.at(i) << reached.at(i) + 1;
    rates << 0 << 1 << Q_UINT64_C(40000000000) << Q_UINT64_C(7777777777);

    int solved = 0;
    for (quint64 rate : qAsConst(rates)) {
        const QList<quint64> clocks = pll->RefClocksForLineRate(rate);
        if (pll->IsLineRateSupported(rate) != !clocks.isEmpty())
            return QStringLiteral("%1 bit/s: supported and listed clocks disagree").arg(rate);
        const int clockStride = clockCap > 0 ? qMax(1, clocks.size() / clockCap) : 1;
        for (int i = 0; i < clocks.size(); ++i) {
            if (i % clockStride != 0 && i != clocks.size() - 1)
                continue;
            const quint64 clock = clocks.at(i);
            const QString where = QStringLiteral("%1 Hz for %2 bit/s").arg(clock).arg(rate);
            if (clock < guide.MinRefClk)
                return where + QStringLiteral(": below the device's limit");
            PllSettings s;
            if (pll->SolveDividers(clock, rate, &s) != 0)
                return where + QStringLiteral(": does not solve");
            const int d = s.TxOutDiv; // the user's end keeps D as the transmitter's divider
            if (!guide.Ms.contains(s.M) || !guide.N2s.contains(s.N2) || !guide.N1s.contains(s.N1)
                || !guide.Ds.contains(d) || s.F != guide.F)
                return where + QStringLiteral(": dividers M %1 N2 %2 N1 %3 F %4 D %5")
                                   .arg(s.M).arg(s.N2).arg(s.N1).arg(s.F).arg(d);
            if (!InBands(s.Vco, guide))
                return where + QStringLiteral(": VCO %1 outside the guide's bands").arg(s.Vco);
            quint64 min = 0, max = 0;
            pll->VcoRange(&min, &max);
            if (s.Vco < min || s.Vco > max)
                return where + QStringLiteral(": VCO %1 outside the class's range").arg(s.Vco);
            pll->LineRateRange(&min, &max, d);
            if (rate < min || rate > max)
                return where + QStringLiteral(": rate outside the range of D %1").arg(d);
            const quint64 num = clock * quint64(s.N1) * quint64(s.N2) * 2;
            const quint64 den = quint64(s.M) * quint64(s.F) * quint64(d);
            if (!WithinTenthPpm(num, den, rate, 1))
                return where + QStringLiteral(": M %1 N2 %2 N1 %3 D %4 give another rate")
                                   .arg(s.M).arg(s.N2).arg(s.N1).arg(d);
            const bool exact = clock * quint64(s.N2) * quint64(s.N1) == s.Vco * quint64(s.M)
                               && (quint64(d) * rate) % 2 == 0 && s.Vco % quint64(s.F) == 0;
            if (exact && num != rate * den)
                return where + QStringLiteral(": not exact");
            ++solved;
        }
    }
    if (solvedCount)
        *solvedCount = solved;
    return QString();
}

} // namespace TransceiverTest
