/*
 * Bundles the trigger settings and wave viewer data of one data group and passes copying,
 * resetting and XML work on to them. The group number is not part of the XML, so the code that
 * reads an element has to set it.
 */
#include "project/CfgDBDataGroupSettings.h"

#include <QDomDocument>
#include <QDomElement>

// Assigns the two equations one by one instead of the trigger settings as a whole, which leaves
// the target's dictionary in place.
CfgDBDataGroupSettings &CfgDBDataGroupSettings::operator=(const CfgDBDataGroupSettings &other)
{
    if (this == &other)
        return *this;
    m_number = other.m_number;
    *m_triggerSettings.TriggerEquation() = *other.m_triggerSettings.TriggerEquation();
    *m_triggerSettings.QualificationEquation() = *other.m_triggerSettings.QualificationEquation();
    m_waveViewer = other.m_waveViewer;
    return *this;
}

void CfgDBDataGroupSettings::Reset()
{
    m_number = -1;
    m_triggerSettings.Reset();
    m_waveViewer.Clear();
}

void CfgDBDataGroupSettings::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("DataGroup"));
    m_triggerSettings.WriteXml(doc, e);
    m_waveViewer.WriteXml(doc, e);
    parent.appendChild(e);
}

// An absent child element leaves its member as it was.
void CfgDBDataGroupSettings::ReadXml(const QDomElement &element, QStringList *warnings)
{
    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.tagName() == QLatin1String("TriggerSettings"))
            m_triggerSettings.ReadXml(c, warnings);
        else if (c.tagName() == QLatin1String("WaveViewer"))
            m_waveViewer.ReadXml(c);
    }
}
