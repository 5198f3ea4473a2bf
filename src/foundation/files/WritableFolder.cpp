#include "foundation/files/WritableFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace WritableFolder {

QString Problem(const QString &folder)
{
    if (folder.isEmpty())
        return QStringLiteral("no folder is given");
    // The deepest part of the path that is there decides: the rest is made below it.
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (;;) {
        const QFileInfo info(path);
        if (info.exists())
            break;
        if (info.isSymLink())
            return QStringLiteral("%1 is a link to nothing").arg(QDir::toNativeSeparators(path));
        const QString up = info.absolutePath();
        if (up == path)
            break;
        path = up;
    }
    const QFileInfo there(path);
    const QString name = QDir::toNativeSeparators(path);
    if (there.isFile())
        return QStringLiteral("%1 is a file, not a folder").arg(name);
    if (!there.isDir())
        return QStringLiteral("%1 is not a folder").arg(name);
    // The system's own answer: it knows read-only mounts and locked folders, which the permission
    // bits do not show (to the super-user least of all).
    if (::access(QFile::encodeName(path).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("no file can be written in %1 (%2)").arg(name, QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

bool Make(const QString &folder, QString *why)
{
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return true;
    QString problem = Problem(folder);
    if (problem.isEmpty() && QDir().mkpath(folder))
        return true;
    if (problem.isEmpty())
        problem = QStringLiteral("it could not be made");
    if (why != nullptr)
        *why = problem;
    return false;
}

} // namespace WritableFolder
