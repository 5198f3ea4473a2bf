/*
 * Keeps the list of recent projects in the settings. Add reads the stored list, changes it and
 * writes it back whole, so entries whose files have vanished drop out of the settings then.
 */
#include "app/RecentCfgFiles.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const char *const kGroup = "RecentCfgFiles";

} // namespace

QStringList RecentCfgFiles::Read(QSettings &settings)
{
    QStringList files;
    settings.beginGroup(QLatin1String(kGroup));
    const QStringList keys = settings.childKeys();
    for (const QString &key : keys) {
        const QString file = settings.value(key).toString();
        if (QFileInfo::exists(file))
            files << file;
    }
    settings.endGroup();
    return files;
}

void RecentCfgFiles::Write(QSettings &settings, const QStringList &files)
{
    // Without this, a shorter list would leave old entries behind it.
    settings.remove(QLatin1String(kGroup));
    settings.beginGroup(QLatin1String(kGroup));
    for (int i = 0; i < files.size(); ++i)
        settings.setValue(QStringLiteral("File_%1").arg(QChar(ushort('a' + i))), files.at(i));
    settings.endGroup();
}

void RecentCfgFiles::Add(QSettings &settings, const QString &path)
{
    QStringList files = Read(settings);
    files.removeOne(path);
    files.prepend(path);
    while (files.size() > MaxEntries)
        files.removeLast();
    Write(settings, files);
}
