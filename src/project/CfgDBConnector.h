#pragma once

class QDomDocument;
class QDomElement;
class QStringList;

// The probe's connector of the link: 0 HDMI, 1 SFP.
class CfgDBConnector
{
public:
    enum Type { Hdmi = 0, Sfp = 1 };

    CfgDBConnector() = default;

    void Reset() { *this = CfgDBConnector(); }

    int Type() const { return m_type; }
    void SetType(int v) { m_type = v; }
    bool OutputPower() const { return m_outputPower; }
    void SetOutputPower(bool v) { m_outputPower = v; }

    bool operator==(const CfgDBConnector &o) const { return m_type == o.m_type && m_outputPower == o.m_outputPower; }
    bool operator!=(const CfgDBConnector &o) const { return !(*this == o); }

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    // A type other than HDMI or SFP reads as HDMI, with a warning.
    void ReadXml(const QDomElement &element, QStringList *warnings = nullptr);

private:
    int m_type = 0;
    bool m_outputPower = false;
};
