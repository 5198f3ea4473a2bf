#pragma once

#include "project/CfgDBImplementation.h"

#include <QString>

class QDomDocument;
class QDomElement;

// The project's choices for an insertion run: tool folder, IP cache use, instance name, output
// folder, design-rules check options and the implementation afterwards.
class CfgDBRunInsertion
{
public:
    // The saved setting that mirrors the tool folder.
    static const char *const ToolPathKey; // "Quartus/Path"

    CfgDBRunInsertion();

    void Reset();

    QString EdaToolPath() const { return m_edaToolPath; }
    // Stores the folder and writes it to the saved setting "Quartus/Path".
    void SetEdaToolPath(const QString &path);
    bool UseCache() const { return m_useCache; }
    void SetUseCache(bool v) { m_useCache = v; }
    QString IpInstanceName() const { return m_ipInstanceName; }
    void SetIpInstanceName(const QString &v) { m_ipInstanceName = v; }
    QString OutputFolder() const { return m_outputFolder; }
    void SetOutputFolder(const QString &v) { m_outputFolder = v; }
    bool AllowDrcCheck() const { return m_allowDrcCheck; }
    void SetAllowDrcCheck(bool v) { m_allowDrcCheck = v; }
    bool BypassDrcCheck() const { return m_bypassDrcCheck; }
    void SetBypassDrcCheck(bool v) { m_bypassDrcCheck = v; }
    CfgDBImplementation *Implementation() { return &m_implementation; }
    const CfgDBImplementation *Implementation() const { return &m_implementation; }

    // The output folder to use: as entered when empty or absolute, else resolved against the
    // project folder ("Project/Path"), or the current folder when no project is open.
    QString OutputPath() const;

    bool operator==(const CfgDBRunInsertion &other) const;
    bool operator!=(const CfgDBRunInsertion &other) const { return !(*this == other); }

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    void ReadXml(const QDomElement &element);

private:
    QString m_edaToolPath;
    bool m_useCache = true;
    QString m_ipInstanceName;
    QString m_outputFolder;
    bool m_allowDrcCheck = false;
    bool m_bypassDrcCheck = false;
    CfgDBImplementation m_implementation;
};
