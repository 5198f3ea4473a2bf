/*
 * Runs the PllXil searches once for each QPLL number, because device classes choose their VCO and
 * line-rate ranges by that number. The list and support queries put the earlier number back when
 * done, while a successful solve keeps the number that worked, so later reads of QpllNumber match
 * the solution.
 */
#include "devices/transceivers/pll/QPll.h"

#include <algorithm>

bool QPll::IsLineRateSupported(quint64 rate)
{
    const int saved = m_qpllNumber;
    m_qpllNumber = 1;
    bool supported = PllXil::IsLineRateSupported(rate);
    if (!supported) {
        m_qpllNumber = 2;
        supported = PllXil::IsLineRateSupported(rate);
    }
    m_qpllNumber = saved;
    return supported;
}

QList<quint64> QPll::LineRates()
{
    const int saved = m_qpllNumber;
    m_qpllNumber = 1;
    QList<quint64> rates = PllXil::LineRates();
    m_qpllNumber = 2;
    // The second band's rates are appended after the first's, so the joined list needs the sort
    // below to be in descending order again.
    for (quint64 rate : PllXil::LineRates()) {
        if (!rates.contains(rate))
            rates.append(rate);
    }
    m_qpllNumber = saved;
    std::sort(rates.begin(), rates.end(), std::greater<quint64>());
    return rates;
}

QList<quint64> QPll::RefClocksForLineRate(quint64 rate)
{
    const int saved = m_qpllNumber;
    m_qpllNumber = 1;
    QList<quint64> clocks = PllXil::RefClocksForLineRate(rate);
    m_qpllNumber = 2;
    for (quint64 clock : PllXil::RefClocksForLineRate(rate)) {
        if (!clocks.contains(clock))
            clocks.append(clock);
    }
    m_qpllNumber = saved;
    std::sort(clocks.begin(), clocks.end());
    return clocks;
}

// Number 1 wins when both bands solve; the earlier selection returns only on failure.
int QPll::SolveDividers(quint64 refClk, quint64 rate, PllSettings *out)
{
    const int saved = m_qpllNumber;
    for (int number = 1; number <= 2; ++number) {
        m_qpllNumber = number;
        if (PllXil::SolveDividers(refClk, rate, out) == 0)
            return 0;
    }
    m_qpllNumber = saved;
    return -1;
}

// The base method calls the virtual SolveDividers above, which selects the number itself, so that
// choice is the one in force when attributes are returned.
PllAttributes *QPll::Attributes(quint64 refClk, quint64 rate, bool dfe)
{
    const int saved = m_qpllNumber;
    for (int number = 1; number <= 2; ++number) {
        m_qpllNumber = number;
        if (PllAttributes *attrs = PllXil::Attributes(refClk, rate, dfe))
            return attrs;
    }
    m_qpllNumber = saved;
    return nullptr;
}
