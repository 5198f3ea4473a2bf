/*
 * Keeps an owned list of settings entries in step with the data groups of a capture unit. New
 * entries come from NewEntry, which gives them the list's dictionary, whether they are added by
 * copying, growing, synchronizing or reading. Synchronize matches entries to the unit's groups by
 * number and position, while ReadXml numbers them by their place in the XML.
 */
#include "project/CfgDBDataGroupSettingsList.h"

#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBDataGroupSettings.h"
#include "project/CfgDBOwnedList.h"
#include "project/CfgDBXml.h"

#include <QDomDocument>
#include <QDomElement>

CfgDBDataGroupSettingsList &CfgDBDataGroupSettingsList::operator=(const CfgDBDataGroupSettingsList &other)
{
    if (this == &other)
        return *this;
    // The old entries go first, which is why self-assignment has to be ruled out above: it would
    // leave the list empty.
    Clear();
    for (const CfgDBDataGroupSettings *e : other.m_entries) {
        CfgDBDataGroupSettings *copy = NewEntry();
        *copy = *e;
        m_entries.append(copy);
    }
    return *this;
}

CfgDBDataGroupSettingsList::~CfgDBDataGroupSettingsList()
{
    Clear();
}

void CfgDBDataGroupSettingsList::Clear()
{
    qDeleteAll(m_entries);
    m_entries.clear();
}

// Existing entries are updated as well, so that old and new ones share one dictionary.
void CfgDBDataGroupSettingsList::SetProbesDictionary(CfgDBProbesDictionary *dictionary)
{
    m_dictionary = dictionary;
    for (CfgDBDataGroupSettings *e : m_entries)
        e->SetProbesDictionary(dictionary);
}

// The caller owns the entry until it is put in the list. Its number is still -1.
CfgDBDataGroupSettings *CfgDBDataGroupSettingsList::NewEntry() const
{
    auto *entry = new CfgDBDataGroupSettings;
    entry->SetProbesDictionary(m_dictionary);
    return entry;
}

void CfgDBDataGroupSettingsList::AddDataGroupSettings()
{
    m_entries.append(NewEntry());
}

CfgDBDataGroupSettings *CfgDBDataGroupSettingsList::DataGroupSettings(int index)
{
    if (index < 0)
        return nullptr;
    // Entries that exist are always handed out; only growing stops at the most groups a unit
    // can have.
    if (index >= m_entries.size()) {
        if (index >= CfgDBCaptureUnit::MaxDataGroups)
            return nullptr;
        // With two entries, index 4 appends three, if the limit allows it. Entries added this way
        // have number -1 until a caller sets one.
        while (index >= m_entries.size())
            AddDataGroupSettings();
    }
    return m_entries.at(index);
}

// Unlike DataGroupSettings, this never grows the list.
const CfgDBDataGroupSettings *CfgDBDataGroupSettingsList::DataGroupSettingsAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index) : nullptr;
}

void CfgDBDataGroupSettingsList::Synchronize(const CfgDBCaptureUnit *unit)
{
    if (!unit)
        return;
    // The first callback is true for an entry whose number no group of the unit has. The second
    // makes an entry with the number of the group at position i, and the third drops signals from
    // its equations that this group does not hold.
    CfgDBOwnedList::Follow(
        m_entries, unit->NrOfDataGroups(),
        [&](const CfgDBDataGroupSettings *e) { return !unit->DataGroupByNumber(e->DataGroupNumber()); },
        [&](int i) {
            CfgDBDataGroupSettings *entry = NewEntry();
            entry->SetDataGroupNumber(unit->DataGroup(i)->Number());
            return entry;
        },
        [&](int i, CfgDBDataGroupSettings *e) { e->TriggerSettings()->RemoveSignalsNotInDataGroup(unit->DataGroup(i)); });
}

bool CfgDBDataGroupSettingsList::operator==(const CfgDBDataGroupSettingsList &o) const
{
    return CfgDBOwnedList::Equal(m_entries, o.m_entries);
}

void CfgDBDataGroupSettingsList::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("DataGroups"));
    for (const CfgDBDataGroupSettings *entry : m_entries)
        entry->WriteXml(doc, e);
    parent.appendChild(e);
}

// Entries already in the list stay and count towards the limit.
void CfgDBDataGroupSettingsList::ReadXml(const QDomElement &element, QStringList *warnings)
{
    int position = 0;
    for (QDomElement c = element.firstChildElement(QStringLiteral("DataGroup")); !c.isNull();
         c = c.nextSiblingElement(QStringLiteral("DataGroup"))) {
        // Skipped elements are counted too, so each warning names the element's real place,
        // starting at 1.
        ++position;
        if (m_entries.size() >= CfgDBCaptureUnit::MaxDataGroups) {
            CfgDBXml::Warn(warnings, QStringLiteral("Data group settings %1 are not read: a capture unit holds at most %2 data groups.")
                                         .arg(position)
                                         .arg(CfgDBCaptureUnit::MaxDataGroups));
            continue;
        }
        CfgDBDataGroupSettings *entry = NewEntry();
        entry->ReadXml(c, warnings);
        entry->SetDataGroupNumber(position);
        m_entries.append(entry);
    }
}
