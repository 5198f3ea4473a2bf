#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QDomDocument;
class QDomElement;

// The transceiver link that carries the captured samples from the core to the probe.
class CfgDBUpstream
{
public:
    static constexpr int NrOfLanes = 6;

    CfgDBUpstream();

    void Reset();

    QString MgtType() const { return m_mgtType; }
    void SetMgtType(const QString &v) { m_mgtType = v; }
    bool IpUsesQpll() const { return m_ipUsesQpll; }
    void SetIpUsesQpll(bool v) { m_ipUsesQpll = v; }
    bool ProbeUsesQpll() const { return m_probeUsesQpll; }
    void SetProbeUsesQpll(bool v) { m_probeUsesQpll = v; }
    bool ScrambleSync() const { return m_scrambleSync; }
    void SetScrambleSync(bool v) { m_scrambleSync = v; }
    QString Bank() const { return m_bank; }
    void SetBank(const QString &v) { m_bank = v; }
    // Lane flag; false for a lane outside 0 to 5.
    bool EnableMGT(int lane) const;
    QByteArray EnableMGTs() const { return m_enableMGTs; }
    // Sets a lane flag and recomputes the link width; a lane outside 0 to 5 is ignored.
    void SetEnableMGT(int lane, bool enable);
    QStringList TransceiverSites() const { return m_transceiverSites; }
    void SetTransceiverSites(const QStringList &v) { m_transceiverSites = v; }
    // 16 bits per enabled lane, 16 when none is enabled.
    int LinkWidth() const { return m_linkWidth; }
    int NrOfEnabledMGTs() const;

    // The user-side width: 32 for "GX", "GTP", "GTX", "GTH" and "GTY", else 0.
    int GtDataWidth() const;
    // The internal width: for "GX", "GTX", "GTH" and "GTY" 64 above 6.6 Gb/s, else 32; "GTP" 32;
    // any other type 0.
    int GtDataWidthForLineRate(qint64 lineRate) const;
    // The transceiver data width rules, shared with the downstream side.
    static int UserDataWidth(const QString &mgtType);
    static int DataWidthForLineRate(const QString &mgtType, qint64 lineRate);

    // Copies the saved fields; the derived flags and sites stay the target's.
    void AssignFrom(const CfgDBUpstream &other);
    bool operator==(const CfgDBUpstream &other) const;
    bool operator!=(const CfgDBUpstream &other) const { return !(*this == other); }
    bool IsIpEquivalent(const CfgDBUpstream &other) const;

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    void ReadXml(const QDomElement &element);

private:
    QString m_mgtType;
    bool m_ipUsesQpll = false;
    bool m_probeUsesQpll = false;
    bool m_scrambleSync = false;
    QString m_bank;
    QByteArray m_enableMGTs;
    QStringList m_transceiverSites;
    int m_linkWidth = 16;
};
