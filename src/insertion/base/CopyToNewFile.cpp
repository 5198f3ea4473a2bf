/*
 * Refuses a target whose name is taken, then leaves the copying to WholeFile::Copy.
 */
#include "insertion/base/CopyToNewFile.h"

#include "foundation/files/WholeFile.h"

#include <QFileInfo>

#include <cerrno>

bool CopyToNewFile(const QString &from, const QString &to, QString *why)
{
    const QFileInfo target(to);
    // exists() follows links, so a dangling link needs its own test.
    if (target.exists() || target.isSymLink()) {
        *why = qt_error_string(EEXIST);
        return false;
    }
    return WholeFile::Copy(from, to, why);
}
