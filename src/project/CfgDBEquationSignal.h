#pragma once

#include "project/CfgDBProbe.h"

#include <QString>
#include <QStringList>

class CfgDBProbesDictionary;
class QDomDocument;
class QDomElement;

// One condition of a trigger or qualification equation: a probe compared with a value or a range,
// given as text in a radix.
//
// The condition refers to its probe by id and resolves it in the probes dictionary of the section
// that holds it, so no condition ever points into another record's dictionary. When the
// dictionary does not hold the id, the probe as it was last set is used.
class CfgDBEquationSignal
{
public:
    // Widest probe whose values are spelled out bit by bit; wider widths (only a corrupt file has
    // them) give empty values.
    static constexpr qint32 MaxValueWidth = 65536;

    CfgDBEquationSignal();
    CfgDBEquationSignal(const CfgDBEquationSignal &other);
    // Copies probe, Enable, Operation and the four texts; the target keeps its own dictionary and
    // operator mask.
    CfgDBEquationSignal &operator=(const CfgDBEquationSignal &other);

    // No probe, enabled, operator mask 0, operator "==", empty values, radices "hex".
    void Reset();

    void SetProbesDictionary(CfgDBProbesDictionary *dictionary) { m_dictionary = dictionary; }
    CfgDBProbesDictionary *ProbesDictionary() const { return m_dictionary; }

    // Stores the probe and presets both values to all X: one per hexadecimal digit, or one "X"
    // with radix "bin" for a 1-bit probe.
    void SetProbe(const CfgDBProbe *probe);
    // The probe, resolved in the dictionary; null when none is set.
    const CfgDBProbe *Probe() const;
    bool HasProbe() const { return m_hasProbe; }
    qint32 ProbeId() const { return m_probe.Id(); }
    // The probe as last set or copied (id, name and width), whatever the dictionary holds now.
    CfgDBProbe ProbeAsSet() const { return m_probe; }
    // Points the condition at another id (with that probe's name and width) and keeps its values;
    // used when a copied condition's probe gets a new id in its own dictionary.
    void RebindProbe(const CfgDBProbe &probe)
    {
        m_hasProbe = true;
        m_probe = probe;
    }

    bool Enable() const { return m_enable; }
    void SetEnable(bool v) { m_enable = v; }
    qint32 OperationMask() const { return m_operationMask; }
    void SetOperationMask(qint32 v) { m_operationMask = v; }
    qint32 Operation() const { return m_operation; }
    void SetOperation(qint32 v) { m_operation = v; }
    QString Value1() const { return m_value1; }
    void SetValue1(const QString &v) { m_value1 = v; }
    QString Value1Radix() const { return m_value1Radix; }
    void SetValue1Radix(const QString &v) { m_value1Radix = v; }
    QString Value2() const { return m_value2; }
    void SetValue2(const QString &v) { m_value2 = v; }
    QString Value2Radix() const { return m_value2Radix; }
    void SetValue2Radix(const QString &v) { m_value2Radix = v; }

    // "==", "!=", " >", " <", ">=", "<=", "[...]", "![...]"; the index is the Operation.
    static QStringList OperatorNames();

    // The value as one character per probe bit, most significant first (the meaning of
    // RadixValue::Bits; a "bin" value, and any value of a 1-bit probe, as it stands). A number
    // wider than the probe keeps its low bits. Empty when the radix is not "bin", "dec", "sdec"
    // or "hex" or the value does not read in it.
    QString ToBinaryString(const QString &value, const QString &radix) const;
    QString Value1Binary() const { return ToBinaryString(m_value1, m_value1Radix); }
    QString Value2Binary() const { return ToBinaryString(m_value2, m_value2Radix); }

    // Same probe (id, name and width), Enable, Operation and texts; the mask takes no part.
    bool operator==(const CfgDBEquationSignal &other) const;
    bool operator!=(const CfgDBEquationSignal &other) const { return !(*this == other); }

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    // A "ProbeId" that the dictionary does not hold keeps its id (the id is reserved in the
    // dictionary as an empty probe) and adds a warning.
    void ReadXml(const QDomElement &element, QStringList *warnings = nullptr);

private:
    CfgDBProbesDictionary *m_dictionary = nullptr; // not owned
    bool m_hasProbe = false;
    CfgDBProbe m_probe; // id, and name and width as last set
    bool m_enable = true;
    qint32 m_operationMask = 0;
    qint32 m_operation = 0;
    QString m_value1;
    QString m_value1Radix;
    QString m_value2;
    QString m_value2Radix;
};
