/*
 * Tries every combination of the divider lists that the concrete PLL supplies, to list line rates,
 * list reference clocks or solve one clock and rate pair. Attributes runs the solver and hands the
 * resulting PllSettings to the attribute object; DrpWritesFor then passes such an object to the
 * DRP encoder. Each search reads the lists again, so a subclass steers the answers through its own
 * state, as QPll does.
 */
#include "devices/transceivers/pll/PllXil.h"

#include "devices/transceivers/pll/DrpEnc.h"
#include "devices/transceivers/pll/PllAttributes.h"
#include "devices/transceivers/pll/PllSettings.h"
#include "project/CfgDBLinkSettings.h"

#include <algorithm>
#include <functional>

namespace {

// Different divider sets can reach one value, such as M=1 with N2=1 and M=2 with N2=2, so repeats
// are dropped here.
void AppendOnce(QList<quint64> *list, quint64 value)
{
    if (!list->contains(value))
        list->append(value);
}

} // namespace

// Returns the distinct rates, highest first. From 125 MHz with M=1, N2=5, N1=5, F=1 and D=2, the
// VCO is 3.125 GHz and the rate 3.125 Gb/s.
QList<quint64> PllXil::LineRates()
{
    QList<quint64> rates;
    const quint64 refClk = RefClk();
    const QList<int> ms = RefClkDivs();
    const QList<int> n2s = FbDivs();
    const QList<int> n1s = FbDiv45s();
    const QList<int> fs = VcoFactors();
    const QList<int> ds = OutDivsFor();
    for (int m : ms) {
        for (int n2 : n2s) {
            for (int n1 : n1s) {
                for (int f : fs) {
                    for (int d : ds) {
                        const quint64 vco = (refClk * quint64(n2) * quint64(n1)) / quint64(m);
                        const quint64 rate = (2 * (vco / quint64(f))) / quint64(d);
                        if (IsVcoInRange(vco) && IsLineRateInRange(rate, d))
                            AppendOnce(&rates, rate);
                    }
                }
            }
        }
    }
    std::sort(rates.begin(), rates.end(), std::greater<quint64>());
    return rates;
}

// Works back from the rate: 5 Gb/s with F=1 and D=1 needs a 2.5 GHz VCO, and M=1, N2=5, N1=4 then
// give 125 MHz. A clock reached by several divider sets is visited once for each, so the visitor
// has to filter repeats.
void PllXil::ForEachRefClock(quint64 rate, const std::function<bool(quint64)> &visit)
{
    const QList<int> ms = RefClkDivs();
    const QList<int> n2s = FbDivs();
    const QList<int> n1s = FbDiv45s();
    const QList<int> fs = VcoFactors();
    const QList<int> ds = OutDivsFor();
    for (int m : ms) {
        for (int n2 : n2s) {
            for (int n1 : n1s) {
                for (int f : fs) {
                    for (int d : ds) {
                        const quint64 vco = quint64(f) * ((quint64(d) * rate) / 2);
                        if (!IsVcoInRange(vco) || !IsLineRateInRange(rate, d))
                            continue;
                        const quint64 refClk = ((vco * quint64(m)) / quint64(n2)) / quint64(n1);
                        if (IsRefClockInRange(refClk) && !visit(refClk))
                            return;
                    }
                }
            }
        }
    }
}

bool PllXil::IsLineRateSupported(quint64 rate)
{
    bool supported = false;
    // One clock proves the rate, so the visitor answers false and ends the search there.
    ForEachRefClock(rate, [&supported](quint64) {
        supported = true;
        return false;
    });
    return supported;
}

QList<quint64> PllXil::RefClocksForLineRate(quint64 rate)
{
    QList<quint64> clocks;
    ForEachRefClock(rate, [&clocks](quint64 refClk) {
        AppendOnce(&clocks, refClk);
        return true;
    });
    std::sort(clocks.begin(), clocks.end());
    return clocks;
}

// A scaled rate of half the line rate turns d=2 into 4, and the cast drops any fraction. A
// symmetric link bypasses this and uses its own division; on the other path rules must not be
// null.
int PllXil::RxOutDivFor(quint64 rate, int d, const PllAttributes *rules) const
{
    const CfgDBDownstream *downstream = LinkSettings() ? LinkSettings()->Downstream() : nullptr;
    if (downstream && downstream->SymLink())
        return d * downstream->LinkRateDivision();
    const double scaled = rules->ScaledRate(rate);
    if (scaled <= 0.0)
        return d;
    return int((double(rate) / scaled) * d);
}

// The dividers are written to out while the loops run, so they count only after a return of 0; a
// failed search leaves the last set tried.
int PllXil::SolveDividers(quint64 refClk, quint64 rate, PllSettings *out)
{
    const CfgDBDownstream *downstream = LinkSettings() ? LinkSettings()->Downstream() : nullptr;
    // A symmetric link divides the receiver's rate by the division: below 1 nothing solves.
    if (downstream && downstream->SymLink() && downstream->LinkRateDivision() < 1)
        return -1;

    const PllAttributes rules(LinkSettings()); // the base rule for the folded receiver rate
    const QList<int> ms = RefClkDivs();
    const QList<int> n2s = FbDivs();
    const QList<int> n1s = FbDiv45s();
    const QList<int> fs = VcoFactors();
    const QList<int> ds = OutDivsFor();
    // The exact pass finishes before the tolerant one starts, so an exact set late in the order
    // beats a near one found earlier.
    for (int pass = 0; pass < 2; ++pass) {
        for (int m : ms) {
            out->M = m;
            for (int n2 : n2s) {
                out->N2 = n2;
                for (int n1 : n1s) {
                    out->N1 = n1;
                    for (int f : fs) {
                        out->F = f;
                        for (int d : ds) {
                            out->TxOutDiv = d;
                            out->RxOutDiv = RxOutDivFor(rate, d, &rules);
                            const quint64 vco = quint64(f) * ((quint64(d) * rate) / 2);
                            if (!IsVcoInRange(vco) || !IsLineRateInRange(rate, d))
                                continue;
                            const quint64 calc = ((vco * quint64(m)) / quint64(n2)) / quint64(n1);
                            // At 4 Gb/s with F=1, D=1, M=1, N2=3 and N1=5 the truncated clock is
                            // 133333333, so 133333334 matches only in the second pass. Testing
                            // refClk >= calc first keeps the unsigned subtraction from wrapping.
                            const bool hit = pass == 0 ? calc == refClk
                                                       : (refClk >= calc && refClk - calc <= 1);
                            if (!hit)
                                continue;
                            out->LineRate = rate;
                            out->Vco = vco;
                            out->RefClk = refClk;
                            // On the probe's end the directions trade places: the divider from
                            // RxOutDivFor goes to the transmitter.
                            if (UserSide() == 0)
                                std::swap(out->TxOutDiv, out->RxOutDiv);
                            return 0;
                        }
                    }
                }
            }
        }
    }
    return -1;
}

PllAttributes *PllXil::Attributes(quint64 refClk, quint64 rate, bool dfe)
{
    PllSettings settings;
    if (SolveDividers(refClk, rate, &settings) != 0)
        return nullptr;
    // The solver does not set PllKind or Dfe, so both are filled in before the settings go to
    // Compute.
    settings.PllKind = quint8(PllKind());
    settings.Dfe = dfe ? 1 : 0;
    PllAttributes *attrs = AttributesObject();
    if (!attrs)
        return nullptr;
    const bool complete = attrs->Compute(settings);
    // The probe's transceivers are loaded from these codes: never hand out a partial set there.
    if (!complete && UserSide() == 0)
        return nullptr;
    return attrs;
}

// Without an encoder, out stays as it was. The PLL and lanes are handed over on each call, ahead
// of Encode.
void PllXil::DrpWritesFor(const PllAttributes *attrs, QList<quint64> *out)
{
    DrpEnc *encoder = DrpEncoder();
    if (!encoder)
        return;
    encoder->SetPll(this);
    encoder->SetLanes(Lanes());
    encoder->Encode(attrs, out);
}
