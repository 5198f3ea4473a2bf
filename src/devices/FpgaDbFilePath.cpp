/*
 * Works out the index path anew on each call, so a folder given to SetFpgaDbFolder counts from the
 * next call on and leaves paths already returned unchanged.
 */
#include "devices/FpgaDbFilePath.h"

#include <QCoreApplication>

namespace {

QString &FolderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

QString FpgaDbFilePath()
{
    const QString &folder = FolderOverride();
    if (!folder.isEmpty())
        return folder + QStringLiteral("/FpgaDb.xml");
    return QStringLiteral("%1/FpgaDb/FpgaDb.xml").arg(QCoreApplication::applicationDirPath());
}

void SetFpgaDbFolder(const QString &folder)
{
    FolderOverride() = folder;
}
