/*
 * Finds the folder that paths in a project file are relative to and converts paths both ways. A
 * folder set with SetProjectFileFolder comes first, and the open project's folder is used
 * otherwise; with neither, paths pass through unchanged.
 */
#include "project/CfgDBProjectFolder.h"

#include "foundation/app/AppRuntimeSettings.h"

#include <QDir>

namespace {

thread_local QString fileFolder;

// The folder relative paths of the project file start from.
QString RelativeFolder()
{
    return fileFolder.isEmpty() ? ProjectFolder() : fileFolder;
}

} // namespace

QString ProjectFolder()
{
    const QString key = QStringLiteral("Project/Path");
    AppRuntimeSettings *store = AppRuntimeSettings::instance();
    return store->contains(key) ? store->value(key).toString() : QString();
}

QString SetProjectFileFolder(const QString &folder)
{
    QString previous = fileFolder;
    fileFolder = folder;
    return previous;
}

QString MakeProjectRelativePath(const QString &path)
{
    const QString folder = RelativeFolder();
    if (QDir::isAbsolutePath(path) && !folder.isEmpty() && path.contains(folder))
        return QDir(folder).relativeFilePath(path);
    return path;
}

QString MakeProjectAbsolutePath(const QString &path)
{
    // QDir counts an empty path as relative, so without this test it would turn into the folder
    // itself.
    if (path.isEmpty())
        return path;
    const QString folder = RelativeFolder();
    if (QDir::isRelativePath(path) && !folder.isEmpty())
        return QDir(folder).absoluteFilePath(path);
    return path;
}
