#pragma once

#include "devices/transceivers/pll/Pll.h"
#include "devices/transceivers/zevod/FPllCounters.h"

#include <functional>

// A Zevod fPLL: the VCO runs at 2 x M x refClk / N and the line rate is VCO / L. The searches walk
// N (outermost), M and L in list order, every division truncating.
class PllAlt : public Pll
{
public:
    // Builds the reference-clock limits of the link's family (none for another family).
    explicit PllAlt(CfgDBLinkSettings *linkSettings);
    ~PllAlt() override;

    QList<quint64> LineRates() override;
    bool IsLineRateSupported(quint64 rate) override;
    // The clocks that pass the device limits; a clock need not give the rate back exactly, since
    // the division by M truncates before the multiplication by N.
    QList<quint64> RefClocksForLineRate(quint64 rate) override;
    DeviceAC *DeviceAc() override;

    virtual const QList<int> &NCounters() const { return m_n; }
    virtual const QList<int> &MCounters() const { return m_m; }
    virtual const QList<int> &LCounters() const { return m_l; }

    // The counters that reach the rate from exactly refClk with the highest VCO (the last such set
    // in loop order among equal VCOs); all 0 when none does.
    FPllCounters SolveCounters(quint64 refClk, quint64 rate);

protected:
    // Every family: N 1 to 32, M 8 to 127, L 1, 2, 4, 8.
    void FillCounters();

private:
    // Calls visit with the counters, VCO and reference clock of every combination that reaches the
    // rate from a clock inside the device's limits, in loop order, until it answers false.
    void ForEachRefClock(quint64 rate,
                         const std::function<bool(const FPllCounters &, quint64, quint64)> &visit);

    DeviceAC *m_ac = nullptr;
    QList<int> m_n;
    QList<int> m_m;
    QList<int> m_l;
};
