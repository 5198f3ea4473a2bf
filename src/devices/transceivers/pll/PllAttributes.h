#pragma once

#include <QList>
#include <QString>

class CfgDBLinkSettings;
class RxCdrProbe;
struct PllSettings;

// Turns a solved divider set into the attribute codes of a transceiver type. The base keeps the
// receiver rate the generated core is built for.
class PllAttributes
{
public:
    explicit PllAttributes(CfgDBLinkSettings *linkSettings);
    virtual ~PllAttributes();
    PllAttributes(const PllAttributes &) = delete;
    PllAttributes &operator=(const PllAttributes &) = delete;

    // Derives the attribute values of the divider set. Every code is cleared first, so nothing of
    // an earlier set survives; answers false when a value of the set has no code (or no receiver
    // clock-recovery row), which leaves that code 0.
    virtual bool Compute(const PllSettings &s);
    // The rate folded into the band above 800 Mb/s and up to 1600 Mb/s (0 for 0).
    virtual double ScaledRate(quint64 rate) const;
    // The rate divided by the downstream link's rate division; 0 when the division is below 1.
    virtual double DividedRate(quint64 rate) const;
    virtual RxCdrProbe *CdrTable();
    // ceil(MHz / 25) of the reference clock, 0 for less than 1 MHz; no upper limit.
    virtual int Clk25Div(quint64 refClk) const;

    // The 16-bit words of an HDL hex literal such as "72'h03_0000_23FF_4010_0020", least
    // significant first.
    static QList<quint64> HexWords(QString literal);

    CfgDBLinkSettings *LinkSettings() const { return m_linkSettings; }

    double DownstreamRateMbps = 0.0;

private:
    CfgDBLinkSettings *m_linkSettings;
};
