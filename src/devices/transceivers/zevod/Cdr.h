#pragma once

#include <QList>

class CfgDBLinkSettings;
class PllAlt;

// The line rates a Zevod receiver's clock recovery locks to from a reference clock: the rates the
// fPLL's M and L counters give inside a base band, and their double and quadruple up to the
// highest rate. The reference clock and the supply voltage are set before LineRates.
class Cdr
{
public:
    explicit Cdr(CfgDBLinkSettings *linkSettings);
    virtual ~Cdr();
    Cdr(const Cdr &) = delete;
    Cdr &operator=(const Cdr &) = delete;

    // Ascending.
    virtual QList<quint64> LineRates() = 0;

    void SetRefClock(quint64 refClk) { m_refClk = refClk; }
    // The base band runs from the value to twice the value.
    void SetBaseRange(quint64 low)
    {
        m_baseLow = low;
        m_baseHigh = 2 * low;
    }
    void SetMaxLineRate(quint64 rate) { m_maxLineRate = rate; }
    void SetVccGxb(int millivolts) { m_vccGxb = millivolts; }

    quint64 MaxLineRate() const { return m_maxLineRate; }

protected:
    CfgDBLinkSettings *LinkSettings() const { return m_linkSettings; }
    // At 950 mV the highest rate is at most 11.3 Gb/s, else at most 12.5 Gb/s.
    void ClampToSupply();
    // The rates from the counters of the family's fPLL (which the caller owns).
    QList<quint64> RatesFrom(const PllAlt &pll) const;

private:
    CfgDBLinkSettings *m_linkSettings;
    quint64 m_refClk = 0;
    quint64 m_baseLow = 0;
    quint64 m_baseHigh = 0;
    quint64 m_maxLineRate = 0;
    int m_vccGxb = 0;
};
