#pragma once

#include <QString>
#include <QStringList>

// Where the IP cache lies on disk as it resolves: the edition's cache root and the tool-version
// folders right below it, each followed through a link. A user who keeps a large cache on another
// disk and links it back (the whole cache or one tool version of it) still has a cache; a link
// from inside the cache to anywhere else is not part of it.
class IPCacheBounds
{
public:
    // root: <application data>/ipcache/<edition>; versionFolders: the tool-version folders below it
    // whose link targets also count as the cache (a folder that is not there adds nothing).
    IPCacheBounds(const QString &root, const QStringList &versionFolders);
    // The root with every tool-version folder it holds.
    static IPCacheBounds WithAllVersions(const QString &root);

    // Whether the path, or the nearest folder above it that is there, resolves outside every
    // folder of the cache. A dangling link leads outside; without a root everything does.
    bool LeadsOutside(const QString &path) const;
    // Whether the path is a tool-version folder that a link keeps elsewhere.
    bool IsLinkedVersionFolder(const QString &path) const;

private:
    QStringList m_folders; // resolved: the root first, then the version folders
};
