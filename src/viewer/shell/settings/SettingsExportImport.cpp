/*
 * Packs the chosen parts of the viewer's configuration into one ZIP bundle and restores them from
 * it. Export adds the parts to an archive in memory, which CloseArchive then writes to disk in one
 * piece. Import loads the bundle into memory, checks its directory, offers the parts it finds and
 * restores the chosen ones in a fixed order, stopping at the first failure. The choice of parts is
 * read from the shared persistent settings, not from the dialog object. Both directions share the
 * archive members, so one object handles one bundle at a time.
 */
#include "viewer/shell/settings/SettingsExportImport.h"

#include "foundation/files/WholeFile.h"
#include "foundation/messages/VelMsgBox.h"
#include "foundation/files/ZipDirectory.h"
#include "sigdb/read/SdfFile.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/shell/shortcuts/KeyMapStore.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/shell/settings/SettingsStream.h"
#include "viewer/views/widgets/SettingsExportImportDialog.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QRegularExpression>
#include <private/qzipreader_p.h>
#include <private/qzipwriter_p.h>

namespace {
// Entries are found by these exact names, so a bundle written under another name would seem to
// lack that part.
const QString GlobalEntry = QStringLiteral("Global.cfg");
const QString WaveCfgEntry = QStringLiteral("WavesConfiguration.cfg");
const QString KeyMapEntry = QStringLiteral("KeyMap.cfg");
const QString NoteEntry = QStringLiteral("Note.txt");
const QString FileErrorTitle = QStringLiteral("File Error");

// Largest bundle file opened; keeps what a damaged or hostile archive can make the reader
// inflate within reach.
const qint64 MaxBundleSize = 16 * 1024 * 1024;

// Goes through text, so that a number and its text form are judged alike; 3.5 and empty text fail
// the conversion. *number is set on failure too, to 0 when the text is no number, so the result
// must be looked at first.
bool InRange(const QVariant &value, qint64 low, qint64 high, qint64 *number = nullptr)
{
    bool ok = false;
    const qint64 n = value.toString().toLongLong(&ok);
    if (number != nullptr)
        *number = n;
    return ok && n >= low && n <= high;
}

bool IsText(const QVariant &value)
{
    // Asks for the stored type, so a number is refused although it would convert to text.
    return value.userType() == QMetaType::QString;
}

bool IsFlag(const QVariant &value)
{
    // A real bool passes as well, since QVariant turns it into one of these two words; 1 and 0 do
    // not.
    const QString text = value.toString();
    return text == QLatin1String("true") || text == QLatin1String("false");
}
} // namespace

SettingsExportImport::SettingsExportImport(WavesCfg *wavesCfg, QObject *parent)
    : QObject(parent), wavesCfg(wavesCfg)
{
}

// Both ZIP objects work on archiveBuffer, which as a member is destroyed only after this body, so
// they have to go here. Dropping archiveFile without Commit() leaves an older bundle in place.
SettingsExportImport::~SettingsExportImport()
{
    // A writer still here means an export that did not finish: its file is dropped.
    delete zipWriter;
    zipWriter = nullptr;
    archiveFile.reset();
    delete zipReader;
}

int SettingsExportImport::FileError(const QString &text, const QString &path, const QString &reason)
{
    // The reason is added after arg() has run, so a percent sign in it is not taken for a place
    // marker.
    QString message = text.arg(path);
    if (!reason.isEmpty()) {
        // "Failed to create <path> file: No space left on device."
        const bool sentence = message.endsWith(QLatin1Char('.'));
        // The full stop moves behind the reason; a text without one, such as "Failed read from
        // file %1", gets none.
        if (sentence)
            message.chop(1);
        message += QStringLiteral(": ") + reason + (sentence ? QStringLiteral(".") : QString());
    }
    VelMsgBox::information(nullptr, FileErrorTitle, message);
    return -1;
}

// Empty stands for "no waves open", whichever link of the chain is missing, and the callers test
// for nothing else.
QString SettingsExportImport::DatabasePath() const
{
    if (wavesCfg == nullptr || wavesCfg->GetSdfIntf() == nullptr)
        return QString();
    const SdfFile *file = wavesCfg->GetSdfIntf()->GetSdfFile();
    return file != nullptr ? file->getFileName() : QString();
}

QString SettingsExportImport::WaveCfgPath() const
{
    const QString database = DatabasePath();
    if (database.isEmpty())
        return QString();
    // completeBaseName() cuts only the last suffix: /work/top.v2.sdf gives /work/top.v2.cfg.
    const QFileInfo info(database);
    return QStringLiteral("%1/%2.%3")
        .arg(info.absolutePath(), info.completeBaseName(), QStringLiteral("cfg"));
}

QString SettingsExportImport::KeyMapPath()
{
    // The folder is made when missing, so that a bundle restores a new user's shortcut sets.
    return KeyMapStore::KeyMapPath();
}

QString SettingsExportImport::SelectFile(bool open)
{
    TolvexPersistentSettings *settings = TolvexPersistentSettings::Instance();
    const QString start = settings->ExportImportFileName();
    const QString caption = QStringLiteral("Select Settings File");
    const QString filter = QStringLiteral("Settings File (*.sef);;All files (*.*)");
    QString path = open ? QFileDialog::getOpenFileName(nullptr, caption, start, filter)
                        : QFileDialog::getSaveFileName(nullptr, caption, start, filter);
    if (path.isEmpty())
        return path;
    // A name given as "mine" becomes "mine.sef" before it is remembered, so the next dialog starts
    // from the full name.
    if (QFileInfo(path).suffix() != QLatin1String("sef"))
        path += QStringLiteral(".sef");
    settings->SetExportImportFileName(path);
    return path;
}

int SettingsExportImport::OpenWriter(const QString &path)
{
    // The bundle is written beside its final name and replaces an older one only when complete.
    archivePath = path;
    // The target is opened before anything is packed, so a place that cannot be written to is
    // reported at once.
    archiveFile.reset(new WholeFile(path));
    if (!archiveFile->Open()) {
        // Copied out before reset() destroys the object that holds it.
        const QString why = archiveFile->ErrorString();
        archiveFile.reset();
        return FileError(QStringLiteral("Failed write to file %1"), path, why);
    }
    // The archive is built in memory (the ZIP writer closes its device when done) and written
    // out in one piece.
    archiveBuffer.reset(new QBuffer);
    archiveBuffer->open(QIODevice::WriteOnly);
    // The writer keeps a bare pointer to the buffer and must be deleted before the buffer is reset
    // or replaced.
    zipWriter = new QZipWriter(archiveBuffer.get());
    if (zipWriter->status() != QZipWriter::NoError) {
        delete zipWriter;
        zipWriter = nullptr;
        archiveFile.reset();
        return FileError(QStringLiteral("Failed write to file %1"), path);
    }
    return 0;
}

int SettingsExportImport::OpenReader(const QString &path)
{
    archivePath = path;
    const QFileInfo info(path);
    QFile file(path);
    // Type and size are checked before reading, so a file over 16 MiB is refused without being
    // loaded; one of exactly 16 MiB still passes.
    if (info.isFile() && info.size() <= MaxBundleSize && file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        // Every size and offset of the directory is checked against the bytes before the ZIP
        // reader, which trusts them, reads them: an offset or size of 2 GiB or more made it read
        // other bytes of the archive or inflate for ever. Bytes that are no archive at all give a
        // bundle without parts.
        ZipDirectory directory;
        if (file.error() == QFileDevice::NoError
            && (directory.Read(bytes, ArchiveLimits) || directory.NoArchive())) {
            archiveBuffer.reset(new QBuffer);
            archiveBuffer->setData(bytes);
            archiveBuffer->open(QIODevice::ReadOnly);
            zipReader = new QZipReader(archiveBuffer.get());
            if (zipReader->status() == QZipReader::NoError)
                return 0;
            // The reader goes before the buffer it refers to. After a failure both are empty
            // again, which leaves CloseArchive nothing to close.
            delete zipReader;
            zipReader = nullptr;
            archiveBuffer.reset();
        }
    }
    return FileError(QStringLiteral("Failed read from file %1"), path);
}

// Serves both directions and does nothing when no archive is open, so Import can call it after an
// unreadable bundle too.
int SettingsExportImport::CloseArchive()
{
    int result = 0;
    if (zipWriter != nullptr) {
        // Closing writes the ZIP directory, so the status is asked only afterwards and covers that
        // last step.
        zipWriter->close();
        const bool built = zipWriter->status() == QZipWriter::NoError;
        delete zipWriter;
        zipWriter = nullptr;
        // Keeps the bytes alive past the buffer, which is dropped before the file is written.
        const QByteArray bytes = archiveBuffer->data();
        archiveBuffer.reset();
        if (!built) {
            result = FileError(QStringLiteral("Failed write to file %1"), archivePath);
        } else if (!archiveFile->Write(bytes) || !archiveFile->Commit()) {
            result = FileError(QStringLiteral("Failed write to file %1"), archivePath, archiveFile->ErrorString());
        }
        archiveFile.reset();
    }
    if (zipReader != nullptr) {
        zipReader->close();
        delete zipReader;
        zipReader = nullptr;
        archiveBuffer.reset();
    }
    return result;
}

int SettingsExportImport::WriteGlobal()
{
    TolvexPersistentSettings *settings = TolvexPersistentSettings::Instance();
    const QString database = DatabasePath();
    SettingsStream::Pairs pairs;
    // An entry whose value is the path of the open database is left out, whatever its key. With no
    // database open that path is empty and the test is skipped; otherwise entries of empty text
    // could be dropped.
    for (const QString &key : settings->allKeys()) {
        const QVariant value = settings->value(key);
        if (!database.isEmpty() && value == QVariant(database))
            continue;
        pairs.append({key, value});
    }
    // SettingsStream::Write leaves out values of types it does not carry, so the entry can hold
    // fewer pairs than were collected.
    zipWriter->addFile(GlobalEntry, SettingsStream::Write(pairs));
    return 0;
}

int SettingsExportImport::WriteWaveCfg()
{
    const QString path = WaveCfgPath();
    // No open database, or no file for it, is no error: the entry is absent and Import then offers
    // no such part. A path that is not empty also proves wavesCfg is set, as the wait below needs.
    if (path.isEmpty())
        return 0;
    // A store of the configuration still under way finishes first.
    wavesCfg->WaitCfgIoDone();
    if (!QFile::exists(path))
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileError(QStringLiteral("Failed to read file %1"), path);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return FileError(QStringLiteral("Failed to read file %1"), path);
    zipWriter->addFile(WaveCfgEntry, bytes);
    return 0;
}

int SettingsExportImport::WriteKeyMap()
{
    const QString path = KeyMapPath();
    if (!QFile::exists(path))
        return 0;
    QFile file(path);
    // Read as text, so CRLF line ends become LF in the bundle; the wave configuration is copied
    // byte for byte instead.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return FileError(QStringLiteral("Failed to read file %1"), path);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return FileError(QStringLiteral("Failed to read file %1"), path);
    zipWriter->addFile(KeyMapEntry, bytes);
    return 0;
}

int SettingsExportImport::WriteNote(const QString &note)
{
    // One Latin-1 byte per character, which ReadNote decodes the same way; the two must change
    // together.
    zipWriter->addFile(NoteEntry, note.toLatin1());
    return 0;
}

int SettingsExportImport::Export()
{
    SettingsExportImportDialog dialog(nullptr);
    dialog.SetExportMode(true);
    // All three parts are offered without looking for their files; the writers pass over a file
    // that does not exist.
    dialog.SetGlobalAvailable(true);
    dialog.SetWaveCfgAvailable(true);
    dialog.SetShortcutsAvailable(true);
    dialog.exec();
    if (!dialog.ActionAccepted())
        return 0;
    const QString path = SelectFile(false);
    if (path.isEmpty())
        return 0;
    if (OpenWriter(path) != 0)
        return -1;

    TolvexPersistentSettings *settings = TolvexPersistentSettings::Instance();
    int result = 0;
    // Each step runs only when those before it succeeded, so the first error decides the result
    // and only one message appears.
    if (settings->ExportImportGlobal())
        result = WriteGlobal();
    if (result == 0 && settings->ExportImportWaveCfg())
        result = WriteWaveCfg();
    if (result == 0 && settings->ExportImportShortcuts())
        result = WriteKeyMap();
    if (result == 0)
        result = WriteNote(dialog.NoteText());
    // The unfinished archive is dropped here and not through CloseArchive(), which would commit it
    // over an older bundle.
    if (result != 0) {
        delete zipWriter;
        zipWriter = nullptr;
        archiveFile.reset();
        return result;
    }
    return CloseArchive();
}

void SettingsExportImport::ListEntries(bool *global, bool *waveCfg, bool *keyMap)
{
    *global = *waveCfg = *keyMap = false;
    for (const QZipReader::FileInfo &info : zipReader->fileInfoList()) {
        // A folder that bears the name of a part must not count as that part.
        if (!info.isFile)
            continue;
        *global = *global || info.filePath == GlobalEntry;
        *waveCfg = *waveCfg || info.filePath == WaveCfgEntry;
        *keyMap = *keyMap || info.filePath == KeyMapEntry;
    }
}

// An entry of no bytes succeeds with an empty array, which ImportKeyMap depends on. After a size
// mismatch the array may still hold data, so callers must go by the result.
bool SettingsExportImport::ReadEntry(const QString &name, QByteArray *bytes)
{
    bytes->clear();
    for (const QZipReader::FileInfo &info : zipReader->fileInfoList()) {
        if (!info.isFile || info.filePath != name)
            continue;
        // The size given in the directory is checked before anything is inflated. The first entry
        // of the name decides; a later one of the same name is not looked at.
        if (info.size < 0 || info.size > MaxEntrySize)
            return false;
        *bytes = zipReader->fileData(name);
        // The inflated entry must be what the archive's directory promised.
        return bytes->size() == info.size;
    }
    return false;
}

QString SettingsExportImport::ReadNote()
{
    QByteArray bytes;
    // A missing or unreadable note is no error and just shows as empty.
    if (!ReadEntry(NoteEntry, &bytes))
        return QString();
    // The note ends at the first zero byte: abc, a zero byte and xyz are shown as abc.
    const int end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    return QString::fromLatin1(bytes);
}

// Works as an allow list: a key not named here falls through to false, so a new setting has to be
// added before an import can restore it. Only the height looks at spacing.
bool SettingsExportImport::AcceptedSetting(const QString &key, const QVariant &value,
                                           unsigned spacing)
{
    // Free texts: their type is checked, not their content.
    static const QStringList texts = {
        QStringLiteral("Files/Sdf file"),     QStringLiteral("Keymap/Shortcuts"),
        QStringLiteral("Export/Range Type"),  QStringLiteral("Export/Range"),
        QStringLiteral("Export/Signals"),     QStringLiteral("Export/Output Folder"),
        QStringLiteral("Export/File Name"),   QStringLiteral("Export/File Format"),
        QStringLiteral("Export/Radix"),       QStringLiteral("All Signals/Name Filter"),
    };
    if (texts.contains(key))
        return IsText(value);
    if (key == QLatin1String("Color/Preset") || key == QLatin1String("Bus/SignalOrder"))
        return InRange(value, 0, 2);
    if (key == QLatin1String("Custom/BackGround") ||
        key == QLatin1String("Custom/Default Wave Color")) {
        // #FF8800 passes; red and the short #F80 do not.
        static const QRegularExpression colour(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        return IsText(value) && colour.match(value.toString()).hasMatch();
    }
    if (key == QLatin1String("Custom/Wave Spacing"))
        return InRange(value, TolvexPersistentSettings::MinWaveSpacing,
                       TolvexPersistentSettings::MaxWaveSpacing);
    if (key == QLatin1String("Custom/Default Wave Height")) {
        // The settings dialog's shown height (stored height less spacing, plus 4) is 18..1024.
        qint64 height = 0;
        if (!InRange(value, 0, 1 << 20, &height))
            return false;
        // Signed arithmetic, so a height below the spacing gives a small or negative number and is
        // refused instead of wrapping. At spacing 10 a stored 24 shows as 18 and passes, while 23
        // shows as 17 and fails.
        const qint64 shown = height - qint64(spacing) + 4;
        return shown >= 18 && shown <= 1024;
    }
    if (key == QLatin1String("Bus/SignalOrderShowDialog") ||
        key == QLatin1String("All Signals/Short Names"))
        return IsFlag(value);
    if (key == QLatin1String("Font/Font")) {
        QFont font;
        // The scratch font only tells whether the text can be parsed; what gets stored is the text
        // itself.
        return IsText(value) && font.fromString(value.toString());
    }
    return false;
}

int SettingsExportImport::ImportGlobal()
{
    QByteArray bytes;
    if (!ReadEntry(GlobalEntry, &bytes))
        return FileError(QStringLiteral("Failed read from file %1"), archivePath);
    // The whole entry is read before anything is stored: a damaged one imports nothing, and so
    // does one with values of other types than a settings store holds (a list of 2^31 texts made
    // the stream's own reader ask for 16 GB).
    SettingsStream::Pairs pairs;
    if (!SettingsStream::Read(bytes, &pairs))
        return FileError(QStringLiteral("Failed read from file %1"), archivePath);

    TolvexPersistentSettings *settings = TolvexPersistentSettings::Instance();
    unsigned spacing = settings->WaveSpacing();
    // A first pass finds the spacing that goes with the height, since the height may come earlier
    // in the list. With an accepted spacing of 100 a height of 1120 shows as 1024 and passes;
    // judged by a current spacing of 4 it would be refused. Without an accepted spacing the
    // current one counts.
    for (const auto &pair : pairs) {
        if (pair.first == QLatin1String("Custom/Wave Spacing") &&
            AcceptedSetting(pair.first, pair.second, 0))
            spacing = pair.second.toString().toUInt();
    }
    for (const auto &pair : pairs) {
        if (pair.first.contains(QLatin1String("ExportImport")))
            continue;
        // A pair that is not accepted is passed over without a message, and the others still go
        // in.
        if (AcceptedSetting(pair.first, pair.second, spacing))
            settings->setValue(pair.first, pair.second);
    }
    return 0;
}

int SettingsExportImport::ImportKeyMap()
{
    QByteArray bytes;
    if (!ReadEntry(KeyMapEntry, &bytes))
        return FileError(QStringLiteral("Failed read from file %1"), archivePath);
    const QString path = KeyMapPath();
    // An entry that is present but empty removes the current file; a missing entry has already
    // failed above.
    if (bytes.isEmpty()) {
        // A bundle of no user sets.
        if (QFile::exists(path) && !QFile::remove(path))
            return FileError(QStringLiteral("Failed to delete current %1 file."), path);
        return 0;
    }
    // The current key map stays until the new one is written and synced whole.
    QString why;
    if (!WholeFile::Save(path, bytes, &why))
        return FileError(QStringLiteral("Failed to create %1 file."), path, why);
    return 0;
}

// Swaps the file in steps that can be undone. The current configuration is renamed to .old, the
// bundle's is written in its place and read back through a scratch WavesCfg, and .old is deleted
// only once that worked. Otherwise the new file is removed and .old takes its name back.
int SettingsExportImport::ImportWaveCfg()
{
    SdfIntf *intf = wavesCfg != nullptr ? wavesCfg->GetSdfIntf() : nullptr;
    // Reported but not counted as a failure, so Import still goes on to the shortcut sets.
    if (intf == nullptr || DatabasePath().isEmpty()) {
        VelMsgBox::information(nullptr, QStringLiteral("Waves Configuration"),
                               QStringLiteral("The waves configuration could not be imported, "
                                              "because no waves are currently displayed."));
        return 0;
    }
    QByteArray bytes;
    if (!ReadEntry(WaveCfgEntry, &bytes))
        return FileError(QStringLiteral("Failed read from file %1"), archivePath);

    const QString cfg = WaveCfgPath();
    const QString old = cfg + QStringLiteral(".old");
    // A store still running could write to the file while it is being renamed.
    wavesCfg->WaitCfgIoDone();
    int result = 0;
    // movedAside says that .old now holds the user's current configuration and must be renamed
    // back on failure. oldLeft says that an earlier .old could not be deleted; then the current
    // file is not touched.
    bool movedAside = false;
    bool oldLeft = false;
    if (QFile::exists(old) && !QFile::remove(old)) {
        FileError(QStringLiteral("Failed to delete old file %1."), old);
        oldLeft = true;
    }
    if (!oldLeft && QFile::exists(cfg)) {
        if (QFile::rename(cfg, old)) {
            movedAside = true;
        } else {
            FileError(QStringLiteral("Failed to rename current %1 file."), cfg);
            result = -1;
        }
    }
    if (oldLeft)
        result = -1;
    // By now the current file may have been moved aside; the rename near the end brings it back.
    if (result == 0 && bytes.isEmpty())
        result = -1;
    QString why;
    if (result == 0 && !WholeFile::Save(cfg, bytes, &why)) {
        FileError(QStringLiteral("Failed to create %1 file."), cfg, why);
        result = -1;
    }
    if (result == 0) {
        // The new file must read as a configuration of this database that shows a wave.
        int counter = 1;
        // A second object on the same database does the reading, so the configuration on display
        // is not used for the trial. It is given the address of counter, which therefore has to
        // outlive it.
        auto *check = new WavesCfg(intf);
        check->SetIdCounter(&counter);
        check->ClearAll(true);
        // If the database cannot be reopened, read stays non-zero, the file is not read and the
        // import fails.
        int read = intf->IsOpen() ? 0 : intf->Reopen();
        if (read == 0)
            read = check->ReadCfgFile();
        bool hasWave = false;
        bool stored = false;
        if (read == 0) {
            check->UpdateDisplayedObjects();
            hasWave = check->HasWaves();
        }
        if (hasWave) {
            // The file then holds the configuration as this program writes it.
            stored = check->StoreCfg(false) == 0;
            check->WaitCfgIoDone();
        }
        // Deleted only after the wait above, so no store of its own is still under way, and before
        // the file is kept or removed.
        delete check;
        if (hasWave && stored) {
            if (QFile::exists(old) && !QFile::remove(old)) {
                waveCfgImported = false;
                return FileError(QStringLiteral("Failed to delete current %1 file."), old);
            }
            waveCfgImported = true;
            return 0;
        }
        // Reached when the new file did not read, shows no wave or could not be stored again.
        // QFile::rename() does not overwrite, so the name must be free before .old can return to
        // it.
        QFile::remove(cfg);
        // A configuration without a wave is declined quietly; one that does not read fails.
        result = read == 0 && !hasWave ? 0 : -1;
    }
    if (movedAside && !QFile::rename(old, cfg))
        result = FileError(QStringLiteral("Failed to revert current %1 file."), old);
    waveCfgImported = false;
    return result;
}

int SettingsExportImport::Import()
{
    // Cleared first, so that WaveCfgImported() does not report an earlier import when this one is
    // cancelled.
    waveCfgImported = false;
    const QString path = SelectFile(true);
    // The dialog opens even without a readable bundle, since a reset can be asked for there as
    // well.
    const bool readable = !path.isEmpty() && OpenReader(path) == 0;

    SettingsExportImportDialog dialog(nullptr);
    dialog.SetExportMode(false);
    bool global = false;
    bool waveCfg = false;
    bool keyMap = false;
    if (readable) {
        ListEntries(&global, &waveCfg, &keyMap);
        dialog.SetGlobalAvailable(global);
        dialog.SetWaveCfgAvailable(waveCfg);
        dialog.SetShortcutsAvailable(keyMap);
        dialog.SetNoteText(ReadNote());
    } else {
        dialog.DisableAll();
    }
    dialog.exec();

    int result = 0;
    if (dialog.ActionAccepted()) {
        TolvexPersistentSettings *settings = TolvexPersistentSettings::Instance();
        // The choice in the settings is not enough: ListEntries must also have found the part. A
        // failed part stops those after it, but parts already imported stay.
        if (global && settings->ExportImportGlobal())
            result = ImportGlobal();
        if (result == 0 && waveCfg && settings->ExportImportWaveCfg())
            result = ImportWaveCfg();
        if (result == 0 && keyMap && settings->ExportImportShortcuts())
            result = ImportKeyMap();
        // ImportGlobal stores by key and not through the setters, so the settings are loaded
        // again. This happens after a failure too, because the global part may have gone in before
        // a later one failed.
        settings->Load();
    } else if (dialog.ResetRequested()) {
        emit UserActionEvent(new UserAction(UserActionSource::Shell, UserActionType::ResetSettings,
                                            UserActionThread::Gui));
    }
    // With only a reader open this cannot fail, so its result is not needed.
    CloseArchive();
    return result;
}
