/*
 * Keeps a small XML record beside a cached item, telling when and from which project it was
 * created and last accessed. InfoFilePath derives the record's place from the item's path, and
 * Read and Write convert between the XML and the members. The stamping methods go through Update,
 * which reads, changes and writes back, so an access stamp keeps the creation data.
 */
#include "insertion/base/IPCacheFileInfo.h"

#include "foundation/app/AppRuntimeSettings.h"
#include "foundation/files/WholeFile.h"
#include "foundation/files/XmlInputGuard.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

QString IPCacheFileInfo::InfoFilePath(const QString &itemPath)
{
    QString path = itemPath;
    static const char *const extensions[] = {".edn", ".edf", ".xml", ".qxp", ".qdb"};
    for (const char *ext : extensions) {
        // Every listed extension has 4 characters, which chop(4) relies on; a longer one would
        // need its own length. "ip/a.qxp" gives "ip/.a.info", and so does "ip/a.xml": such items
        // share one record.
        if (path.endsWith(QLatin1String(ext))) {
            path.chop(4);
            break;
        }
    }
    path.insert(path.lastIndexOf('/') + 1, '.');
    return path + ".info";
}

int IPCacheFileInfo::Read(const QString &infoPath, QString *error)
{
    QFile file(infoPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    QDomDocument document;
    if (!XmlInputGuard::SetContent(&document, &file, {MaxFileBytes}, error))
        return -1;

    // Reached only after a successful parse, so a failed read leaves the object unchanged.
    // Clearing the flags keeps old stamps from surviving when the file has none.
    m_creation.valid = false;
    m_access.valid = false;
    const QDomElement root = document.firstChildElement();
    m_sources = root.attribute("Sources");
    m_parameters = root.attribute("Parameters");
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        Stamp *stamp = e.tagName() == "Creation" ? &m_creation : e.tagName() == "Access" ? &m_access : nullptr;
        // A stamp lacking one of its three attributes is ignored as a whole and stays invalid.
        if (!stamp || !e.hasAttribute("Date") || !e.hasAttribute("Time") || !e.hasAttribute("Project"))
            continue;
        stamp->project = e.attribute("Project");
        stamp->date = ParseDate(e.attribute("Date"));
        stamp->time = ParseTime(e.attribute("Time"));
        stamp->valid = true;
    }
    return 0;
}

int IPCacheFileInfo::Write(const QString &infoPath, QString *why) const
{
    // The document is built anew from the members, so anything in the old file that Read does not
    // take up is lost. Empty texts are left out, which Read returns as empty again.
    QDomDocument document;
    QDomElement root = document.createElement("FileInfo");
    if (!m_sources.isEmpty())
        root.setAttribute("Sources", m_sources);
    if (!m_parameters.isEmpty())
        root.setAttribute("Parameters", m_parameters);
    document.appendChild(root);
    const auto append = [&](const char *tag, const Stamp &stamp) {
        if (!stamp.valid)
            return;
        QDomElement e = document.createElement(tag);
        e.setAttribute("Project", stamp.project);
        e.setAttribute("Date", DateText(stamp.date));
        e.setAttribute("Time", TimeText(stamp.time));
        root.appendChild(e);
    };
    append("Creation", m_creation);
    append("Access", m_access);

    // A whole file writes to the target of a link; the stamps belong to the item beside them only.
    if (QFileInfo(infoPath).isSymLink())
        return -1;
    return WholeFile::Save(infoPath, document.toByteArray(1), why) ? 0 : -1;
}

IPCacheFileInfo IPCacheFileInfo::Load(const QString &itemPath)
{
    IPCacheFileInfo info;
    // The status is not needed: if nothing can be read, the caller gets a record without valid
    // stamps.
    info.Read(InfoFilePath(itemPath));
    return info;
}

IPCacheFileInfo::Stamp IPCacheFileInfo::Now()
{
    Stamp stamp;
    stamp.project = AppRuntimeSettings::instance()->value("Project/FilePath").toString();
    stamp.date = QDate::currentDate();
    stamp.time = QTime::currentTime();
    stamp.valid = true;
    return stamp;
}

int IPCacheFileInfo::Update(const QString &itemPath, const std::function<void(IPCacheFileInfo &info)> &change)
{
    // What the change does not set survives: read first, change, write back.
    const QString infoPath = InfoFilePath(itemPath);
    IPCacheFileInfo info;
    // If there is no record yet, the change starts from an empty one and Write creates the file.
    info.Read(infoPath);
    change(info);
    info.Write(infoPath);
    return 0;
}

int IPCacheFileInfo::StampCreation(const QString &itemPath, const QString &sources, const QString &parameters)
{
    return Update(itemPath, [&](IPCacheFileInfo &info) {
        info.m_creation = Now();
        // An empty text replaces the earlier one and so removes its attribute from the file.
        info.m_sources = sources;
        info.m_parameters = parameters;
    });
}

int IPCacheFileInfo::StampAccess(const QString &itemPath)
{
    return Update(itemPath, [](IPCacheFileInfo &info) { info.m_access = Now(); });
}

QString IPCacheFileInfo::DateText(const QDate &date)
{
    // No zero padding: 5 March 2024 is "5:3:2024".
    return QString("%1:%2:%3").arg(date.day()).arg(date.month()).arg(date.year());
}

QString IPCacheFileInfo::TimeText(const QTime &time)
{
    // Milliseconds are dropped, so a stamp read back is exact only to the second.
    return QString("%1.%2.%3").arg(time.hour()).arg(time.minute()).arg(time.second());
}

QDate IPCacheFileInfo::ParseDate(const QString &text)
{
    const QStringList parts = text.split(':');
    if (parts.size() < 3)
        return QDate();
    QDate date;
    // The text runs day, month, year, while setDate wants the year first. Non-numeric parts become
    // 0, and a month or day of 0 leaves the date invalid.
    date.setDate(parts[2].toInt(), parts[1].toInt(), parts[0].toInt());
    return date;
}

QTime IPCacheFileInfo::ParseTime(const QString &text)
{
    const QStringList parts = text.split('.');
    if (parts.size() < 3)
        return QTime();
    QTime time;
    // Times split at ".", dates at ":". A non-numeric part counts as 0, so "x.5.0" reads as
    // 0:05:00, while hour 24 gives an invalid time.
    time.setHMS(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), 0);
    return time;
}
