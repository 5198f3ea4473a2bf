/*
 * Computes the line rates a receiver can lock to. A derived class sets the base band and the
 * maximum, then passes its fPLL to RatesFrom, which reads only the counters from it.
 */
#include "devices/transceivers/zevod/Cdr.h"

#include "devices/transceivers/zevod/PllAlt.h"

#include <algorithm>
#include <vector>

Cdr::Cdr(CfgDBLinkSettings *linkSettings)
    : m_linkSettings(linkSettings)
{
}

Cdr::~Cdr() = default;

void Cdr::ClampToSupply()
{
    const quint64 limit = m_vccGxb == 950 ? Q_UINT64_C(11300000000) : Q_UINT64_C(12500000000);
    // This can only lower the stored maximum; raising it again takes SetMaxLineRate.
    m_maxLineRate = std::min(m_maxLineRate, limit);
}

QList<quint64> Cdr::RatesFrom(const PllAlt &pll) const
{
    const QList<int> ms = pll.MCounters();
    const QList<int> ls = pll.LCounters();
    std::vector<quint64> base;
    base.reserve(256);
    for (int m : ms) {
        for (int l : ls) {
            // The division drops any remainder, and an L counter must not be 0. With a 100 MHz
            // clock, M = 16 and L = 2 give 1.6 Gb/s. A clock of 0 gives 0, which falls below a
            // non-zero band and leaves the list empty.
            const quint64 b = (2 * quint64(quint32(m)) * m_refClk) / quint64(quint32(l));
            if (m_baseLow <= b && b <= m_baseHigh)
                base.push_back(b);
        }
    }
    std::sort(base.begin(), base.end());

    std::vector<quint64> rates;
    rates.reserve(256);
    // Different M and L pairs can give the same rate, and so can doubling: 2 x 1.6 Gb/s equals a
    // base rate of 3.2 Gb/s, as both band ends count.
    auto appendOnce = [&rates](quint64 value) {
        if (std::find(rates.begin(), rates.end(), value) == rates.end())
            rates.push_back(value);
    };
    for (quint64 b : base) {
        appendOnce(b);
        // With a maximum of 12.5 Gb/s the quadruple needs a base of at most 3.125 Gb/s, so 3.2
        // Gb/s is only doubled.
        if (b <= m_maxLineRate / 4)
            appendOnce(4 * b);
        if (b <= m_maxLineRate / 2)
            appendOnce(2 * b);
    }
    // Multiples of a small base can exceed later bases, so the sorted input does not keep the
    // output in order.
    std::sort(rates.begin(), rates.end());
    return QList<quint64>(rates.begin(), rates.end());
}
