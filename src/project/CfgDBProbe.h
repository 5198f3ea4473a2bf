#pragma once

#include <QString>

class QDomDocument;
class QDomElement;

// A net or bus of the user's design that the debug core samples: name, id and width in bits.
class CfgDBProbe
{
public:
    CfgDBProbe() = default;
    CfgDBProbe(const QString &name, qint32 id, qint32 width) : m_name(name), m_id(id), m_width(width) {}

    QString Name() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    qint32 Id() const { return m_id; }
    void SetId(qint32 id) { m_id = id; }
    qint32 Width() const { return m_width; }
    void SetWidth(qint32 width) { m_width = width; }

    bool operator==(const CfgDBProbe &other) const;
    bool operator!=(const CfgDBProbe &other) const { return !(*this == other); }

    // Appends a "Probe" element with "Name", "Id" and "Width".
    void WriteXml(QDomDocument &doc, QDomElement &parent) const;

private:
    QString m_name;
    qint32 m_id = 0;
    qint32 m_width = 0;
};
