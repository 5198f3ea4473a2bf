#pragma once

#include <QString>

class QDomDocument;
class QDomElement;

// The signal-database file last written for a data group.
class CfgDBWaveViewer
{
public:
    QString SdfFile() const { return m_sdfFile; }
    void SetSdfFile(const QString &path) { m_sdfFile = path; }
    void Clear() { m_sdfFile.clear(); }

    bool operator==(const CfgDBWaveViewer &o) const { return m_sdfFile == o.m_sdfFile; }
    bool operator!=(const CfgDBWaveViewer &o) const { return !(*this == o); }

    // Stored relative to the project folder when it lies inside it.
    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    void ReadXml(const QDomElement &element);

private:
    QString m_sdfFile;
};
