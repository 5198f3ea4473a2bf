#include "foundation/files/WritableFolder.h"

#include "foundation/files/FileNameRoom.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <cerrno>
#include <climits>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace WritableFolder {

namespace {

QString Shown(const QByteArray &path)
{
    return QDir::toNativeSeparators(QFile::decodeName(path));
}

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A name short enough to read in a message: its start and its end.
QString Elided(const QString &name)
{
    return name.size() <= 40 ? name : name.left(24) + QStringLiteral("...") + name.right(12);
}

QByteArray Below(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// Removes the folders a walk made, the deepest first. One that another program has put something
// in meanwhile stays.
void RemoveMade(const QList<QByteArray> &made)
{
    for (auto it = made.crbegin(); it != made.crend(); ++it)
        ::rmdir(it->constData());
}

// Walks the path the way the system resolves it, one name after the other: a ".." is the parent
// of the folder reached so far (so after a link, the parent of the link's target), never the text
// before it taken away. With make, each folder that is not there is made on the way, and a folder
// that is there is left to the writer, whose own failure tells why it cannot be written in; when a
// later part of the path fails, the folders made on the way are removed again. Why the folder
// cannot take files (or be made), or an empty text. The reasons name the path as its text does, up
// to the part that fails, whether the folders before it are there or still to be made.
QString Walk(const QString &folder, bool make)
{
    if (folder.isEmpty())
        return QStringLiteral("no folder is given");
    const QByteArray path =
        QFile::encodeName(QDir::isAbsolutePath(folder) ? folder : QDir::currentPath() + QLatin1Char('/') + folder);
    if (path.size() >= PATH_MAX)
        return QStringLiteral("the path is longer than the system takes (%1)").arg(SystemReason(ENAMETOOLONG));

    QByteArray reached = "/"; // a folder that is there, as the path names it
    QByteArray named = "/";   // the path so far, with the folders still to be made
    int toMake = 0;           // folders still to be made below reached (when judging only)
    QList<QByteArray> made;   // the folders made on the way (when making)
    const auto fails = [&made](const QString &why) {
        RemoveMade(made);
        return why;
    };
    long nameMax = FileNameRoom::Longest(reached);
    for (const QByteArray &name : path.split('/')) {
        if (name.isEmpty() || name == ".")
            continue;
        if (name == "..") {
            named = Below(named, name);
            if (toMake > 0)
                --toMake;
            else
                reached = Below(reached, name);
            continue;
        }
        if (name.size() > nameMax)
            return fails(QStringLiteral("the name \"%1\" (%2 bytes) is longer than the file system takes (%3 at most: %4)")
                             .arg(Elided(QFile::decodeName(name)))
                             .arg(name.size())
                             .arg(nameMax)
                             .arg(SystemReason(ENAMETOOLONG)));
        const QByteArray above = named;
        named = Below(named, name);
        if (toMake > 0) {
            ++toMake;
            continue;
        }
        const QByteArray next = Below(reached, name);
        struct stat info;
        if (::stat(next.constData(), &info) == 0) {
            if (S_ISREG(info.st_mode))
                return fails(QStringLiteral("%1 is a file, not a folder").arg(Shown(named)));
            if (!S_ISDIR(info.st_mode))
                return fails(QStringLiteral("%1 is not a folder").arg(Shown(named)));
            reached = next;
            nameMax = FileNameRoom::Longest(reached);
            continue;
        }
        const int error = errno;
        if (error != ENOENT)
            return fails(QStringLiteral("%1 cannot be reached (%2)").arg(Shown(named), SystemReason(error)));
        if (::lstat(next.constData(), &info) == 0 && S_ISLNK(info.st_mode))
            return fails(QStringLiteral("%1 is a link to nothing").arg(Shown(named)));
        // The system's own answer: it knows read-only mounts and locked folders, which the
        // permission bits do not show (to the super-user least of all).
        if (::access(reached.constData(), W_OK | X_OK) != 0)
            return fails(QStringLiteral("no file can be written in %1 (%2)").arg(Shown(above), SystemReason(errno)));
        if (!make) {
            toMake = 1;
            continue;
        }
        if (::mkdir(next.constData(), 0777) == 0) {
            made.append(next);
        } else {
            const int makeError = errno;
            // Another program may make it meanwhile: a folder that is there is as good.
            if (!(makeError == EEXIST && ::stat(next.constData(), &info) == 0 && S_ISDIR(info.st_mode)))
                return fails(QStringLiteral("%1 cannot be made (%2)").arg(Shown(named), SystemReason(makeError)));
        }
        reached = next;
    }
    if (!make && toMake == 0 && ::access(reached.constData(), W_OK | X_OK) != 0)
        return QStringLiteral("no file can be written in %1 (%2)").arg(Shown(named), SystemReason(errno));
    return QString();
}

} // namespace

QString Problem(const QString &folder)
{
    return Walk(folder, false);
}

bool Make(const QString &folder, QString *why)
{
    const QString problem = Walk(folder, true);
    if (why != nullptr)
        *why = problem;
    return problem.isEmpty();
}

} // namespace WritableFolder
