/*
 * Deletes a folder entry, testing for a link first because isDir also answers true for a link to a
 * folder.
 */
#include "foundation/files/FolderEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool RemoveFolderEntry(const QFileInfo &entry)
{
    return entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                               : QFile::remove(entry.filePath());
}
