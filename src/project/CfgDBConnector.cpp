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

void CfgDBConnector::ReadXml(const QDomElement &e)
{
    m_type = CfgDBXml::IntAttr(e, QStringLiteral("Type"));
    m_outputPower = CfgDBXml::FlagAttr(e, QStringLiteral("OutputPower"));
}
