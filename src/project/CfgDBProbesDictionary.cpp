/*
 * Keeps probes in an id-ordered map together with a name index and a counter for the next id.
 * Insert and Unindex hold map and index in step, so code that changes a single entry has to go
 * through them. Lookups by name take candidate ids from the index and then check the width in the
 * map. Reading XML passes the entries to StoreProbe, which keeps their ids and raises the counter
 * where needed.
 */
#include "project/CfgDBProbesDictionary.h"

#include "project/CfgDBXml.h"
#include "project/Net.h"

#include <QDomDocument>
#include <QDomElement>
#include <QSet>

#include <algorithm>
#include <limits>

CfgDBProbesDictionary &CfgDBProbesDictionary::operator=(const CfgDBProbesDictionary &other)
{
    if (this == &other)
        return *this;
    m_probes = other.m_probes;
    m_byName = other.m_byName;
    // A copy must never hand out an id that one of its entries already has.
    m_nextId = other.m_nextId;
    // Entries 3 and 7 with a counter of 5 give 8. The map is ordered, so its last key is the
    // largest; at the top of the range the counter stays put, as adding 1 would overflow.
    if (!m_probes.empty() && m_probes.rbegin()->first >= m_nextId
        && m_probes.rbegin()->first < std::numeric_limits<qint32>::max())
        m_nextId = m_probes.rbegin()->first + 1;
    return *this;
}

void CfgDBProbesDictionary::Clear()
{
    m_probes.clear();
    m_byName.clear();
    m_nextId = 0;
}

void CfgDBProbesDictionary::Insert(qint32 key, const CfgDBProbe &probe)
{
    auto it = m_probes.find(key);
    if (it != m_probes.end()) {
        // The old name has to leave the index before the entry is overwritten, because the
        // replacement may have another name. With the same name, this keeps the id from being
        // listed twice.
        Unindex(key, it->second.Name());
        it->second = probe;
    } else {
        m_probes.emplace(key, probe);
    }
    // Makes an empty id list for a new name. Inserting at the lower bound keeps the list
    // ascending, which the binary search in Unindex and the lowest-id-first lookups rely on.
    QVector<qint32> &ids = m_byName[probe.Name()];
    ids.insert(std::lower_bound(ids.begin(), ids.end(), key), key);
}

void CfgDBProbesDictionary::Unindex(qint32 key, const QString &name)
{
    auto it = m_byName.find(name);
    if (it == m_byName.end())
        return;
    QVector<qint32> &ids = it.value();
    auto pos = std::lower_bound(ids.begin(), ids.end(), key);
    if (pos != ids.end() && *pos == key)
        ids.erase(pos);
    if (ids.isEmpty())
        m_byName.erase(it);
}

void CfgDBProbesDictionary::AddProbe(CfgDBProbe &probe)
{
    // Every stored id is below the counter unless the counter is at the top of the range; still
    // step over a taken id rather than replace a stored probe.
    qint32 id = m_nextId;
    while (m_probes.count(id) != 0 && id < std::numeric_limits<qint32>::max())
        ++id;
    if (m_probes.count(id) != 0) {
        // The counter cannot go higher (a file stored the largest id): take the lowest free id.
        id = 0;
        // Ids 0, 1 and 3 stop the walk at 2, the first gap. Starting at 0 leaves negative ids out.
        for (auto it = m_probes.lower_bound(0); it != m_probes.end() && it->first == id; ++it)
            ++id;
    }
    // After the fallback the id is the smaller value, so the counter stays at the top; after
    // stepping over taken ids it catches up with the chosen one.
    m_nextId = qMax(m_nextId, id);
    // The id must be set before Insert copies the probe, or the stored copy would carry the old
    // one.
    probe.SetId(id);
    Insert(id, probe);
    if (m_nextId < std::numeric_limits<qint32>::max())
        ++m_nextId;
}

void CfgDBProbesDictionary::AddNet(const Net &net)
{
    // A net of width 0 matches a stored probe of its name at any width, since the lookup takes 0
    // as no width condition.
    if (FindProbeId(net.Name(), net.Width()) != -1)
        return;
    CfgDBProbe probe(net.Name(), 0, net.Width());
    AddProbe(probe);
}

void CfgDBProbesDictionary::StoreProbe(const CfgDBProbe &probe)
{
    const qint32 id = probe.Id();
    Insert(id, probe);
    // Storing id 9 with the counter at 4 moves it to 10; storing id 2 leaves it at 4.
    if (id >= m_nextId && id < std::numeric_limits<qint32>::max())
        m_nextId = id + 1;
}

const CfgDBProbe *CfgDBProbesDictionary::Probe(qint32 id)
{
    auto it = m_probes.find(id);
    if (it == m_probes.end()) {
        Insert(id, CfgDBProbe());
        it = m_probes.find(id);
        // The id is taken now: AddProbe must never hand it out again.
        if (id >= m_nextId && id < std::numeric_limits<qint32>::max())
            m_nextId = id + 1;
    }
    // Map nodes do not move when others are added, so the pointer holds until this entry is
    // removed; a later store under the same id changes what it points to.
    return &it->second;
}

const CfgDBProbe *CfgDBProbesDictionary::ProbeIfStored(qint32 id) const
{
    const auto it = m_probes.find(id);
    return it == m_probes.end() ? nullptr : &it->second;
}

QString CfgDBProbesDictionary::ProbeName(qint32 id) const
{
    const CfgDBProbe *p = ProbeIfStored(id);
    return p ? p->Name() : QString();
}

const CfgDBProbe *CfgDBProbesDictionary::FindProbe(const QString &name, qint32 width) const
{
    const auto it = m_byName.constFind(name);
    if (it == m_byName.constEnd())
        return nullptr;
    for (qint32 id : it.value()) {
        const CfgDBProbe *p = ProbeIfStored(id);
        if (p && (width == 0 || p->Width() == width))
            return p;
    }
    return nullptr;
}

qint32 CfgDBProbesDictionary::FindProbeId(const QString &name, qint32 width) const
{
    const auto it = m_byName.constFind(name);
    if (it == m_byName.constEnd())
        return -1;
    for (qint32 id : it.value()) {
        const CfgDBProbe *p = ProbeIfStored(id);
        if (p && (width == 0 || p->Width() == width))
            return id;
    }
    return -1;
}

void CfgDBProbesDictionary::KeepOnly(const QList<int> &ids)
{
    QSet<int> keep(ids.begin(), ids.end());
    for (auto it = m_probes.begin(); it != m_probes.end();) {
        if (!keep.contains(it->first)) {
            // The name is read from the entry, so the index is updated before the erase, which
            // hands back the next position.
            Unindex(it->first, it->second.Name());
            it = m_probes.erase(it);
        } else {
            ++it;
        }
    }
}

QList<int> CfgDBProbesDictionary::Ids() const
{
    QList<int> ids;
    ids.reserve(int(m_probes.size()));
    for (const auto &e : m_probes)
        ids.append(e.first);
    return ids;
}

bool CfgDBProbesDictionary::operator==(const CfgDBProbesDictionary &other) const
{
    if (m_probes.size() != other.m_probes.size())
        return false;
    for (const auto &e : other.m_probes) {
        const CfgDBProbe *mine = ProbeIfStored(e.first);
        if (!mine || !(*mine == e.second))
            return false;
    }
    return true;
}

void CfgDBProbesDictionary::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("ProbesDictionary"));
    for (const auto &entry : m_probes)
        entry.second.WriteXml(doc, e);
    parent.appendChild(e);
}

// Adds to what is already stored without clearing first; an entry with an id seen before replaces
// the earlier one.
void CfgDBProbesDictionary::ReadXml(const QDomElement &element)
{
    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (!c.tagName().contains(QLatin1String("Probe")))
            continue;
        const qint32 id = CfgDBXml::IntAttr(c, QStringLiteral("Id"));
        const QString name = c.attribute(QStringLiteral("Name"));
        // An entry without a Width counts as one bit wide.
        const qint32 width = CfgDBXml::ToInt(c.attribute(QStringLiteral("Width"), QStringLiteral("1")));
        StoreProbe(CfgDBProbe(name, id, width));
    }
}
