#pragma once

#include <QString>
#include <QStringList>

class QDomDocument;
class QDomElement;

// Whether and how the design is implemented after the core has been inserted.
class CfgDBImplementation
{
public:
    CfgDBImplementation() = default;

    // Enable off, no runs, no bitstream; the current run is kept.
    void Reset();

    bool Enable() const { return m_enable; }
    void SetEnable(bool v) { m_enable = v; }
    QStringList All() const { return m_all; }
    void SetAll(const QStringList &v) { m_all = v; }
    QString Current() const { return m_current; }
    void SetCurrent(const QString &v) { m_current = v; }
    // The bitstream is written only when the implementation runs at all.
    bool RunBitGen() const { return m_enable && m_runBitGen; }
    void SetRunBitGen(bool v) { m_runBitGen = v; }

    bool operator==(const CfgDBImplementation &other) const;
    bool operator!=(const CfgDBImplementation &other) const { return !(*this == other); }

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    void ReadXml(const QDomElement &element);

private:
    bool m_enable = false;
    QStringList m_all;
    QString m_current;
    bool m_runBitGen = false;
};
