/*
 * Stores the implementation settings as attributes of one XML element, with the list of runs
 * joined into a comma-separated text.
 */
#include "project/CfgDBImplementation.h"

#include "project/CfgDBXml.h"

#include <QDomDocument>
#include <QDomElement>

void CfgDBImplementation::Reset()
{
    m_enable = false;
    m_all.clear();
    m_runBitGen = false;
}

bool CfgDBImplementation::operator==(const CfgDBImplementation &o) const
{
    // Compares the stored bitstream flag, not RunBitGen(), so two disabled settings can still
    // differ.
    return m_enable == o.m_enable && m_all == o.m_all && m_current == o.m_current
           && m_runBitGen == o.m_runBitGen;
}

void CfgDBImplementation::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("Implementation"));
    e.setAttribute(QStringLiteral("Enable"), CfgDBXml::FlagText(m_enable));
    e.setAttribute(QStringLiteral("All"), m_all.join(QLatin1Char(',')));
    e.setAttribute(QStringLiteral("Current"), m_current);
    // Written through the getter, so a disabled implementation saves this flag as off.
    e.setAttribute(QStringLiteral("RunBitGen"), CfgDBXml::FlagText(RunBitGen()));
    parent.appendChild(e);
}

void CfgDBImplementation::ReadXml(const QDomElement &e)
{
    m_enable = CfgDBXml::FlagAttr(e, QStringLiteral("Enable"));
    // Empty entries are kept, so "a,,b" reads back as three.
    m_all = e.attribute(QStringLiteral("All")).split(QLatin1Char(','), Qt::KeepEmptyParts);
    m_current = e.attribute(QStringLiteral("Current"));
    m_runBitGen = CfgDBXml::FlagAttr(e, QStringLiteral("RunBitGen"));
}
