#pragma once

// Hand-made settings bundles (.sef): a zip of entries, the global settings stored as a stream of
// key/value pairs.

#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <private/qzipwriter_p.h>

namespace SettingsBundle {

inline QByteArray GlobalStream(const QList<QPair<QString, QVariant>> &pairs)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_12);
    for (const auto &pair : pairs)
        out << pair.first << pair.second;
    return bytes;
}

inline bool Write(const QString &path, const QList<QPair<QString, QByteArray>> &entries)
{
    QZipWriter zip(path);
    for (const auto &entry : entries)
        zip.addFile(entry.first, entry.second);
    zip.close();
    return zip.status() == QZipWriter::NoError;
}

} // namespace SettingsBundle
