#pragma once

#include <QList>
#include <QString>

class CfgDBLinkSettings;
class InitInfo;
class Pll;

// The transceiver model of one end of the probe link: which line rates the end runs, which
// reference clocks reach a line rate and which reference clocks the device accepts. It answers by
// building the PLL model of its device and asking it; every query reads the live link settings.
class Mgt
{
public:
    Mgt() = default;
    virtual ~Mgt();
    Mgt(const Mgt &) = delete;
    Mgt &operator=(const Mgt &) = delete;

    // Highest first.
    virtual QList<quint64> LineRates() = 0;
    virtual bool IsLineRateSupported(quint64 rate) = 0;
    // Lowest first.
    virtual QList<quint64> RefClocksForLineRate(quint64 rate) = 0;
    // The device's reference-clock limits; both 0 without a PLL model.
    virtual void RefClockRange(quint64 *min, quint64 *max) = 0;

    void SetLinkCfg(CfgDBLinkSettings *linkSettings) { m_linkSettings = linkSettings; }
    CfgDBLinkSettings *LinkSettings() const { return m_linkSettings; }
    // "CPLL", "QPLL" or "fPLL"; empty without a PLL model.
    QString PllName() const;
    void DeletePll();
    Pll *CurrentPll() const { return m_pll; }

    // Makes CurrentPll an object of the class that fits the described device, transceiver type and
    // PLL kind (reusing the current one when it has that class) and loads the description into it.
    // 0x80010601 when nothing fits: the model is then dropped, so no query answers from another
    // device.
    quint32 BuildPll(const InitInfo *info);

protected:
    // The quad PLL index a newly loaded quad PLL model takes.
    virtual int FactoryQpllIndex() const { return 0; }
    void SetCurrentPll(Pll *pll);

private:
    CfgDBLinkSettings *m_linkSettings = nullptr;
    Pll *m_pll = nullptr;
};
