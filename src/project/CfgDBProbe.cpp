/*
 * Compares probes by id, width and name together and appends a probe as one XML element; two
 * probes of the same name but different ids are unequal.
 */
#include "project/CfgDBProbe.h"

#include <QDomDocument>
#include <QDomElement>

bool CfgDBProbe::operator==(const CfgDBProbe &other) const
{
    return m_id == other.m_id && m_width == other.m_width && m_name == other.m_name;
}

void CfgDBProbe::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("Probe"));
    e.setAttribute(QStringLiteral("Name"), m_name);
    e.setAttribute(QStringLiteral("Id"), QString::number(m_id));
    e.setAttribute(QStringLiteral("Width"), QString::number(m_width));
    parent.appendChild(e);
}
