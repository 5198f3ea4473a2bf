/*
 * Stores the connector type as a number and the output power as a flag in one Connector element,
 * and checks the type when reading it back.
 */
#include "project/CfgDBConnector.h"

#include "project/CfgDBXml.h"

#include <QDomDocument>
#include <QDomElement>

void CfgDBConnector::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("Connector"));
    e.setAttribute(QStringLiteral("Type"), QString::number(m_type));
    e.setAttribute(QStringLiteral("OutputPower"), CfgDBXml::FlagText(m_outputPower));
    parent.appendChild(e);
}

void CfgDBConnector::ReadXml(const QDomElement &e, QStringList *warnings)
{
    const qint32 type = CfgDBXml::IntAttr(e, QStringLiteral("Type"));
    // Just 0 and 1 pass; 2 or -1 falls back to 0, and the output power is still read afterwards.
    if (type < Hdmi || type > Sfp) {
        // An unknown connector would show as none and be written back as -1.
        CfgDBXml::Warn(warnings, QStringLiteral("Connector type %1 reads as 0 (HDMI).").arg(type));
        m_type = Hdmi;
    } else {
        m_type = type;
    }
    m_outputPower = CfgDBXml::FlagAttr(e, QStringLiteral("OutputPower"));
}
