/*
 * Saves and restores two flags and two integer values as attributes of one XML element.
 */
#include "project/CfgDBOtherCaptureUnits.h"

#include "project/CfgDBXml.h"

#include <QDomDocument>
#include <QDomElement>

void CfgDBOtherCaptureUnits::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("OtherCaptureUnits"));
    e.setAttribute(QStringLiteral("Enable"), CfgDBXml::FlagText(m_enable));
    e.setAttribute(QStringLiteral("ShowLongNames"), CfgDBXml::FlagText(m_showLongNames));
    // This number and the next are written in decimal, the default of QString::number.
    e.setAttribute(QStringLiteral("CaptureUnitEnable"), QString::number(m_captureUnitEnable));
    e.setAttribute(QStringLiteral("CaptureUnitInvert"), QString::number(m_captureUnitInvert));
    parent.appendChild(e);
}

// Assigns all four fields from the attributes, so nothing of the former state remains. The
// attribute names must match those in WriteXml.
void CfgDBOtherCaptureUnits::ReadXml(const QDomElement &e)
{
    m_enable = CfgDBXml::FlagAttr(e, QStringLiteral("Enable"));
    m_showLongNames = CfgDBXml::FlagAttr(e, QStringLiteral("ShowLongNames"));
    m_captureUnitEnable = CfgDBXml::IntAttr(e, QStringLiteral("CaptureUnitEnable"));
    m_captureUnitInvert = CfgDBXml::IntAttr(e, QStringLiteral("CaptureUnitInvert"));
}
