#pragma once

#include <QString>

// Resets the viewer's saved settings and removes the wave configuration file of the open database.
class SettingsReset
{
public:
    SettingsReset();

    // ResetSettings, then RemoveWaveCfg when it succeeded. Returns 0.
    int ResetAll(const QString &databasePath);
    // Clears every viewer setting, keeps the database path as "Files/Sdf file" and reloads the
    // cached values. Returns 0.
    int ResetSettings(const QString &databasePath);
    // "<absolute folder>/<complete base name>.cfg" of the database path; empty for no path.
    static QString WaveCfgPath(const QString &databasePath);
    // Deletes the database's wave configuration file; a missing one is no error. Returns 0.
    int RemoveWaveCfg(const QString &databasePath);
};
