/*
 * Ties together the sections that describe the debug core and its insertion, passing copying,
 * comparing, saving and loading on to each of them. The enable flag and the Uuid are kept here and
 * stored as attributes of the CoreInsertion element. Loading can fail only through the link
 * settings.
 */
#include "project/CfgDBCoreInsertion.h"

#include <QDomDocument>
#include <QDomElement>

CfgDBCoreInsertion &CfgDBCoreInsertion::operator=(const CfgDBCoreInsertion &other)
{
    if (this == &other)
        return *this;
    m_enable = other.m_enable;
    m_linkSettings = other.m_linkSettings;
    m_captureUnits = other.m_captureUnits;
    // The assignment above replaced the units with new ones, so the target's dictionary has to be
    // handed to them again.
    m_captureUnits.SetProbesDictionary(m_captureUnits.ProbesDictionary());
    m_runInsertion = other.m_runInsertion;
    m_uuid = other.m_uuid;
    return *this;
}

void CfgDBCoreInsertion::Reset()
{
    m_enable = true;
    m_linkSettings.Reset();
    // Removing the units this way also restarts their numbering at 1.
    m_captureUnits.RemoveAllCaptureUnits();
    m_runInsertion.Reset();
}

void CfgDBCoreInsertion::SetProbesDictionary(CfgDBProbesDictionary *dictionary)
{
    m_captureUnits.SetProbesDictionary(dictionary);
}

bool CfgDBCoreInsertion::operator==(const CfgDBCoreInsertion &o) const
{
    return m_enable == o.m_enable && m_linkSettings == o.m_linkSettings && m_captureUnits == o.m_captureUnits
           && m_runInsertion == o.m_runInsertion && m_uuid == o.m_uuid;
}

bool CfgDBCoreInsertion::IsIpEquivalent(const CfgDBCoreInsertion &o) const
{
    // The enable flag, the run-insertion settings and the Uuid take no part.
    return m_linkSettings.IsIpEquivalent(o.m_linkSettings) && m_captureUnits.IsIpEquivalent(o.m_captureUnits);
}

void CfgDBCoreInsertion::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("CoreInsertion"));
    m_linkSettings.WriteXml(doc, e);
    m_captureUnits.WriteXml(doc, e);
    m_runInsertion.WriteXml(doc, e);
    e.setAttribute(QStringLiteral("Uuid"), m_uuid.toString(QUuid::WithBraces));
    // Written only when off, so a missing attribute stands for enabled.
    if (!m_enable)
        e.setAttribute(QStringLiteral("Enable"), QStringLiteral("false"));
    parent.appendChild(e);
}

int CfgDBCoreInsertion::ReadXml(const QDomElement &element, QStringList *warnings)
{
    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QString tag = c.tagName();
        if (tag == QLatin1String("LinkSettings")) {
            const int result = m_linkSettings.ReadXml(c, warnings);
            // Stops at once: sections already read keep their new values, while later ones, the
            // Uuid and the enable flag stay untouched.
            if (result != 0)
                return result;
        } else if (tag == QLatin1String("CaptureUnits")) {
            m_captureUnits.ReadXml(c, warnings);
        } else if (tag == QLatin1String("RunInsertion")) {
            m_runInsertion.ReadXml(c);
        }
    }
    if (element.hasAttribute(QStringLiteral("Uuid")))
        m_uuid = QUuid(element.attribute(QStringLiteral("Uuid")));
    // Can only switch the flag off; an object that was disabled before stays so unless it is reset
    // first.
    if (element.attribute(QStringLiteral("Enable")) == QLatin1String("false"))
        m_enable = false;
    return 0;
}
