/*
 * Strips the Windows suffix from a tool's file name everywhere but on Windows.
 */
#include "foundation/platform/ToolExecutable.h"

QString ToolExecutable(const QString &windowsName)
{
#ifdef Q_OS_WIN
    return windowsName;
#else
    for (const char *suffix : {".exe", ".bat"}) {
        // Both suffixes have four characters, hence the fixed cut: "Vivado.BAT" gives "Vivado".
        if (windowsName.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return windowsName.left(windowsName.size() - 4);
    }
    return windowsName;
#endif
}
