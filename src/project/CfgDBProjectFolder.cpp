#include "project/CfgDBProjectFolder.h"

#include "foundation/app/AppRuntimeSettings.h"

#include <QDir>

QString ProjectFolder()
{
    const QString key = QStringLiteral("Project/Path");
    AppRuntimeSettings *store = AppRuntimeSettings::instance();
    return store->contains(key) ? store->value(key).toString() : QString();
}

QString MakeProjectRelativePath(const QString &path)
{
    const QString folder = ProjectFolder();
    if (QDir::isAbsolutePath(path) && !folder.isEmpty() && path.contains(folder))
        return QDir(folder).relativeFilePath(path);
    return path;
}

QString MakeProjectAbsolutePath(const QString &path)
{
    if (path.isEmpty())
        return path;
    const QString folder = ProjectFolder();
    if (QDir::isRelativePath(path) && !folder.isEmpty())
        return QDir(folder).absoluteFilePath(path);
    return path;
}
