#pragma once

#include "devices/transceivers/pll/Pll.h"

#include <functional>

class DrpEnc;
class PllAttributes;
struct PllSettings;

// A Xilinx transceiver PLL with its exhaustive divider searches. All four searches walk the same
// nested loops, outermost first: M over RefClkDivs, N2 over FbDivs, N1 over FbDiv45s, F over
// VcoFactors, D over OutDivsFor; the first match in that order wins. The relation:
//   VCO = F x ((D x rate) / 2),  refClk = ((VCO x M) / N2) / N1,
// and the other way round VCO = (refClk x N2 x N1) / M, rate = (2 x (VCO / F)) / D, every division
// truncating.
class PllXil : public Pll
{
public:
    using Pll::Pll;

    QList<quint64> LineRates() override;
    bool IsLineRateSupported(quint64 rate) override;
    QList<quint64> RefClocksForLineRate(quint64 rate) override;

    // 0 channel PLL, 1 quad PLL.
    virtual int PllKind() const = 0;
    // 0 and a filled out when a divider set turns refClk into rate (exactly, or from a clock 1 Hz
    // above the truncated computed one); -1 when none does, or when the link's rate division is
    // below 1 on a symmetric link.
    virtual int SolveDividers(quint64 refClk, quint64 rate, PllSettings *out);
    // The attribute object computed for the pair, or null when the pair does not solve. On the
    // probe's end a pair whose codes are not all known counts as not solved.
    virtual PllAttributes *Attributes(quint64 refClk, quint64 rate, bool dfe);
    virtual QList<int> RefClkDivs() const { return {1}; }
    virtual QList<int> FbDivs() const { return {1}; }
    virtual QList<int> FbDiv45s() const { return {1}; }
    virtual QList<int> VcoFactors() const { return {1}; }
    virtual QList<int> OutDivs() const { return {1}; }
    virtual QList<int> OutDivsFor() const { return OutDivs(); }
    virtual PllAttributes *AttributesObject() = 0;
    virtual DrpEnc *DrpEncoder() = 0;

    // Appends the DRP words that load the attribute codes into the transceivers of Lanes.
    void DrpWritesFor(const PllAttributes *attrs, QList<quint64> *out);

private:
    // Calls visit with every reference clock inside the device's limits that reaches the rate, in
    // loop order, until it answers false.
    void ForEachRefClock(quint64 rate, const std::function<bool(quint64)> &visit);
    // The receiver output divider a solution with output divider d gets.
    int RxOutDivFor(quint64 rate, int d, const PllAttributes *rules) const;
};
