#pragma once

#include <QString>
#include <QStringList>

class QSettings;

// The recently used projects in the saved settings: group "RecentCfgFiles", one value per entry
// under File_a, File_b, ..., newest first, at most MaxEntries.
class RecentCfgFiles
{
public:
    static constexpr int MaxEntries = 16;

    // The entries in the settings' key order whose files still exist; the settings stay as they
    // are.
    static QStringList Read(QSettings &settings);
    // Replaces the whole group by the list.
    static void Write(QSettings &settings, const QStringList &files);
    // Puts path at the front (once), drops the oldest beyond MaxEntries and writes the list.
    static void Add(QSettings &settings, const QString &path);
};
