/*
 * Copies one unit's design-debugging settings and moves them to and from a CaptureUnitSettings
 * element. The selected group is an attribute, while the data-group list and the capture settings
 * each write and read their own child element.
 */
#include "project/CfgDBCaptureUnitSettings.h"

#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBXml.h"

#include <QDomDocument>
#include <QDomElement>

CfgDBCaptureUnitSettings &CfgDBCaptureUnitSettings::operator=(const CfgDBCaptureUnitSettings &other)
{
    if (this == &other)
        return *this;
    m_captureUnitNumber = other.m_captureUnitNumber;
    m_dataGroups = other.m_dataGroups;
    m_captureSettings = other.m_captureSettings;
    return *this;
}

void CfgDBCaptureUnitSettings::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("CaptureUnitSettings"));
    e.setAttribute(QStringLiteral("DataGroup"), QString::number(m_dataGroup));
    m_dataGroups.WriteXml(doc, e);
    m_captureSettings.WriteXml(doc, e);
    parent.appendChild(e);
}

void CfgDBCaptureUnitSettings::ReadXml(const QDomElement &element, QStringList *warnings)
{
    // Without the attribute the current selection stays as it is.
    if (element.hasAttribute(QStringLiteral("DataGroup"))) {
        const qint32 selected = CfgDBXml::IntAttr(element, QStringLiteral("DataGroup"));
        // The limit is the most groups a unit can have, not the number present: 15 is accepted, 16
        // and -1 become 0 with a warning.
        if (selected < 0 || selected >= CfgDBCaptureUnit::MaxDataGroups) {
            CfgDBXml::Warn(warnings, QStringLiteral("Selected data group %1 reads as 0.").arg(selected));
            m_dataGroup = 0;
        } else {
            m_dataGroup = selected;
        }
    }
    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.tagName() == QLatin1String("DataGroups"))
            m_dataGroups.ReadXml(c, warnings);
        else if (c.tagName() == QLatin1String("CaptureUnit"))
            m_captureSettings.ReadXml(c);
    }
    // Runs after the loop, so it also takes effect when the element has no CaptureUnit child.
    m_captureSettings.ApplyReadDefaults();
}
