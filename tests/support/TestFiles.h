#pragma once

// Whole-file reads and writes for tests.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>

namespace TestFiles {

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline bool Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every path under the folder (hidden ones too), relative to it, with the bytes of each file and
// "<not a file>" for folders and links.
inline QMap<QString, QByteArray> Tree(const QString &folder)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        const bool isFile = it.fileInfo().isFile() && !it.fileInfo().isSymLink();
        tree.insert(QDir(folder).relativeFilePath(path),
                    isFile && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<not a file>"));
    }
    return tree;
}

} // namespace TestFiles
