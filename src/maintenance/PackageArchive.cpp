#include "maintenance/PackageArchive.h"

#include "foundation/files/WholeFile.h"
#include "foundation/files/ZipDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>

namespace {

// The entry's path inside the folder, or empty when the name would leave it.
QString InsidePath(const QString &folder, const QString &name)
{
    if (name.isEmpty() || name.startsWith('/') || name.contains('\\') || name.contains(':') || name.contains(QChar(0)))
        return QString();
    const QStringList parts = name.split('/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == ".." || part == ".")
            return QString();
    }
    if (parts.isEmpty())
        return QString();
    const QString root = QDir::cleanPath(folder);
    const QString path = QDir::cleanPath(root + '/' + parts.join('/'));
    return path.startsWith(root + '/') ? path : QString();
}

} // namespace

bool PackageArchive::Fail(const QString &error)
{
    m_error = error;
    m_entries.clear();
    return false;
}

bool PackageArchive::Extract(const QString &archivePath, const QString &folder)
{
    m_entries.clear();
    m_error.clear();
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly))
        return Fail("cannot open the archive");
    if (file.size() > MaxTotalBytes + (16 << 20))
        return Fail("archive too large");
    const QByteArray archive = file.readAll();
    if (!ReadEntries(archive, folder))
        return false;

    // Everything checked: written into a folder of its own beside the target, which takes the
    // target's place only once every entry is there. A write that fails midway (a name too long
    // for the file system, a file where a folder must go) leaves nothing new behind.
    const QFileInfo target(QDir::cleanPath(folder));
    QTemporaryDir staging(target.absolutePath() + "/." + target.fileName() + "-XXXXXX");
    if (!staging.isValid())
        return Fail("cannot create a folder beside " + folder);
    for (const Entry &entry : qAsConst(m_entries)) {
        const QString path = InsidePath(staging.path(), entry.name);
        if (entry.directory) {
            if (!QDir().mkpath(path))
                return Fail("cannot create " + entry.name);
            continue;
        }
        if (!QDir().mkpath(QFileInfo(path).path()))
            return Fail("cannot create the folder of " + entry.name);
        QString why;
        if (!WholeFile::Save(path, entry.data, &why))
            return Fail("cannot write " + entry.name + ": " + why);
    }
    // An existing target keeps its permissions; one that is there must be empty, and is replaced
    // in one step.
    if (target.exists() && !QFile::setPermissions(staging.path(), QFile::permissions(target.absoluteFilePath())))
        return Fail("cannot set the permissions of " + folder);
    if (::rename(QFile::encodeName(staging.path()).constData(),
                 QFile::encodeName(target.absoluteFilePath()).constData())
        != 0) {
        const int error = errno;
        return Fail(error == ENOTEMPTY || error == EEXIST ? folder + " is not empty"
                                                          : "cannot move the files into " + folder);
    }
    staging.setAutoRemove(false);
    m_entries.clear();
    return true;
}

bool PackageArchive::ReadEntries(const QByteArray &archive, const QString &folder)
{
    ZipDirectory directory;
    if (!directory.Read(archive, {MaxEntries, MaxEntryBytes, MaxTotalBytes, 0xFFFF}))
        return Fail(directory.Error());
    QSet<QString> names;
    for (const ZipDirectory::Entry &entry : directory.Entries()) {
        if (entry.link)
            return Fail("link " + entry.name);
        if (InsidePath(folder, entry.name).isEmpty())
            return Fail("entry outside the folder: " + entry.name);
        if (names.contains(entry.name))
            return Fail("entry twice: " + entry.name);
        names.insert(entry.name);
        m_entries.append({entry.name, entry.directory, entry.data});
    }
    return true;
}
