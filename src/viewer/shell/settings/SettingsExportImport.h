#pragma once

#include "foundation/files/ZipDirectory.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class QBuffer;
class QZipReader;
class QZipWriter;
class UserAction;
class WavesCfg;
class WholeFile;

// Writes and reads a settings bundle (".sef", a ZIP archive): the viewer settings ("Global.cfg"),
// the wave configuration of the open database ("WavesConfiguration.cfg"), the user's shortcut
// sets ("KeyMap.cfg") and a note ("Note.txt"). The user picks the parts in the bundle dialog.
// A failed export keeps an older bundle of that name; a failed import keeps the files it would
// have replaced.
class SettingsExportImport : public QObject
{
    Q_OBJECT

public:
    // Largest entry read from a bundle; a bigger one is treated as a damaged bundle.
    static constexpr qint64 MaxEntrySize = 64 * 1024 * 1024;
    // What a bundle's archive must keep to before Qt's ZIP reader reads it (checked as it is
    // opened): a bundle holds four entries, the whole of them inflated as much as one may be,
    // and none needs a later version than 2.0, which that reader refuses to read. A bundle that
    // breaks them is refused whole, before any part of it is imported.
    static constexpr ZipDirectory::Limits ArchiveLimits{64, MaxEntrySize, MaxEntrySize, 20};

    explicit SettingsExportImport(WavesCfg *wavesCfg, QObject *parent = nullptr);
    ~SettingsExportImport() override;

    // 0 (also when the user cancels) or -1.
    int Export();
    int Import();
    // Whether the last import replaced the wave configuration file.
    bool WaveCfgImported() const { return waveCfgImported; }

    // Whether a value read from a bundle may be stored under key: only the viewer's own keys,
    // with values the dialogs would accept. spacing is the wave spacing the height goes with.
    static bool AcceptedSetting(const QString &key, const QVariant &value, unsigned spacing);

    QString WaveCfgPath() const;
    static QString KeyMapPath();

signals:
    void UserActionEvent(UserAction *action);

private:
    QString SelectFile(bool open);
    int OpenWriter(const QString &path);
    int OpenReader(const QString &path);
    int CloseArchive();
    int WriteGlobal();
    int WriteWaveCfg();
    int WriteKeyMap();
    int WriteNote(const QString &note);
    void ListEntries(bool *global, bool *waveCfg, bool *keyMap);
    QString ReadNote();
    // The entry's bytes; false when it is missing, too large or cannot be read.
    bool ReadEntry(const QString &name, QByteArray *bytes);
    int ImportGlobal();
    int ImportWaveCfg();
    int ImportKeyMap();
    QString DatabasePath() const;
    // Shows the text with the path for %1, and the system's reason when there is one; -1.
    static int FileError(const QString &text, const QString &path, const QString &reason = QString());

    WavesCfg *wavesCfg;
    QString archivePath;
    std::unique_ptr<WholeFile> archiveFile;
    std::unique_ptr<QBuffer> archiveBuffer;
    QZipWriter *zipWriter = nullptr;
    QZipReader *zipReader = nullptr;
    bool waveCfgImported = false;
};
