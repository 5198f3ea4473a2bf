#pragma once

#include "project/CfgDBOtherCaptureUnits.h"

#include <QList>
#include <QString>
#include <QStringList>

class CfgDBDataGroup;
class CfgDBEquationSignal;
class CfgDBProbe;
class CfgDBProbesDictionary;
class QDomDocument;
class QDomElement;

// The AND or the OR part of an equation: its conditions, which it owns, and the other capture
// units that take part.
class CfgDBAndOrEquation
{
public:
    explicit CfgDBAndOrEquation(const QString &name);
    CfgDBAndOrEquation(const CfgDBAndOrEquation &other);
    // Copies the name, the conditions and the other capture units; the target keeps its dictionary.
    CfgDBAndOrEquation &operator=(const CfgDBAndOrEquation &other);
    ~CfgDBAndOrEquation();

    void Reset();

    QString Name() const { return m_name; }
    // Stores the reference and binds every condition to it.
    void SetProbesDictionary(CfgDBProbesDictionary *dictionary);
    CfgDBProbesDictionary *ProbesDictionary() const { return m_dictionary; }

    QList<CfgDBEquationSignal *> Signals() const { return m_signals; }
    // Takes ownership; the condition is bound to this part's dictionary when it has one.
    void AppendSignal(CfgDBEquationSignal *signal);
    void RemoveSignal(int index);
    CfgDBEquationSignal *SignalForProbe(const CfgDBProbe *probe) const;
    bool HasComparatorOperation() const;
    int NrOfEnabledSignals() const;
    static bool IsComparatorOperation(int operation);
    CfgDBOtherCaptureUnits *OtherCaptureUnits() { return &m_otherCaptureUnits; }
    const CfgDBOtherCaptureUnits *OtherCaptureUnits() const { return &m_otherCaptureUnits; }

    // Removes every condition whose probe the data group does not contain.
    void RemoveSignalsNotInDataGroup(const CfgDBDataGroup *group);

    // Conditions pairwise equal and the other capture units equal; names take no part.
    bool operator==(const CfgDBAndOrEquation &other) const;
    bool operator!=(const CfgDBAndOrEquation &other) const { return !(*this == other); }

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    void ReadXml(const QDomElement &element, QStringList *warnings = nullptr);

private:
    QString m_name;
    CfgDBProbesDictionary *m_dictionary = nullptr; // not owned
    QList<CfgDBEquationSignal *> m_signals;        // owned
    CfgDBOtherCaptureUnits m_otherCaptureUnits;
};
