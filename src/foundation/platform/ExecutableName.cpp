/*
 * Maps a program's Windows file name to the local one and joins it to a folder.
 */
#include "foundation/platform/ExecutableName.h"

QString ExecutableName(const QString &windowsName)
{
#ifdef Q_OS_WIN
    return windowsName;
#else
    for (const char *suffix : {".exe", ".bat"}) {
        const QLatin1String s(suffix);
        // The size test keeps a name that is nothing but the suffix: "a.exe" becomes "a", ".exe"
        // stays.
        if (windowsName.size() > s.size() && windowsName.endsWith(s, Qt::CaseInsensitive))
            return windowsName.left(windowsName.size() - s.size());
    }
    return windowsName;
#endif
}

QString ExecutablePath(const QString &folder, const QString &windowsName)
{
    return QStringLiteral("%1/%2").arg(folder, ExecutableName(windowsName));
}
