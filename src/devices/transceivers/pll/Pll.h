#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class CfgDBLinkSettings;
class DeviceAC;

// A transceiver PLL: multiplies a reference clock up to a VCO frequency and divides it down to a
// line rate. Frequencies are exact integers in Hz, line rates in bit/s.
class Pll
{
public:
    explicit Pll(CfgDBLinkSettings *linkSettings);
    virtual ~Pll();
    Pll(const Pll &) = delete;
    Pll &operator=(const Pll &) = delete;

    virtual QString Name() const = 0;
    // Line rates reachable from RefClk, highest first.
    virtual QList<quint64> LineRates() = 0;
    virtual bool IsLineRateSupported(quint64 rate) = 0;
    // Reference clocks inside the device's limits that reach the rate, lowest first.
    virtual QList<quint64> RefClocksForLineRate(quint64 rate) = 0;
    // The family's reference-clock limits, loaded with Package and SpeedGrade; owned by the PLL.
    // Null when the PLL has no limit object.
    virtual DeviceAC *DeviceAc() = 0;
    virtual void VcoRange(quint64 *min, quint64 *max) const = 0;
    virtual void LineRateRange(quint64 *min, quint64 *max, int outDiv) const = 0;

    bool IsVcoInRange(quint64 vco) const;
    bool IsLineRateInRange(quint64 rate, int outDiv) const;
    // False without a limit object.
    bool IsRefClockInRange(quint64 refClk);

    CfgDBLinkSettings *LinkSettings() const { return m_linkSettings; }
    quint64 RefClk() const { return m_refClk; }
    void SetRefClk(quint64 refClk) { m_refClk = refClk; }
    QString Package() const { return m_package; }
    void SetPackage(const QString &package) { m_package = package; }
    QString SpeedGrade() const { return m_speedGrade; }
    void SetSpeedGrade(const QString &speedGrade) { m_speedGrade = speedGrade; }
    int CoreVoltage() const { return m_coreVoltage; }
    // The core supply in millivolts; families whose parts run at another supply set it in their
    // constructor, and the factory gives low-voltage 7-series parts theirs.
    void SetCoreVoltage(int millivolts) { m_coreVoltage = millivolts; }
    QByteArray Lanes() const { return m_lanes; }
    void SetLanes(const QByteArray &lanes) { m_lanes = lanes; }
    int UserSide() const { return m_userSide; }
    void SetUserSide(int userSide) { m_userSide = userSide; }

private:
    CfgDBLinkSettings *m_linkSettings;
    quint64 m_refClk = 0;
    QString m_package;
    QString m_speedGrade;
    int m_coreVoltage = 1000;
    QByteArray m_lanes;
    int m_userSide = 0;
};
