/*
 * Owns the capture units, numbers them as they are added, and copies, compares, saves and loads
 * them as an ordered list. Each unit enters through AppendCaptureUnit, which also connects the
 * signal by which a unit asks for its position. The dictionary is only passed on to the units, and
 * a running counter supplies their numbers.
 */
#include "project/CfgDBCaptureUnits.h"

#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBOwnedList.h"
#include "project/CfgDBXml.h"

#include <QDomDocument>
#include <QDomElement>
#include <QSet>

CfgDBCaptureUnits::CfgDBCaptureUnits() = default;

CfgDBCaptureUnits::~CfgDBCaptureUnits()
{
    qDeleteAll(m_units);
}

CfgDBCaptureUnits &CfgDBCaptureUnits::operator=(const CfgDBCaptureUnits &other)
{
    if (this == &other)
        return *this;
    // Taking over the counter lets later additions continue the source's numbering. The dictionary
    // pointer is not copied.
    m_nextUnitNumber = other.m_nextUnitNumber;
    qDeleteAll(m_units);
    m_units.clear();
    for (const CfgDBCaptureUnit *u : other.m_units) {
        auto *copy = new CfgDBCaptureUnit;
        *copy = *u;
        AppendCaptureUnit(copy);
    }
    return *this;
}

CfgDBCaptureUnit *CfgDBCaptureUnits::CaptureUnit(qint32 index) const
{
    if (index < 0 || index >= m_units.size())
        return nullptr;
    return m_units.at(index);
}

CfgDBCaptureUnit *CfgDBCaptureUnits::CaptureUnitByNumber(qint32 number) const
{
    for (CfgDBCaptureUnit *u : m_units)
        if (u->Number() == number)
            return u;
    return nullptr;
}

void CfgDBCaptureUnits::AddCaptureUnit(bool withDataGroup)
{
    auto *unit = new CfgDBCaptureUnit;
    // The dictionary and the number are set first, so the unit already has both when its first
    // data group is built.
    unit->SetProbesDictionary(m_dictionary);
    if (unit->Number() == -1)
        unit->SetNumber(m_nextUnitNumber++);
    if (withDataGroup)
        unit->AddDataGroup();
    AppendCaptureUnit(unit);
}

void CfgDBCaptureUnits::AppendCaptureUnit(CfgDBCaptureUnit *unit)
{
    // Null is refused here, so the loops over the list can dereference each entry unchecked.
    if (!unit)
        return;
    m_units.append(unit);
    // The slot answers through a reference, so it must run before the emit returns; a queued call
    // would come too late for the asking unit.
    connect(unit, &CfgDBCaptureUnit::CaptureUnitIndex, this, &CfgDBCaptureUnits::CaptureUnitIndex,
            Qt::DirectConnection);
}

void CfgDBCaptureUnits::RemoveCaptureUnit(CfgDBCaptureUnit *unit)
{
    // A unit that is not in this list, or null, is left alone and not deleted.
    const int index = m_units.indexOf(unit);
    if (index < 0)
        return;
    delete m_units.takeAt(index);
    // Numbers are not reused while units remain: after removing 2 from 1, 2, 3 the next is 4. Once
    // the list is empty, numbering restarts at 1.
    if (m_units.isEmpty())
        m_nextUnitNumber = 1;
}

void CfgDBCaptureUnits::RemoveLastCaptureUnit()
{
    if (!m_units.isEmpty())
        RemoveCaptureUnit(m_units.last());
}

void CfgDBCaptureUnits::RemoveAllCaptureUnits()
{
    while (!m_units.isEmpty())
        RemoveLastCaptureUnit();
}

void CfgDBCaptureUnits::SetProbesDictionary(CfgDBProbesDictionary *dictionary)
{
    m_dictionary = dictionary;
    for (CfgDBCaptureUnit *u : m_units)
        u->SetProbesDictionary(dictionary);
}

void CfgDBCaptureUnits::CollectProbeIds(QList<int> *ids) const
{
    if (!ids)
        return;
    // Cleared once, before the loop, because the units all receive the same list in turn.
    ids->clear();
    for (const CfgDBCaptureUnit *u : m_units)
        u->CollectProbeIds(ids);
}

void CfgDBCaptureUnits::CaptureUnitIndex(const CfgDBCaptureUnit *unit, qint32 &answer)
{
    // Compares pointers only, which is why the cast is harmless; a unit not held here gets -1.
    answer = m_units.indexOf(const_cast<CfgDBCaptureUnit *>(unit));
}

bool CfgDBCaptureUnits::operator==(const CfgDBCaptureUnits &other) const
{
    return CfgDBOwnedList::Equal(m_units, other.m_units);
}

bool CfgDBCaptureUnits::IsIpEquivalent(const CfgDBCaptureUnits &other) const
{
    return CfgDBOwnedList::Pairwise(m_units, other.m_units,
                                    [](const CfgDBCaptureUnit &a, const CfgDBCaptureUnit &b) { return a.IsIpEquivalent(b); });
}

void CfgDBCaptureUnits::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("CaptureUnits"));
    for (const CfgDBCaptureUnit *u : m_units)
        u->WriteXml(doc, e);
    parent.appendChild(e);
}

void CfgDBCaptureUnits::ReadXml(const QDomElement &element, QStringList *warnings)
{
    qDeleteAll(m_units);
    m_units.clear();
    for (QDomElement c = element.firstChildElement(QStringLiteral("CaptureUnit")); !c.isNull();
         c = c.nextSiblingElement(QStringLiteral("CaptureUnit"))) {
        if (m_units.size() >= MaxCaptureUnits) {
            CfgDBXml::Warn(warnings, QStringLiteral("Capture unit \"%1\" is not read: a project holds at most %2 capture units.")
                                         .arg(c.attribute(QStringLiteral("Name")))
                                         .arg(MaxCaptureUnits));
            // Continues instead of stopping, so each surplus unit gets its own warning: 18
            // elements give 16 units and two warnings.
            continue;
        }
        // Added without a group, since the groups are left to the unit's own reader; the
        // dictionary is already set when that reader runs.
        AddCaptureUnit(false);
        m_units.last()->ReadXml(c, warnings);
    }
}
