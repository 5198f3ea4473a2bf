/*
 * Holds the three parts of one equation by value and hands out pointers to them, so callers edit
 * the parts in place. A probes dictionary given to the equation goes on to the AND and OR parts;
 * the output logic takes none. Comparison covers the name and all three parts.
 */
#pragma once

#include "project/CfgDBAndOrEquation.h"
#include "project/CfgDBOutputEquation.h"

#include <QString>
#include <QStringList>

class CfgDBProbesDictionary;
class QDomDocument;
class QDomElement;

// A trigger or qualification equation: an AND part, an OR part and the output logic.
class CfgDBEquation
{
public:
    explicit CfgDBEquation(const QString &name);
    CfgDBEquation(const CfgDBEquation &other) = default;
    CfgDBEquation &operator=(const CfgDBEquation &other);

    void Reset();

    QString Name() const { return m_name; }
    void SetProbesDictionary(CfgDBProbesDictionary *dictionary);
    // Points into this object, so the pointer must not outlive the equation.
    CfgDBAndOrEquation *AndEquation() { return &m_and; }
    const CfgDBAndOrEquation *AndEquation() const { return &m_and; }
    CfgDBAndOrEquation *OrEquation() { return &m_or; }
    const CfgDBAndOrEquation *OrEquation() const { return &m_or; }
    CfgDBOutputEquation *OutputEquation() { return &m_output; }
    const CfgDBOutputEquation *OutputEquation() const { return &m_output; }

    bool operator==(const CfgDBEquation &other) const;
    bool operator!=(const CfgDBEquation &other) const { return !(*this == other); }

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    // A part without an element in the file keeps its present values.
    void ReadXml(const QDomElement &element, QStringList *warnings = nullptr);

private:
    QString m_name;
    CfgDBAndOrEquation m_and;
    CfgDBAndOrEquation m_or;
    CfgDBOutputEquation m_output;
};
