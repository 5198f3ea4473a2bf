/*
 * Searches the counter combinations of an fPLL in both directions. LineRates goes from the
 * reference clock to the rates it can give, while ForEachRefClock goes from a rate back to the
 * clocks and serves the support test, the clock list and the choice of counters through its
 * visitor. The counter lists stay empty until FillCounters runs, and a search over an empty list
 * finds nothing.
 */
#include "devices/transceivers/zevod/PllAlt.h"

#include "devices/transceivers/zevod/DeviceAC_Arria10.h"
#include "devices/transceivers/zevod/DeviceAC_Cyclone10.h"
#include "devices/transceivers/zevod/DeviceAC_Stratix10.h"
#include "project/CfgDBLinkSettings.h"

#include <algorithm>
#include <map>
#include <vector>

PllAlt::PllAlt(CfgDBLinkSettings *linkSettings)
    : Pll(linkSettings)
{
    // A null link, a link with no FPGA or another family leaves m_ac null, and DeviceAc then
    // returns null.
    const CfgDBFpga *fpga = linkSettings ? linkSettings->Fpga() : nullptr;
    if (fpga && fpga->IsCyclone10())
        m_ac = new DeviceAC_Cyclone10;
    else if (fpga && fpga->IsArria10())
        m_ac = new DeviceAC_Arria10;
    else if (fpga && fpga->IsStratix10())
        m_ac = new DeviceAC_Stratix10;
}

PllAlt::~PllAlt()
{
    delete m_ac;
    m_ac = nullptr;
}

void PllAlt::FillCounters()
{
    // Clearing first keeps a repeated call from appending every value twice.
    m_n.clear();
    m_m.clear();
    m_l.clear();
    for (int n = 1; n <= 32; ++n)
        m_n.append(n);
    for (int m = 8; m <= 127; ++m)
        m_m.append(m);
    m_l = {1, 2, 4, 8};
}

DeviceAC *PllAlt::DeviceAc()
{
    // Package and speed grade are set again at each request, so the limits follow the current
    // ones. The object stays owned by this class.
    if (m_ac)
        m_ac->Set(Package(), SpeedGrade());
    return m_ac;
}

QList<quint64> PllAlt::LineRates()
{
    std::vector<quint64> found;
    const quint64 refClk = RefClk();
    const QList<int> &ns = NCounters();
    const QList<int> &ms = MCounters();
    const QList<int> &ls = LCounters();
    for (int n : ns) {
        for (int m : ms) {
            for (int l : ls) {
                // Multiplying before dividing loses less: with refClk 100000000, N 3 and M 100
                // this gives 6666666666, while dividing first would give 6666666600.
                const quint64 vco = (2 * quint64(quint32(m)) * refClk) / quint64(quint32(n));
                const quint64 rate = 2 * ((vco / 2) / quint64(quint32(l)));
                if (IsVcoInRange(vco) && IsLineRateInRange(rate, 0))
                    found.push_back(rate);
            }
        }
    }
    std::sort(found.begin(), found.end(), std::greater<quint64>());
    // Equal ratios such as M 50 / N 1 and M 100 / N 2 give the same rate; unique drops only
    // neighbours, hence the sort before it.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return QList<quint64>(found.begin(), found.end());
}

void PllAlt::ForEachRefClock(
    quint64 rate, const std::function<bool(const FPllCounters &, quint64, quint64)> &visit)
{
    const quint64 h = rate / 2;
    const QList<int> &ns = NCounters();
    const QList<int> &ms = MCounters();
    const QList<int> &ls = LCounters();
    for (int n : ns) {
        for (int m : ms) {
            for (int l : ls) {
                const quint64 vco = 2 * h * quint64(quint32(l));
                if (!IsVcoInRange(vco) || !IsLineRateInRange(rate, 0))
                    continue;
                // For rate 10000000000 with L 1, M 9 and N 1 the clock is 555555555, which gives
                // back only 9999999990.
                const quint64 f
                    = ((h * quint64(quint32(l))) / quint64(quint32(m))) * quint64(quint32(n));
                if (IsRefClockInRange(f) && !visit(FPllCounters{n, m, l}, vco, f))
                    return;
            }
        }
    }
}

bool PllAlt::IsLineRateSupported(quint64 rate)
{
    bool supported = false;
    ForEachRefClock(rate, [&supported](const FPllCounters &, quint64, quint64) {
        supported = true;
        // One hit is enough, so false ends the search.
        return false;
    });
    return supported;
}

QList<quint64> PllAlt::RefClocksForLineRate(quint64 rate)
{
    std::vector<quint64> found;
    ForEachRefClock(rate, [&found](const FPllCounters &, quint64, quint64 f) {
        found.push_back(f);
        return true;
    });
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return QList<quint64>(found.begin(), found.end());
}

FPllCounters PllAlt::SolveCounters(quint64 refClk, quint64 rate)
{
    // The last set in loop order for each VCO; the highest VCO wins.
    std::map<quint64, FPllCounters> byVco;
    ForEachRefClock(rate, [&byVco, refClk](const FPllCounters &c, quint64 vco, quint64 f) {
        // A later set with the same VCO overwrites the earlier one.
        if (f == refClk)
            byVco[vco] = c;
        return true;
    });
    if (byVco.empty())
        return FPllCounters();
    // The map is ordered by VCO, so its last entry is the highest. For 3 Gb/s, L 4 (12 GHz) beats
    // L 2 (6 GHz) when both are in range.
    return byVco.rbegin()->second;
}
