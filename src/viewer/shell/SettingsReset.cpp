#include "viewer/shell/SettingsReset.h"

#include "viewer/shell/TolvexPersistentSettings.h"

#include <QFile>
#include <QFileInfo>

SettingsReset::SettingsReset() = default;

int SettingsReset::ResetAll(const QString &databasePath)
{
    if (ResetSettings(databasePath) == 0)
        RemoveWaveCfg(databasePath);
    return 0;
}

int SettingsReset::ResetSettings(const QString &databasePath)
{
    TolvexPersistentSettings *settings = TolvexPersistentSettings::Instance();
    // Readers on other threads see the old values or the defaults, never a half-cleared store.
    std::lock_guard<std::recursive_mutex> lock(settings->mutex);
    settings->clear();
    settings->SetSdfFile(databasePath);
    settings->Load();
    return 0;
}

QString SettingsReset::WaveCfgPath(const QString &databasePath)
{
    // Without a database there is no configuration file; an empty name would name ".cfg" in
    // the working folder.
    if (databasePath.isEmpty())
        return QString();
    const QFileInfo info(databasePath);
    return QStringLiteral("%1/%2.cfg").arg(info.absolutePath(), info.completeBaseName());
}

int SettingsReset::RemoveWaveCfg(const QString &databasePath)
{
    const QString path = WaveCfgPath(databasePath);
    if (!path.isEmpty())
        QFile::remove(path);
    return 0;
}
