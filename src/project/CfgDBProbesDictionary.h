#pragma once

#include "project/CfgDBProbe.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

#include <map>

class Net;
class QDomDocument;
class QDomElement;

// The probes known to a project, by id. Entries are kept in ascending id order; a name index makes
// the per-net lookups independent of the number of probes. Stored probes are handed out read-only,
// so the index always matches the entries.
class CfgDBProbesDictionary
{
public:
    CfgDBProbesDictionary() = default;
    CfgDBProbesDictionary(const CfgDBProbesDictionary &other) = default;
    CfgDBProbesDictionary &operator=(const CfgDBProbesDictionary &other);

    void Clear();

    // Gives the probe the next id (written into the caller's probe) and stores a copy under it.
    void AddProbe(CfgDBProbe &probe);
    // Adds a probe of the net's name and width unless one of that name and width is stored.
    void AddNet(const Net &net);
    // Stores a copy of the probe under its own id, replacing an entry of that id, and keeps the
    // next id above it.
    void StoreProbe(const CfgDBProbe &probe);

    // The probe stored under id; an empty probe (Id 0) is stored under a missing id first.
    const CfgDBProbe *Probe(qint32 id);
    // The probe stored under id, or null; never adds anything.
    const CfgDBProbe *ProbeIfStored(qint32 id) const;
    bool Contains(qint32 id) const { return m_probes.count(id) != 0; }
    QString ProbeName(qint32 id) const;

    // First probe in id order with that name (exact) and, unless width is 0, that width.
    const CfgDBProbe *FindProbe(const QString &name, qint32 width) const;
    qint32 FindProbeId(const QString &name, qint32 width) const;

    // Removes every probe whose id is not listed; the next id stays.
    void KeepOnly(const QList<int> &ids);

    int NrOfProbes() const { return int(m_probes.size()); }
    QList<int> Ids() const;
    qint32 NextId() const { return m_nextId; }

    // Same entries; the next id takes no part.
    bool operator==(const CfgDBProbesDictionary &other) const;
    bool operator!=(const CfgDBProbesDictionary &other) const { return !(*this == other); }

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    void ReadXml(const QDomElement &element);

private:
    void Insert(qint32 key, const CfgDBProbe &probe);
    void Unindex(qint32 key, const QString &name);

    std::map<qint32, CfgDBProbe> m_probes;
    // name -> ids of the entries of that name, ascending
    QHash<QString, QVector<qint32>> m_byName;
    qint32 m_nextId = 0;
};
