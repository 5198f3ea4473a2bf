#pragma once

// A local copy of one of the program's template archives, as DbgCfg.ini's "ZipFileName" names
// it: the same entries packed anew, one template changed when asked.

#include "foundation/files/ZipDirectory.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <private/qzipwriter_p.h>

namespace RepackedTemplates {

// Packs the entries of the archive (a resource path) into target, appending a VHDL comment line
// to the entry named changed (none when empty). False when the archive cannot be read or written.
inline bool Write(const QString &archive, const QString &target, const QString &changed = QString())
{
    QFile input(archive);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    ZipDirectory entries;
    if (!entries.Read(input.readAll(), {0xFFFF, qint64(64) << 20, qint64(256) << 20, 20}))
        return false;
    QZipWriter zip(target);
    bool found = changed.isEmpty();
    for (const ZipDirectory::Entry &entry : entries.Entries()) {
        if (entry.directory) {
            zip.addDirectory(entry.name);
        } else if (entry.name == changed) {
            zip.addFile(entry.name, entry.data + "-- changed\n");
            found = true;
        } else {
            zip.addFile(entry.name, entry.data);
        }
    }
    zip.close();
    return found && zip.status() == QZipWriter::NoError;
}

// The DbgCfg.ini line that makes the generation take the archive at path.
inline QByteArray IniLine(const QString &path)
{
    return "ZipFileName = " + path.toUtf8() + "\n";
}

} // namespace RepackedTemplates
