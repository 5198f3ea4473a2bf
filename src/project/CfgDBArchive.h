#pragma once

#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDesignDebugging.h"
#include "project/CfgDBProbesDictionary.h"
#include "project/CfgDBSystem.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

class CfgDB;
class QDomDocument;
class QDomElement;

// A snapshot, kept in the project file, of the sections that define a debug core and its
// captures. The archive owns its probes dictionary; its sections resolve probes in it.
class CfgDBArchive
{
public:
    CfgDBArchive();
    CfgDBArchive(const CfgDBArchive &) = delete;
    CfgDBArchive &operator=(const CfgDBArchive &other);

    QString Name() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    QDate Date() const { return m_date; }
    void SetDate(const QDate &date) { m_date = date; }
    QTime Time() const { return m_time; }
    void SetTime(const QTime &time) { m_time = time; }
    bool Implemented() const { return m_implemented; }
    void SetImplemented(bool implemented) { m_implemented = implemented; }
    CfgDBProbesDictionary *ProbesDictionary() { return &m_probes; }
    const CfgDBProbesDictionary *ProbesDictionary() const { return &m_probes; }
    CfgDBCoreInsertion *CoreInsertion() { return &m_coreInsertion; }
    const CfgDBCoreInsertion *CoreInsertion() const { return &m_coreInsertion; }
    CfgDBDesignDebugging *DesignDebugging() { return &m_designDebugging; }
    const CfgDBDesignDebugging *DesignDebugging() const { return &m_designDebugging; }
    CfgDBSystem *System() { return &m_system; }
    const CfgDBSystem *System() const { return &m_system; }

    // Resets the three sections and clears Implemented; name, date, time and dictionary stay.
    void Reset();
    void TakeSnapshot(const CfgDB *project);

    // Name, date, Implemented and the four sections equal; the time takes no part.
    bool operator==(const CfgDBArchive &other) const;
    bool operator!=(const CfgDBArchive &other) const { return !(*this == other); }

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    // Returns 0 or the failure of the core-insertion reader.
    int ReadXml(const QDomElement &element, QStringList *warnings = nullptr);

private:
    QString m_name;
    QDate m_date;
    QTime m_time;
    bool m_implemented = false;
    CfgDBProbesDictionary m_probes;
    CfgDBCoreInsertion m_coreInsertion;
    CfgDBDesignDebugging m_designDebugging;
    CfgDBSystem m_system;
};
