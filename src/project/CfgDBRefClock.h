/*
 * Stores the clock settings as independent values: the setters neither check ranges nor recompute
 * another field, so a caller has to keep related fields consistent itself. Plain assignment copies
 * the whole record, while AssignFrom spares one field of the target.
 */
#pragma once

#include <QString>

class QDomDocument;
class QDomElement;

// Reference clock and line rate of the link transceivers.
class CfgDBRefClock
{
public:
    CfgDBRefClock() = default;

    // Goes back to the initialisers below, including the divided clock frequency, which AssignFrom
    // would keep.
    void Reset();

    QString Bank() const { return m_bank; }
    void SetBank(const QString &v) { m_bank = v; }
    int RefClock() const { return m_refClock; }
    void SetRefClock(int v) { m_refClock = v; }
    qint64 Frequency() const { return m_frequency; }
    void SetFrequency(qint64 v) { m_frequency = v; }
    int VccGxb() const { return m_vccGxb; }
    void SetVccGxb(int v) { m_vccGxb = v; }
    int AltPllType() const { return m_altPllType; }
    void SetAltPllType(int v) { m_altPllType = v; }
    int XilPllType() const { return m_xilPllType; }
    void SetXilPllType(int v) { m_xilPllType = v; }
    qint64 LineRate() const { return m_lineRate; }
    void SetLineRate(qint64 v) { m_lineRate = v; }
    bool ClockOutEnable() const { return m_clockOutEnable; }
    void SetClockOutEnable(bool v) { m_clockOutEnable = v; }
    qint64 DividedClockFrequency() const { return m_dividedClockFrequency; }
    void SetDividedClockFrequency(qint64 v) { m_dividedClockFrequency = v; }
    bool RefClockShared() const { return m_refClockShared; }
    void SetRefClockShared(bool v) { m_refClockShared = v; }

    // Copies every field but the divided clock frequency, which stays the target's.
    void AssignFrom(const CfgDBRefClock &other);
    // Records that differ only in the divided clock frequency are equal, so this test does not
    // reveal a change of that field.
    bool operator==(const CfgDBRefClock &other) const;
    bool operator!=(const CfgDBRefClock &other) const { return !(*this == other); }
    bool IsIpEquivalent(const CfgDBRefClock &other) const;

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    void ReadXml(const QDomElement &element);

private:
    QString m_bank;
    int m_refClock = 0;
    qint64 m_frequency = 100000000;
    // ReadXml keeps the current value when the attribute is missing, so a new record read from
    // such an element stays at 950.
    int m_vccGxb = 950;
    int m_altPllType = 0;
    int m_xilPllType = 0;
    qint64 m_lineRate = 0;
    bool m_clockOutEnable = false;
    // Neither written to the XML nor touched by ReadXml, so after a load it holds what it held
    // before.
    qint64 m_dividedClockFrequency = 0;
    bool m_refClockShared = false;
};
