/*
 * Resolves the folder once and holds it against the root, the home folder and the project folder
 * in that order, so the first match alone gives the message. The message shows the folder as the
 * caller spelled it, not the resolved path.
 */
#include "project/ProtectedFolder.h"

#include "project/CfgDBProjectFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Absolute, cleaned, and with symbolic links followed where the path exists.
QString Resolved(const QString &path)
{
    const QFileInfo info(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// folder is other, or one of other's ancestors.
bool IsOrHolds(const QString &folder, const QString &other)
{
    // Resolved() would read an empty path as the current folder.
    if (other.isEmpty())
        return false;
    const QString resolvedOther = Resolved(other);
    if (resolvedOther == folder)
        return true;
    // The closing slash keeps siblings apart: "/data/out" must not count as holding
    // "/data/output". A root already ends in one.
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return resolvedOther.startsWith(prefix);
}

} // namespace

QString ProtectedOutputFolderReason(const QString &folder)
{
    if (folder.isEmpty())
        return QString();
    const QString resolved = Resolved(folder);
    const QString shown = QDir::toNativeSeparators(folder);
    if (QDir(resolved).isRoot())
        return QStringLiteral("The output folder \"%1\" is a root folder.").arg(shown);
    if (IsOrHolds(resolved, QDir::homePath()))
        return QStringLiteral("The output folder \"%1\" is or holds the home folder.").arg(shown);
    if (IsOrHolds(resolved, ProjectFolder()))
        return QStringLiteral("The output folder \"%1\" is or holds the project folder.").arg(shown);
    return QString();
}
