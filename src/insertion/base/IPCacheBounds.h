#pragma once

#include <QString>
#include <QStringList>

// Where the IP cache lies on disk as it resolves: the edition's cache root and the tool-version
// folders right below it, each followed through a link. A user who keeps a large cache on another
// disk and links it back (the whole cache or one tool version of it) still has a cache; a link
// from inside the cache to anywhere else is not part of it, and neither is a folder that holds the
// cache root (a tool version linked to the root's parent, say).
class IPCacheBounds
{
public:
    // root: <application data>/ipcache/<edition>; versionFolders: the tool-version folders below it
    // whose link targets also count as the cache (a folder that is not there, or one that holds the
    // root, adds nothing).
    IPCacheBounds(const QString &root, const QStringList &versionFolders);
    // The root with every tool-version folder it holds.
    static IPCacheBounds WithAllVersions(const QString &root);

    // Whether the path resolves outside every folder of the cache. The path is taken as the file
    // system resolves it (a ".." after a link leads up from where the link leads); of a part not
    // there yet, the folder that is to hold it counts. A dangling link leads outside; without a
    // root everything does.
    bool LeadsOutside(const QString &path) const;
    // Whether removing the entry at the path touches the cache alone: the folder that holds the
    // entry resolves inside the cache, so that the entry, a link removed as a link or a folder
    // with its content, lies in it.
    bool RemovalStaysInside(const QString &path) const;
    // Whether the path is a tool-version folder that a link keeps elsewhere.
    bool IsLinkedVersionFolder(const QString &path) const;

private:
    bool IsInside(const QString &resolved) const;

    QStringList m_folders; // resolved: the root first, then the version folders
};
