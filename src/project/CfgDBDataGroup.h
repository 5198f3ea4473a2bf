#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class CfgDBCaptureUnitSignal;
class CfgDBProbe;
class CfgDBProbesDictionary;
class QDomDocument;
class QDomElement;

// A data group of a capture unit: an ordered list of probed signals, which the group owns.
// Lookups by signal name use an index that is rebuilt after the list changes.
class CfgDBDataGroup
{
public:
    CfgDBDataGroup() = default;
    CfgDBDataGroup(const CfgDBDataGroup &other);
    CfgDBDataGroup &operator=(const CfgDBDataGroup &other);
    ~CfgDBDataGroup();

    void SetProbesDictionary(CfgDBProbesDictionary *dictionary) { m_dictionary = dictionary; }
    CfgDBProbesDictionary *ProbesDictionary() const { return m_dictionary; }

    qint32 Number() const { return m_number; }
    void SetNumber(qint32 number) { m_number = number; }
    // The stored name, or "Data Group %1" with the number when it is empty.
    QString Name() const;
    QString StoredName() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }

    // Number -1, empty name, every signal deleted; the dictionary reference stays.
    void Clear();

    qint32 NrOfSignals() const { return m_signals.size(); }
    CfgDBCaptureUnitSignal *Signal(qint32 index) const;
    QList<CfgDBCaptureUnitSignal *> Signals() const { return m_signals; }
    QList<CfgDBCaptureUnitSignal *> TriggerSignals() const;
    QList<CfgDBCaptureUnitSignal *> SignalsNamed(const QStringList &names) const;
    CfgDBCaptureUnitSignal *SignalByName(const QString &name) const;
    qint32 IndexOfSignalName(const QString &name) const;
    qint32 IndexOfSignal(const CfgDBCaptureUnitSignal *signal) const;
    bool ContainsSignalName(const QString &name) const { return IndexOfSignalName(name) != -1; }
    // A signal's probe equals the given one by name, id and width.
    bool ContainsProbe(const CfgDBProbe *probe) const;

    void AppendSignal(CfgDBCaptureUnitSignal *signal);
    void InsertSignal(qint32 index, CfgDBCaptureUnitSignal *signal);
    // Removes and deletes the first signal whose probe name equals that signal's probe name.
    void RemoveSignal(const CfgDBCaptureUnitSignal *signal);
    void RemoveSignalAt(qint32 index);

    qint32 DataWidth() const;
    qint32 TriggerWidth() const;
    // The widths of the trigger probes, in signal order: the core gives each its own condition,
    // starting where the probe starts in the trigger vector.
    QVector<qint32> TriggerProbeWidths() const;

    // Appends the probe ids of its signals that the list does not yet hold, in signal order.
    void CollectProbeIds(QList<int> *ids) const;

    // Number, stored name and every signal equal.
    bool operator==(const CfgDBDataGroup &other) const;
    bool operator!=(const CfgDBDataGroup &other) const { return !(*this == other); }
    // The generated core would be the same: same data width, and trigger probes of the same widths
    // in the same order (probes split, merged or reordered change the core's trigger conditions).
    bool IsIpEquivalent(const CfgDBDataGroup &other) const;

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    // Reads a "DataGroup" element into a fresh group. A "ProbeId" that the dictionary does not hold
    // keeps its id: the signal gets an empty probe of that id, the id is reserved in the dictionary,
    // and a warning is added.
    void ReadXml(const QDomElement &element, QStringList *warnings = nullptr);

private:
    friend class CfgDBCaptureUnitSignal;
    void InvalidateIndex() { m_indexValid = false; }
    void BuildIndex() const;
    void Adopt(CfgDBCaptureUnitSignal *signal);
    void DeleteAllSignals();

    CfgDBProbesDictionary *m_dictionary = nullptr; // not owned
    qint32 m_number = -1;
    QString m_name;
    QList<CfgDBCaptureUnitSignal *> m_signals; // owned

    // probe name -> positions of the signals of that name, ascending
    mutable QHash<QString, QVector<qint32>> m_positions;
    mutable bool m_indexValid = true;
};
