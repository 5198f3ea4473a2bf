/*
 * Holds the options of an insertion run, mirrors the tool folder in the persistent settings and
 * turns the entered output folder into a path to use. The tool folder goes both ways: Reset, and
 * so the constructor, takes it from the settings, and SetEdaToolPath writes it back. Loading XML
 * changes the record without touching the tool folder saved in the settings.
 */
#include "project/CfgDBRunInsertion.h"

#include "foundation/app/AppPersistentSettings.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "project/CfgDBXml.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>

const char *const CfgDBRunInsertion::ToolPathKey = "Quartus/Path";

// Creating a record reads the persistent settings, so two records created at different times can
// differ in their tool folder.
CfgDBRunInsertion::CfgDBRunInsertion()
{
    Reset();
}

void CfgDBRunInsertion::Reset()
{
    {
        AppPersistentSettings settings;
        const QString key = QString::fromLatin1(ToolPathKey);
        m_edaToolPath = settings.contains(key) ? settings.value(key).toString() : QString();
    }
    m_useCache = true;
    m_ipInstanceName = QStringLiteral("vdr_top");
    m_outputFolder.clear();
    m_allowDrcCheck = false;
    m_bypassDrcCheck = false;
    m_implementation.Reset();
}

void CfgDBRunInsertion::SetEdaToolPath(const QString &path)
{
    m_edaToolPath = path;
    AppPersistentSettings settings;
    settings.setValue(QString::fromLatin1(ToolPathKey), path);
}

QString CfgDBRunInsertion::OutputPath() const
{
    // Empty stays empty, so a caller can still tell that no folder was entered; resolving it would
    // give the base folder.
    if (m_outputFolder.isEmpty() || QDir::isAbsolutePath(m_outputFolder))
        return m_outputFolder;
    QString folder = m_outputFolder;
    // Backslashes are turned first so that a folder typed in Windows style resolves on Linux too:
    // with /work/demo open, ..\build becomes /work/build.
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString base = AppRuntimeSettings::instance()->value(QStringLiteral("Project/Path"), QString()).toString();
    if (base.isEmpty())
        base = QDir::currentPath();
    return QDir::cleanPath(QDir(base).absoluteFilePath(folder));
}

bool CfgDBRunInsertion::operator==(const CfgDBRunInsertion &o) const
{
    // The output folder is compared as entered, so out and ./out count as different although
    // OutputPath gives the same result for both.
    return m_edaToolPath == o.m_edaToolPath && m_useCache == o.m_useCache
           && m_ipInstanceName == o.m_ipInstanceName && m_outputFolder == o.m_outputFolder
           && m_allowDrcCheck == o.m_allowDrcCheck && m_bypassDrcCheck == o.m_bypassDrcCheck
           && m_implementation == o.m_implementation;
}

void CfgDBRunInsertion::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("RunInsertion"));
    e.setAttribute(QStringLiteral("EdaToolPath"), m_edaToolPath);
    e.setAttribute(QStringLiteral("UseCache"), CfgDBXml::FlagText(m_useCache));
    e.setAttribute(QStringLiteral("IpInstanceName"), m_ipInstanceName);
    // ReadXml keeps the folder it holds when this attribute is missing, so a reader that wants the
    // empty folder back has to start from a reset record.
    if (!m_outputFolder.isEmpty())
        e.setAttribute(QStringLiteral("OutputFolder"), m_outputFolder);
    e.setAttribute(QStringLiteral("AllowDrcCheck"), CfgDBXml::FlagText(m_allowDrcCheck));
    e.setAttribute(QStringLiteral("BypassDrcCheck"), CfgDBXml::FlagText(m_bypassDrcCheck));
    m_implementation.WriteXml(doc, e);
    parent.appendChild(e);
}

void CfgDBRunInsertion::ReadXml(const QDomElement &e)
{
    // The default of new projects is the reader's to set (CfgDB::ReadProjectFile), once the whole
    // file has been taken.
    if (e.hasAttribute(QStringLiteral("EdaToolPath")))
        m_edaToolPath = e.attribute(QStringLiteral("EdaToolPath"));
    if (e.hasAttribute(QStringLiteral("UseCache")))
        m_useCache = CfgDBXml::FlagAttr(e, QStringLiteral("UseCache"));
    if (e.hasAttribute(QStringLiteral("IpInstanceName")))
        m_ipInstanceName = e.attribute(QStringLiteral("IpInstanceName"));
    if (e.hasAttribute(QStringLiteral("OutputFolder")))
        m_outputFolder = e.attribute(QStringLiteral("OutputFolder"));
    if (e.hasAttribute(QStringLiteral("BypassDrcCheck")))
        m_bypassDrcCheck = CfgDBXml::FlagAttr(e, QStringLiteral("BypassDrcCheck"));
    // Has to come after BypassDrcCheck is read: without AllowDrcCheck the bypass is switched on,
    // whatever the element said about it.
    if (e.hasAttribute(QStringLiteral("AllowDrcCheck")))
        m_allowDrcCheck = CfgDBXml::FlagAttr(e, QStringLiteral("AllowDrcCheck"));
    else
        m_bypassDrcCheck = true;
    for (QDomElement c = e.firstChildElement(QStringLiteral("Implementation")); !c.isNull();
         c = c.nextSiblingElement(QStringLiteral("Implementation")))
        m_implementation.ReadXml(c);
}
