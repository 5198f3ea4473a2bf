/*
 * Saves, loads and compares the seven flags of an output equation. WriteXml turns them into
 * attributes of one element, and ReadXml takes the same seven names back; it does not check the
 * tag, so the caller has to pass the right element. A flag added to the class has to go into the
 * comparison, the writer and the reader alike.
 */
#include "project/CfgDBOutputEquation.h"

#include "project/CfgDBXml.h"

#include <QDomDocument>
#include <QDomElement>

bool CfgDBOutputEquation::operator==(const CfgDBOutputEquation &o) const
{
    return m_enableAndInput == o.m_enableAndInput && m_invertAndInput == o.m_invertAndInput
           && m_enableOrInput == o.m_enableOrInput && m_invertOrInput == o.m_invertOrInput
           && m_combineWithAnd == o.m_combineWithAnd && m_invertCombined == o.m_invertCombined
           && m_maskWithQualification == o.m_maskWithQualification;
}

void CfgDBOutputEquation::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("OutputEquation"));
    // All seven flags are written, even those at their defaults, because a missing one would be
    // read as false.
    e.setAttribute(QStringLiteral("EnableAndInput"), CfgDBXml::FlagText(m_enableAndInput));
    e.setAttribute(QStringLiteral("InvertAndInput"), CfgDBXml::FlagText(m_invertAndInput));
    e.setAttribute(QStringLiteral("EnableOrInput"), CfgDBXml::FlagText(m_enableOrInput));
    e.setAttribute(QStringLiteral("InvertOrInput"), CfgDBXml::FlagText(m_invertOrInput));
    e.setAttribute(QStringLiteral("CombineWithAnd"), CfgDBXml::FlagText(m_combineWithAnd));
    e.setAttribute(QStringLiteral("InvertCombined"), CfgDBXml::FlagText(m_invertCombined));
    e.setAttribute(QStringLiteral("MaskWithQualification"), CfgDBXml::FlagText(m_maskWithQualification));
    parent.appendChild(e);
}

// Nothing is kept from before the call: an element without attributes also clears EnableAndInput
// and CombineWithAnd, which are true in a new record.
void CfgDBOutputEquation::ReadXml(const QDomElement &e)
{
    m_enableAndInput = CfgDBXml::FlagAttr(e, QStringLiteral("EnableAndInput"));
    m_invertAndInput = CfgDBXml::FlagAttr(e, QStringLiteral("InvertAndInput"));
    m_enableOrInput = CfgDBXml::FlagAttr(e, QStringLiteral("EnableOrInput"));
    m_invertOrInput = CfgDBXml::FlagAttr(e, QStringLiteral("InvertOrInput"));
    m_combineWithAnd = CfgDBXml::FlagAttr(e, QStringLiteral("CombineWithAnd"));
    m_invertCombined = CfgDBXml::FlagAttr(e, QStringLiteral("InvertCombined"));
    m_maskWithQualification = CfgDBXml::FlagAttr(e, QStringLiteral("MaskWithQualification"));
}
