/*
 * Copies, compares, stores and reloads the sections of a project as one archive. The archive has
 * its own probes dictionary, to which the constructor binds the core insertion and design
 * debugging sections. Copying, taking a snapshot and reading therefore all bring the dictionary up
 * to date before those sections.
 */
#include "project/CfgDBArchive.h"

#include "project/CfgDB.h"
#include "project/CfgDBXml.h"

#include <QDomDocument>
#include <QDomElement>

namespace {
const QString DateFormat = QStringLiteral("yyyy.MM.dd");
}

// The sections are given the address of the member dictionary, so later code must change that
// dictionary in place. Date and time start as the moment of construction.
CfgDBArchive::CfgDBArchive() : m_date(QDate::currentDate()), m_time(QTime::currentTime())
{
    m_coreInsertion.SetProbesDictionary(&m_probes);
    m_designDebugging.SetProbesDictionary(&m_probes);
}

CfgDBArchive &CfgDBArchive::operator=(const CfgDBArchive &other)
{
    if (this == &other)
        return *this;
    m_name = other.m_name;
    m_date = other.m_date;
    m_time = other.m_time;
    m_implemented = other.m_implemented;
    // Only the contents are assigned; the dictionary object to which the constructor bound the
    // sections stays the same.
    m_probes = other.m_probes;
    m_coreInsertion = other.m_coreInsertion;
    m_designDebugging = other.m_designDebugging;
    m_system = other.m_system;
    return *this;
}

void CfgDBArchive::Reset()
{
    m_coreInsertion.Reset();
    m_designDebugging.Clear();
    m_system.Reset();
    m_implemented = false;
}

// A null project changes nothing. Name, date, time and the Implemented flag are not taken from the
// project, so a newly made archive keeps its construction time and the caller sets the flag.
void CfgDBArchive::TakeSnapshot(const CfgDB *project)
{
    if (!project)
        return;
    m_probes = *project->ProbesDictionary();
    m_coreInsertion = *project->CoreInsertion();
    m_designDebugging = *project->DesignDebugging();
    m_system = *project->System();
}

bool CfgDBArchive::operator==(const CfgDBArchive &o) const
{
    return m_name == o.m_name && m_date == o.m_date && m_implemented == o.m_implemented && m_probes == o.m_probes
           && m_coreInsertion == o.m_coreInsertion && m_designDebugging == o.m_designDebugging
           && m_system == o.m_system;
}

void CfgDBArchive::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("Archive"));
    m_probes.WriteXml(doc, e);
    m_coreInsertion.WriteXml(doc, e);
    m_designDebugging.WriteXml(doc, e);
    m_system.WriteXml(doc, e);
    // An empty name leaves the attribute out, and the reader then keeps the name it has.
    if (!m_name.isEmpty())
        e.setAttribute(QStringLiteral("Name"), m_name);
    e.setAttribute(QStringLiteral("Date"), m_date.toString(DateFormat));
    e.setAttribute(QStringLiteral("Time"), m_time.toString(Qt::TextDate));
    e.setAttribute(QStringLiteral("Implemented"), CfgDBXml::FlagText(m_implemented));
    parent.appendChild(e);
}

int CfgDBArchive::ReadXml(const QDomElement &element, QStringList *warnings)
{
    // The dictionary first, wherever it stands, so that the sections find their probes.
    for (QDomElement c = element.firstChildElement(QStringLiteral("ProbesDictionary")); !c.isNull();
         c = c.nextSiblingElement(QStringLiteral("ProbesDictionary")))
        m_probes.ReadXml(c);
    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QString tag = c.tagName();
        if (tag == QLatin1String("CoreInsertion")) {
            const int result = m_coreInsertion.ReadXml(c, warnings);
            // Leaves early with the archive partly filled: later sections and all attributes, the
            // name included, are still unread. Callers should discard the object.
            if (result != 0)
                return result;
        } else if (tag == QLatin1String("DesignDebugging")) {
            m_designDebugging.ReadXml(c, warnings);
        } else if (tag == QLatin1String("System")) {
            m_system.ReadXml(c);
        }
    }
    if (element.hasAttribute(QStringLiteral("Name")))
        m_name = element.attribute(QStringLiteral("Name"));
    // A missing attribute keeps the present date, whereas text that does not fit the format gives
    // an invalid QDate.
    if (element.hasAttribute(QStringLiteral("Date")))
        m_date = QDate::fromString(element.attribute(QStringLiteral("Date")), DateFormat);
    if (element.hasAttribute(QStringLiteral("Time")))
        m_time = QTime::fromString(element.attribute(QStringLiteral("Time")), Qt::TextDate);
    if (element.hasAttribute(QStringLiteral("Implemented")))
        m_implemented = CfgDBXml::FlagAttr(element, QStringLiteral("Implemented"));
    return 0;
}
