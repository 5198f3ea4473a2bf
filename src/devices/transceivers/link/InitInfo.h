#pragma once

#include <QByteArray>
#include <QString>

// The description of a Xilinx device that a transceiver model hands to the PLL factory. Its class
// tells the transceiver type (see the InitInfo_* classes).
class InitInfo
{
public:
    InitInfo() = default;
    virtual ~InitInfo() = default;

    // The family's display name exactly as the device database writes it.
    QString Family() const { return m_family; }
    void SetFamily(const QString &family) { m_family = family; }
    QString Package() const { return m_package; }
    void SetPackage(const QString &package) { m_package = package; }
    QString SpeedGrade() const { return m_speedGrade; }
    void SetSpeedGrade(const QString &speedGrade) { m_speedGrade = speedGrade; }
    // One byte per lane, nonzero when used.
    QByteArray Lanes() const { return m_lanes; }
    void SetLanes(const QByteArray &lanes) { m_lanes = lanes; }
    quint64 RefClk() const { return m_refClk; }
    void SetRefClk(quint64 refClk) { m_refClk = refClk; }
    // 0 asks for a channel PLL, anything else for a quad PLL.
    int PllKind() const { return m_pllKind; }
    void SetPllKind(int kind) { m_pllKind = kind; }
    // 1 for the user FPGA's end, 0 for the probe's.
    int UserSide() const { return m_userSide; }
    void SetUserSide(int userSide) { m_userSide = userSide; }

private:
    QString m_family;
    QString m_package;
    QString m_speedGrade;
    QByteArray m_lanes;
    quint64 m_refClk = 0;
    int m_pllKind = 1;
    int m_userSide = 0;
};
