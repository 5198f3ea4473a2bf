/*
 * Keeps an owned list of capture unit settings that follows the project's capture units. Each
 * entry gets the section's dictionary when it is made, and again when the dictionary changes or
 * entries move between sections. Synchronize takes the numbers from the units, while ReadXml
 * replaces the whole list and numbers entries by their place in the XML.
 */
#include "project/CfgDBDesignDebugging.h"

#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSettings.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBOwnedList.h"
#include "project/CfgDBXml.h"

#include <QDomDocument>
#include <QDomElement>

// Each entry is given this section's dictionary by NewEntry before the contents are copied into
// it.
CfgDBDesignDebugging &CfgDBDesignDebugging::operator=(const CfgDBDesignDebugging &other)
{
    if (this == &other)
        return *this;
    Clear();
    for (const CfgDBCaptureUnitSettings *e : other.m_entries) {
        CfgDBCaptureUnitSettings *copy = NewEntry();
        *copy = *e;
        m_entries.append(copy);
    }
    return *this;
}

CfgDBDesignDebugging::~CfgDBDesignDebugging()
{
    Clear();
}

void CfgDBDesignDebugging::Swap(CfgDBDesignDebugging &other)
{
    m_entries.swap(other.m_entries);
    // The swapped entries still refer to the dictionary of the section they came from, so both
    // sides have to be set again. Otherwise an entry could outlive the dictionary it uses.
    SetProbesDictionary(m_dictionary);
    other.SetProbesDictionary(other.m_dictionary);
}

void CfgDBDesignDebugging::SetProbesDictionary(CfgDBProbesDictionary *dictionary)
{
    m_dictionary = dictionary;
    for (CfgDBCaptureUnitSettings *e : m_entries)
        e->SetProbesDictionary(dictionary);
}

void CfgDBDesignDebugging::Clear()
{
    qDeleteAll(m_entries);
    m_entries.clear();
}

CfgDBCaptureUnitSettings *CfgDBDesignDebugging::NewEntry() const
{
    auto *entry = new CfgDBCaptureUnitSettings;
    entry->SetProbesDictionary(m_dictionary);
    return entry;
}

// Never creates an entry: an index out of range gives null.
CfgDBCaptureUnitSettings *CfgDBDesignDebugging::CaptureUnitSettings(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index) : nullptr;
}

CfgDBCaptureUnitSettings *CfgDBDesignDebugging::InsertCaptureUnitSettings(int index)
{
    CfgDBCaptureUnitSettings *entry = NewEntry();
    // The index is clamped, not rejected: with three entries, -2 inserts at the front and 9 at the
    // end. The unit number is left for the caller to set.
    m_entries.insert(qBound(0, index, m_entries.size()), entry);
    return entry;
}

void CfgDBDesignDebugging::Synchronize(const CfgDBCaptureUnits *units)
{
    if (!units)
        return;
    // The first callback is true for an entry whose number no capture unit has. The second makes
    // an entry numbered after the unit at position i, and the third updates an entry from that
    // unit.
    CfgDBOwnedList::Follow(
        m_entries, units->NrOfCaptureUnits(),
        [&](const CfgDBCaptureUnitSettings *e) { return !units->CaptureUnitByNumber(e->CaptureUnitNumber()); },
        [&](int i) {
            CfgDBCaptureUnitSettings *entry = NewEntry();
            entry->SetCaptureUnitNumber(units->CaptureUnit(i)->Number());
            return entry;
        },
        [&](int i, CfgDBCaptureUnitSettings *e) { e->UpdateFromCaptureUnit(units->CaptureUnit(i)); });
}

bool CfgDBDesignDebugging::operator==(const CfgDBDesignDebugging &o) const
{
    return CfgDBOwnedList::Equal(m_entries, o.m_entries);
}

void CfgDBDesignDebugging::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("DesignDebugging"));
    for (const CfgDBCaptureUnitSettings *entry : m_entries)
        entry->WriteXml(doc, e);
    parent.appendChild(e);
}

void CfgDBDesignDebugging::ReadXml(const QDomElement &element, QStringList *warnings)
{
    // Reading starts from an empty list, so positions in the XML and in the list agree, and
    // entries held before are lost even if the element has none.
    Clear();
    int position = 0;
    for (QDomElement c = element.firstChildElement(QStringLiteral("CaptureUnitSettings")); !c.isNull();
         c = c.nextSiblingElement(QStringLiteral("CaptureUnitSettings"))) {
        ++position;
        if (m_entries.size() >= CfgDBCaptureUnits::MaxCaptureUnits) {
            CfgDBXml::Warn(warnings, QStringLiteral("Capture unit settings %1 are not read: a project holds at most %2 capture units.")
                                         .arg(position)
                                         .arg(CfgDBCaptureUnits::MaxCaptureUnits));
            // Going on instead of stopping gives each surplus element its own warning.
            continue;
        }
        CfgDBCaptureUnitSettings *entry = NewEntry();
        entry->ReadXml(c, warnings);
        entry->SetCaptureUnitNumber(position);
        m_entries.append(entry);
    }
}
