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
        if (!resolved.isEmpty() && version.isDir() && !m_folders.contains(resolved))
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

bool IPCacheBounds::LeadsOutside(const QString &path) const
{
    if (m_folders.isEmpty())
        return true;
    // A path not there yet is judged by the folder that is to hold it; a link is judged by where it
    // leads, so a dangling one leads nowhere inside.
    QFileInfo at(path);
    while (!at.exists() && !at.isSymLink()) {
        const QString up = at.absolutePath();
        if (up == at.absoluteFilePath())
            return true;
        at.setFile(up);
    }
    const QString resolved = at.canonicalFilePath();
    for (const QString &folder : m_folders) {
        if (IsWithin(resolved, folder))
            return false;
    }
    return true;
}

bool IPCacheBounds::IsLinkedVersionFolder(const QString &path) const
{
    const QFileInfo info(path);
    if (m_folders.isEmpty() || !info.isSymLink() || !info.isDir())
        return false;
    return QFileInfo(info.absolutePath()).canonicalFilePath() == m_folders.first() &&
           m_folders.indexOf(info.canonicalFilePath(), 1) > 0;
}
