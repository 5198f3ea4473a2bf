#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

class CfgDBCaptureUnit;
class CfgDBProbesDictionary;
class QDomDocument;
class QDomElement;

// The capture units of the debug core, in the order of the file and of the pages; owns its units.
class CfgDBCaptureUnits : public QObject
{
    Q_OBJECT

public:
    // The pages never build more capture units; a file cannot ask for more either.
    static constexpr qint32 MaxCaptureUnits = 16;

    CfgDBCaptureUnits();
    ~CfgDBCaptureUnits() override;
    CfgDBCaptureUnits &operator=(const CfgDBCaptureUnits &other);

    qint32 NrOfCaptureUnits() const { return m_units.size(); }
    CfgDBCaptureUnit *CaptureUnit(qint32 index) const;
    CfgDBCaptureUnit *CaptureUnitByNumber(qint32 number) const;

    void AddCaptureUnit(bool withDataGroup);
    void AppendCaptureUnit(CfgDBCaptureUnit *unit);
    void RemoveCaptureUnit(CfgDBCaptureUnit *unit);
    void RemoveLastCaptureUnit();
    void RemoveAllCaptureUnits();

    void SetProbesDictionary(CfgDBProbesDictionary *dictionary);
    CfgDBProbesDictionary *ProbesDictionary() const { return m_dictionary; }

    // Every probe id used by a signal, each once, in order of first use.
    void CollectProbeIds(QList<int> *ids) const;

    bool operator==(const CfgDBCaptureUnits &other) const;
    bool operator!=(const CfgDBCaptureUnits &other) const { return !(*this == other); }
    bool IsIpEquivalent(const CfgDBCaptureUnits &other) const;

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    void ReadXml(const QDomElement &element, QStringList *warnings = nullptr);

public slots:
    void CaptureUnitIndex(const CfgDBCaptureUnit *unit, qint32 &answer);

private:
    CfgDBProbesDictionary *m_dictionary = nullptr; // not owned
    qint32 m_nextUnitNumber = 1;
    QList<CfgDBCaptureUnit *> m_units; // owned
};
