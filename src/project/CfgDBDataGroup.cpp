/*
 * Holds an ordered list of owned signals and answers questions about it by position, probe name,
 * role and total width. Name lookups first let BuildIndex refill a hash from name to positions if
 * an edit has marked it stale. Appending extends a valid hash in place, while inserting and
 * removing only mark it stale. Signals handed in belong to the group and are deleted on removal,
 * clearing, assignment or destruction. For each signal the XML holds just a probe id and two
 * flags, so the dictionary has to be set before reading for ids to resolve.
 */
#include "project/CfgDBDataGroup.h"

#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBProbesDictionary.h"
#include "project/CfgDBOwnedList.h"
#include "project/CfgDBXml.h"

#include <QDomDocument>
#include <QDomElement>
#include <QSet>

#include <limits>

namespace {

// Narrows a 64-bit sum by clamping instead of wrapping: 3,000,000,000 becomes 2,147,483,647.
qint32 Saturate(qint64 v)
{
    if (v > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (v < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return qint32(v);
}

} // namespace

// Assignment can run on the new object because the member initialisers have already given it an
// empty list and a valid index. The dictionary is not copied, so the copy starts with none.
CfgDBDataGroup::CfgDBDataGroup(const CfgDBDataGroup &other)
{
    *this = other;
}

CfgDBDataGroup &CfgDBDataGroup::operator=(const CfgDBDataGroup &other)
{
    // Without this check DeleteAllSignals would empty the source too, and the group would lose its
    // signals.
    if (this == &other)
        return *this;
    m_number = other.m_number;
    m_name = other.m_name;
    DeleteAllSignals();
    for (const CfgDBCaptureUnitSignal *s : other.m_signals)
        AppendSignal(new CfgDBCaptureUnitSignal(*s));
    return *this;
}

CfgDBDataGroup::~CfgDBDataGroup()
{
    DeleteAllSignals();
}

// An empty hash is a correct index of an empty list, so it is marked valid and the appends that
// follow can extend it without a rebuild.
void CfgDBDataGroup::DeleteAllSignals()
{
    qDeleteAll(m_signals);
    m_signals.clear();
    m_positions.clear();
    m_indexValid = true;
}

QString CfgDBDataGroup::Name() const
{
    if (m_name.isEmpty())
        return QStringLiteral("Data Group %1").arg(m_number);
    return m_name;
}

void CfgDBDataGroup::Clear()
{
    m_number = -1;
    m_name.clear();
    DeleteAllSignals();
}

// SignalByName relies on the range check: a name that is not found arrives here as -1 and comes
// back as null.
CfgDBCaptureUnitSignal *CfgDBDataGroup::Signal(qint32 index) const
{
    if (index < 0 || index >= m_signals.size())
        return nullptr;
    return m_signals.at(index);
}

QList<CfgDBCaptureUnitSignal *> CfgDBDataGroup::TriggerSignals() const
{
    QList<CfgDBCaptureUnitSignal *> out;
    for (CfgDBCaptureUnitSignal *s : m_signals)
        if (s->Trigger())
            out.append(s);
    return out;
}

// The result follows signal order, not the order of the names. A name listed twice adds nothing,
// while two signals of one name both appear.
QList<CfgDBCaptureUnitSignal *> CfgDBDataGroup::SignalsNamed(const QStringList &names) const
{
    const QSet<QString> wanted(names.begin(), names.end());
    QList<CfgDBCaptureUnitSignal *> out;
    for (CfgDBCaptureUnitSignal *s : m_signals)
        if (wanted.contains(s->ProbeName()))
            out.append(s);
    return out;
}

// Const lookups write the mutable hash here, so even they must not run on one group from several
// threads at once.
void CfgDBDataGroup::BuildIndex() const
{
    if (m_indexValid)
        return;
    m_positions.clear();
    // Counting upwards keeps each position list ascending: the names A, B, A give A the positions
    // 0 and 2 and B the position 1, so first() is the lowest position.
    for (qint32 i = 0; i < m_signals.size(); ++i)
        m_positions[m_signals.at(i)->ProbeName()].append(i);
    m_indexValid = true;
}

qint32 CfgDBDataGroup::IndexOfSignalName(const QString &name) const
{
    BuildIndex();
    const auto it = m_positions.constFind(name);
    if (it == m_positions.constEnd() || it.value().isEmpty())
        return -1;
    return it.value().first();
}

CfgDBCaptureUnitSignal *CfgDBDataGroup::SignalByName(const QString &name) const
{
    return Signal(IndexOfSignalName(name));
}

// Matches by probe name, not by pointer: for the second of two signals with the same name the
// result is the position of the first.
qint32 CfgDBDataGroup::IndexOfSignal(const CfgDBCaptureUnitSignal *signal) const
{
    if (!signal)
        return -1;
    return IndexOfSignalName(signal->ProbeName());
}

bool CfgDBDataGroup::ContainsProbe(const CfgDBProbe *probe) const
{
    if (!probe)
        return false;
    BuildIndex();
    const auto it = m_positions.constFind(probe->Name());
    if (it == m_positions.constEnd())
        return false;
    // Signals can share a name and still differ in id or width, so each candidate from the hash is
    // compared in full.
    for (qint32 pos : it.value()) {
        const CfgDBProbe *p = m_signals.at(pos)->Probe();
        if (p && *p == *probe)
            return true;
    }
    return false;
}

void CfgDBDataGroup::Adopt(CfgDBCaptureUnitSignal *signal)
{
    signal->m_group = this;
}

// The group owns the signal from here on. Its position is the highest so far, so adding it at the
// end keeps the list for its name ascending. A stale index is left alone, as the next lookup
// rebuilds it whole.
void CfgDBDataGroup::AppendSignal(CfgDBCaptureUnitSignal *signal)
{
    if (!signal)
        return;
    Adopt(signal);
    m_signals.append(signal);
    if (m_indexValid)
        m_positions[signal->ProbeName()].append(m_signals.size() - 1);
}

void CfgDBDataGroup::InsertSignal(qint32 index, CfgDBCaptureUnitSignal *signal)
{
    if (!signal)
        return;
    // An index out of range appends: with three signals, both -1 and 3 put the new one last.
    if (index < 0 || index >= m_signals.size()) {
        AppendSignal(signal);
        return;
    }
    Adopt(signal);
    m_signals.insert(index, signal);
    // The signals behind the new one have moved up by one, so their stored positions no longer
    // hold.
    m_indexValid = false;
}

// The argument may be the very signal that gets deleted, so callers must not use it afterwards.
void CfgDBDataGroup::RemoveSignal(const CfgDBCaptureUnitSignal *signal)
{
    const qint32 index = IndexOfSignal(signal);
    if (index >= 0)
        RemoveSignalAt(index);
}

void CfgDBDataGroup::RemoveSignalAt(qint32 index)
{
    if (index < 0 || index >= m_signals.size())
        return;
    CfgDBCaptureUnitSignal *s = m_signals.takeAt(index);
    m_indexValid = false;
    delete s;
}

// Adds in 64 bits so that the sum cannot overflow before it is clamped. A signal flagged as both
// data and trigger counts in both widths.
qint32 CfgDBDataGroup::DataWidth() const
{
    qint64 sum = 0;
    for (const CfgDBCaptureUnitSignal *s : m_signals)
        if (s->Data())
            sum += s->ProbeWidth();
    return Saturate(sum);
}

qint32 CfgDBDataGroup::TriggerWidth() const
{
    qint64 sum = 0;
    for (const CfgDBCaptureUnitSignal *s : m_signals)
        if (s->Trigger())
            sum += s->ProbeWidth();
    return Saturate(sum);
}

QVector<qint32> CfgDBDataGroup::TriggerProbeWidths() const
{
    QVector<qint32> widths;
    for (const CfgDBCaptureUnitSignal *s : m_signals)
        if (s->Trigger())
            widths.append(s->ProbeWidth());
    return widths;
}

// Ids already in the list keep their places: a list of 3, 5 and signals with ids 5, 7, 7 give 3,
// 5, 7.
void CfgDBDataGroup::CollectProbeIds(QList<int> *ids) const
{
    if (!ids)
        return;
    QSet<int> seen(ids->begin(), ids->end());
    for (const CfgDBCaptureUnitSignal *s : m_signals) {
        const int id = s->ProbeId();
        if (!seen.contains(id)) {
            seen.insert(id);
            ids->append(id);
        }
    }
}

bool CfgDBDataGroup::operator==(const CfgDBDataGroup &other) const
{
    return m_number == other.m_number && m_name == other.m_name && CfgDBOwnedList::Equal(m_signals, other.m_signals);
}

bool CfgDBDataGroup::IsIpEquivalent(const CfgDBDataGroup &other) const
{
    // Trigger widths are compared as a list, not as a sum: 4 and 4 against a single 8 both total 8
    // but are not equivalent.
    return DataWidth() == other.DataWidth() && TriggerProbeWidths() == other.TriggerProbeWidths();
}

void CfgDBDataGroup::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("DataGroup"));
    // Name() is written, not the stored name, so an unnamed group with number 3 is saved as "Data
    // Group 3" and has that as its stored name once read back.
    e.setAttribute(QStringLiteral("Name"), Name());
    for (const CfgDBCaptureUnitSignal *s : m_signals) {
        QDomElement p = doc.createElement(QStringLiteral("Probe"));
        p.setAttribute(QStringLiteral("ProbeId"), QString::number(s->ProbeId()));
        p.setAttribute(QStringLiteral("Data"), CfgDBXml::FlagText(s->Data()));
        p.setAttribute(QStringLiteral("Trigger"), CfgDBXml::FlagText(s->Trigger()));
        e.appendChild(p);
    }
    parent.appendChild(e);
}

void CfgDBDataGroup::ReadXml(const QDomElement &element, QStringList *warnings)
{
    m_name = element.attribute(QStringLiteral("Name"));
    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        // Any tag that contains "Probe" is accepted, not just the exact name.
        if (!c.tagName().contains(QLatin1String("Probe")))
            continue;
        const qint32 id = CfgDBXml::IntAttr(c, QStringLiteral("ProbeId"));
        auto *signal = new CfgDBCaptureUnitSignal;
        // With no dictionary set, each id takes the unknown branch below.
        const CfgDBProbe *stored = m_dictionary ? m_dictionary->ProbeIfStored(id) : nullptr;
        if (stored) {
            CfgDBProbe probe = *stored;
            probe.SetId(id);
            signal->SetProbe(&probe);
        } else {
            const CfgDBProbe unknown(QString(), id, 0);
            if (m_dictionary)
                m_dictionary->StoreProbe(unknown);
            signal->SetProbe(&unknown);
            CfgDBXml::Warn(warnings,
                           QStringLiteral("Data group \"%1\": probe id %2 is not in the probes dictionary.")
                               .arg(m_name)
                               .arg(id));
        }
        signal->SetData(CfgDBXml::FlagAttr(c, QStringLiteral("Data")));
        signal->SetTrigger(CfgDBXml::FlagAttr(c, QStringLiteral("Trigger")));
        // Appending comes after SetProbe because AppendSignal files the signal under its probe
        // name.
        AppendSignal(signal);
    }
}
