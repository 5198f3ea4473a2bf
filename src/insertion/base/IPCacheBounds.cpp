#include "insertion/base/IPCacheBounds.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Whether the resolved path is the folder or lies below it (a folder whose name only begins with
// the folder's is beside it, not in it).
bool IsWithin(const QString &resolved, const QString &folder)
{
    if (resolved.isEmpty() || folder.isEmpty())
        return false;
    if (resolved == folder)
        return true;
    // A folder "/" (a cache linked to the file system's root) ends in its separator already.
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return resolved.startsWith(prefix);
}

// The path's components after the file system's root, as written: "." and ".." stay, since
// after a link they are steps from where the link leads, not from the link.
QStringList Components(const QString &path)
{
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
    return absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The path as the file system resolves it: the longest leading part that is there, resolved with
// its links, then the rest, which names nothing yet and is taken as text. Empty when a link on the
// way leads nowhere.
QString Resolved(const QStringList &components)
{
    for (int length = components.size(); length >= 0; --length) {
        const QFileInfo there(QLatin1Char('/') + components.mid(0, length).join(QLatin1Char('/')));
        if (there.exists()) {
            const QStringList rest = components.mid(length);
            const QString resolved = there.canonicalFilePath();
            if (resolved.isEmpty())
                return QString();
            return rest.isEmpty() ? resolved : QDir::cleanPath(resolved + QLatin1Char('/') + rest.join(QLatin1Char('/')));
        }
        if (there.isSymLink())
            return QString();
    }
    return QString();
}

} // namespace

IPCacheBounds::IPCacheBounds(const QString &root, const QStringList &versionFolders)
{
    const QString resolvedRoot = root.isEmpty() ? QString() : QFileInfo(root).canonicalFilePath();
    if (resolvedRoot.isEmpty())
        return;
    m_folders << resolvedRoot;
    for (const QString &folder : versionFolders) {
        // Only a folder right below the root is a tool version of this cache.
        const QFileInfo version(folder);
        if (QFileInfo(version.absolutePath()).canonicalFilePath() != resolvedRoot)
            continue;
        const QString resolved = version.canonicalFilePath();
        // A folder that holds the root (its parent, the user's home) would make everything around
        // the cache part of it.
        if (resolved.isEmpty() || !version.isDir() || IsWithin(resolvedRoot, resolved) || m_folders.contains(resolved))
            continue;
        m_folders << resolved;
    }
}

IPCacheBounds IPCacheBounds::WithAllVersions(const QString &root)
{
    QStringList versions;
    const QDir dir(root);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted))
        versions << dir.filePath(name);
    return IPCacheBounds(root, versions);
}

bool IPCacheBounds::IsInside(const QString &resolved) const
{
    for (const QString &folder : m_folders) {
        if (IsWithin(resolved, folder))
            return true;
    }
    return false;
}

bool IPCacheBounds::LeadsOutside(const QString &path) const
{
    if (m_folders.isEmpty())
        return true;
    return !IsInside(Resolved(Components(path)));
}

bool IPCacheBounds::RemovalStaysInside(const QString &path) const
{
    QStringList components = Components(path);
    if (m_folders.isEmpty() || components.isEmpty())
        return false;
    const QString name = components.takeLast();
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return IsInside(Resolved(components));
}

bool IPCacheBounds::IsLinkedVersionFolder(const QString &path) const
{
    const QFileInfo info(path);
    if (m_folders.isEmpty() || !info.isSymLink() || !info.isDir())
        return false;
    return QFileInfo(info.absolutePath()).canonicalFilePath() == m_folders.first() &&
           m_folders.indexOf(info.canonicalFilePath(), 1) > 0;
}
