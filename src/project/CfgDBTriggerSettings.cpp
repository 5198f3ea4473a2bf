/*
 * Keeps the trigger and qualification equations together and passes each operation on to both.
 * ReadXml picks the equation by tag name, so the two elements may come in either order.
 */
#include "project/CfgDBTriggerSettings.h"

#include <QDomDocument>
#include <QDomElement>

CfgDBTriggerSettings::CfgDBTriggerSettings()
    : m_trigger(QStringLiteral("TriggerEquation")), m_qualification(QStringLiteral("QualificationEquation"))
{
}

void CfgDBTriggerSettings::Reset()
{
    m_trigger.Reset();
    m_qualification.Reset();
}

void CfgDBTriggerSettings::SetProbesDictionary(CfgDBProbesDictionary *dictionary)
{
    m_trigger.SetProbesDictionary(dictionary);
    m_qualification.SetProbesDictionary(dictionary);
}

void CfgDBTriggerSettings::RemoveSignalsNotInDataGroup(const CfgDBDataGroup *group)
{
    // The AND and OR parts are filtered separately, so covering both equations takes four calls.
    m_trigger.AndEquation()->RemoveSignalsNotInDataGroup(group);
    m_trigger.OrEquation()->RemoveSignalsNotInDataGroup(group);
    m_qualification.AndEquation()->RemoveSignalsNotInDataGroup(group);
    m_qualification.OrEquation()->RemoveSignalsNotInDataGroup(group);
}

void CfgDBTriggerSettings::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("TriggerSettings"));
    m_trigger.WriteXml(doc, e);
    m_qualification.WriteXml(doc, e);
    parent.appendChild(e);
}

void CfgDBTriggerSettings::ReadXml(const QDomElement &element, QStringList *warnings)
{
    // Clearing first means that an equation whose element is missing ends up reset instead of
    // keeping its earlier content. Elements with other tags are skipped.
    Reset();
    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.tagName() == QLatin1String("TriggerEquation"))
            m_trigger.ReadXml(c, warnings);
        else if (c.tagName() == QLatin1String("QualificationEquation"))
            m_qualification.ReadXml(c, warnings);
    }
}
