#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class CfgDBDataGroup;
class CfgDBProbesDictionary;
class QDomDocument;
class QDomElement;

// One capture unit of the debug core: its trigger, data and sampling settings and its data groups,
// which it owns.
class CfgDBCaptureUnit : public QObject
{
    Q_OBJECT

public:
    // The pages never build more data groups per unit; a file cannot ask for more either.
    static constexpr qint32 MaxDataGroups = 16;

    CfgDBCaptureUnit();
    ~CfgDBCaptureUnit() override;
    CfgDBCaptureUnit &operator=(const CfgDBCaptureUnit &other);

    void Reset();

    qint32 Number() const { return m_number; }
    void SetNumber(qint32 number) { m_number = number; }
    // The stored name, or "Capture Unit %1" with the number when it is empty.
    QString Name() const;
    QString StoredName() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }

    qint32 NrOfTriggerUnits() const { return m_nrOfTriggerUnits; }
    void SetNrOfTriggerUnits(qint32 v) { m_nrOfTriggerUnits = v; }
    quint8 TriggerUnitType() const { return m_triggerUnitType; }
    void SetTriggerUnitType(quint8 v) { m_triggerUnitType = v; }
    qint32 SequencerDepth() const { return m_sequencerDepth; }
    void SetSequencerDepth(qint32 v) { m_sequencerDepth = v; }
    qint32 CounterWidth() const { return m_counterWidth; }
    void SetCounterWidth(qint32 v) { m_counterWidth = v; }
    bool StorageQualification() const { return m_storageQualification; }
    void SetStorageQualification(bool v) { m_storageQualification = v; }
    qint32 NrOfPipes() const { return m_nrOfPipes; }
    void SetNrOfPipes(qint32 v) { m_nrOfPipes = v; }
    qint32 FifoDepth() const { return m_fifoDepth; }
    void SetFifoDepth(qint32 v) { m_fifoDepth = v; }
    // The capture FIFO depths the core can be built with: 1024, 2048, 4096 and 8192.
    static bool IsFifoDepthSupported(qint32 depth);
    qint32 NrOfDataProbes() const { return m_nrOfDataProbes; }
    void SetNrOfDataProbes(qint32 v) { m_nrOfDataProbes = v; }
    bool IsNrOfDataProbesUnset() const { return m_nrOfDataProbes == -1; }
    bool DataOnlyProbesEnable() const { return m_dataOnlyProbesEnable; }
    void SetDataOnlyProbesEnable(bool v) { m_dataOnlyProbesEnable = v; }
    qint32 NrOfDataOnlyProbes() const { return m_nrOfDataOnlyProbes; }
    void SetNrOfDataOnlyProbes(qint32 v) { m_nrOfDataOnlyProbes = v; }
    QString SamplingClock() const { return m_samplingClock; }
    void SetSamplingClock(const QString &v) { m_samplingClock = v; }
    quint64 SamplingFrequency() const { return m_samplingFrequency; }
    void SetSamplingFrequency(quint64 v) { m_samplingFrequency = v; }

    // Position of the unit in the list that holds it; 0 outside any list.
    qint32 Index();

    qint32 NrOfDataGroups() const { return m_dataGroups.size(); }
    CfgDBDataGroup *DataGroup(qint32 index) const;
    CfgDBDataGroup *DataGroupByNumber(qint32 number) const;
    void AppendDataGroup(CfgDBDataGroup *group);
    void AddDataGroup();
    void RemoveDataGroup(CfgDBDataGroup *group);
    void RemoveLastDataGroup();
    void RemoveAllDataGroups();
    // Adds empty groups or removes groups from the end until there are n (negative counts as 0).
    void SetNrOfDataGroups(qint32 n);

    void SetProbesDictionary(CfgDBProbesDictionary *dictionary);
    CfgDBProbesDictionary *ProbesDictionary() const { return m_dictionary; }

    qint32 UpdateNrOfProbes();
    qint32 MaxDataWidth() const;
    qint32 MaxTriggerWidth() const;
    void CollectProbeIds(QList<int> *ids) const;

    // Every setting except the sampling frequency, and the number of groups.
    bool SettingsEqual(const CfgDBCaptureUnit &other) const;
    // Every saved field (sampling frequency included) and every group equal.
    bool operator==(const CfgDBCaptureUnit &other) const;
    bool operator!=(const CfgDBCaptureUnit &other) const { return !(*this == other); }
    // Settings equal and groups of the same widths: the generated core would be the same.
    bool IsIpEquivalent(const CfgDBCaptureUnit &other) const;

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    void ReadXml(const QDomElement &element, QStringList *warnings = nullptr);

signals:
    void CaptureUnitIndex(const CfgDBCaptureUnit *unit, qint32 &answer);

private:
    CfgDBProbesDictionary *m_dictionary = nullptr; // not owned
    qint32 m_number = -1;
    QString m_name;
    qint32 m_nrOfTriggerUnits = 1;
    quint8 m_triggerUnitType = 0;
    qint32 m_sequencerDepth = 0;
    qint32 m_counterWidth = 0;
    bool m_storageQualification = false;
    qint32 m_nrOfPipes = 0;
    qint32 m_fifoDepth = 1024;
    qint32 m_nrOfDataProbes = -1;
    bool m_dataOnlyProbesEnable = false;
    qint32 m_nrOfDataOnlyProbes = 0;
    QString m_samplingClock;
    quint64 m_samplingFrequency = 0;
    qint32 m_nextDataGroupNumber = 1;
    QList<CfgDBDataGroup *> m_dataGroups; // owned
};
