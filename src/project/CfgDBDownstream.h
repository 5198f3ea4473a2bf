#pragma once

#include <QByteArray>
#include <QString>

class QDomDocument;
class QDomElement;

// The control link from the probe to the core: an I2C link or transceiver lanes.
class CfgDBDownstream
{
public:
    static constexpr int NrOfLanes = 6;

    CfgDBDownstream();

    void Reset();

    int LinkType() const { return m_linkType; }
    void SetLinkType(int v) { m_linkType = v; }
    QString MgtType() const { return m_mgtType; }
    void SetMgtType(const QString &v) { m_mgtType = v; }
    QString Bank() const { return m_bank; }
    void SetBank(const QString &v) { m_bank = v; }
    bool EnableMGT(int lane) const;
    QByteArray EnableMGTs() const { return m_enableMGTs; }
    void SetEnableMGT(int lane, bool enable);
    bool SymLink() const { return m_symLink; }
    void SetSymLink(bool v) { m_symLink = v; }
    int PreferredLinkRateDivision() const { return m_preferredLinkRateDivision; }
    void SetPreferredLinkRateDivision(int v) { m_preferredLinkRateDivision = v; }
    int LinkRateDivision() const { return m_linkRateDivision; }
    void SetLinkRateDivision(int v) { m_linkRateDivision = v; }
    int Equalization() const { return m_equalization; }
    void SetEqualization(int v) { m_equalization = v; }
    QString SclPin() const { return m_sclPin; }
    void SetSclPin(const QString &v) { m_sclPin = v; }
    int SclType() const { return m_sclType; }
    void SetSclType(int v) { m_sclType = v; }
    QString SdaPin() const { return m_sdaPin; }
    void SetSdaPin(const QString &v) { m_sdaPin = v; }
    int SdaType() const { return m_sdaType; }
    void SetSdaType(int v) { m_sdaType = v; }
    // Whether the user chose the I2C pins (a page edit, a script): chosen pins stay when the part
    // changes, others follow the new part. Saved only when set, so a file without it reads false.
    bool I2cPinsChosen() const { return m_i2cPinsChosen; }
    void SetI2cPinsChosen(bool v) { m_i2cPinsChosen = v; }

    int NrOfEnabledMGTs() const;
    // Enabled lanes when the link is a transceiver link (type 1), else 0.
    int NrOfLinks() const;
    int GtDataWidth() const;
    // 16 without the symmetric link, else the upstream rule for this side's type.
    int GtDataWidthForLineRate(qint64 lineRate) const;

    static QString IoStandardName(int index);
    QString SclIoStandardName() const { return IoStandardName(m_sclType); }
    QString SdaIoStandardName() const { return IoStandardName(m_sdaType); }

    bool operator==(const CfgDBDownstream &other) const;
    bool operator!=(const CfgDBDownstream &other) const { return !(*this == other); }
    bool IsIpEquivalent(const CfgDBDownstream &other) const;

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    void ReadXml(const QDomElement &element);

private:
    int m_linkType = 0;
    QString m_mgtType;
    QString m_bank;
    QByteArray m_enableMGTs;
    bool m_symLink = true;
    int m_preferredLinkRateDivision = 8;
    int m_linkRateDivision = 8;
    int m_equalization = 0;
    QString m_sclPin;
    int m_sclType = 4;
    QString m_sdaPin;
    int m_sdaType = 4;
    bool m_i2cPinsChosen = false;
};
