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
                const quint64 vco = (2 * quint64(quint32(m)) * refClk) / quint64(quint32(n));
                const quint64 rate = 2 * ((vco / 2) / quint64(quint32(l)));
                if (IsVcoInRange(vco) && IsLineRateInRange(rate, 0))
                    found.push_back(rate);
            }
        }
    }
    std::sort(found.begin(), found.end(), std::greater<quint64>());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return QList<quint64>(found.begin(), found.end());
}

bool PllAlt::IsLineRateSupported(quint64 rate)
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
                const quint64 f = ((h * quint64(quint32(l))) / quint64(quint32(m))) * quint64(quint32(n));
                if (IsRefClockInRange(f))
                    return true;
            }
        }
    }
    return false;
}

QList<quint64> PllAlt::RefClocksForLineRate(quint64 rate)
{
    std::vector<quint64> found;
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
                const quint64 f = ((h * quint64(quint32(l))) / quint64(quint32(m))) * quint64(quint32(n));
                if (IsRefClockInRange(f))
                    found.push_back(f);
            }
        }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return QList<quint64>(found.begin(), found.end());
}

FPllCounters PllAlt::SolveCounters(quint64 refClk, quint64 rate)
{
    std::map<quint64, FPllCounters> byVco;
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
                const quint64 f = ((h * quint64(quint32(l))) / quint64(quint32(m))) * quint64(quint32(n));
                if (!IsRefClockInRange(f) || f != refClk)
                    continue;
                byVco[vco] = FPllCounters{n, m, l};
            }
        }
    }
    if (byVco.empty())
        return FPllCounters();
    return byVco.rbegin()->second;
}
