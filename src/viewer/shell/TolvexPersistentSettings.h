#pragma once

#include <QColor>
#include <QFont>
#include <QSettings>
#include <QString>

#include <mutex>

// The viewer's saved settings (organization "Orvane", application "Tolvex v2", native format, user
// scope): one process-wide object shared by every viewer window. The values read while drawing,
// the shortcut set name, the last database path and the export dialog's choices are cached and
// served from memory; the values only dialogs use are read and written through at each call.
// Every operation holds one recursive mutex for its whole body, so any thread may call any of
// them, and an operation may call another while holding it.
class TolvexPersistentSettings : public QSettings
{
public:
    static TolvexPersistentSettings *Instance();
    ~TolvexPersistentSettings() override;

    // Accepted ranges of the values the drawing threads size rows with; a stored value outside
    // them is brought into range when loaded, with a warning.
    static constexpr unsigned MinWaveHeight = 18;
    static constexpr unsigned MaxWaveHeight = 1024;
    static constexpr unsigned MinWaveSpacing = 2;
    static constexpr unsigned MaxWaveSpacing = 128;

    // Reloads every cached member from the store.
    void Load();
    void LoadFont();

    QString SdfFile();
    void SetSdfFile(const QString &path);
    QString ShortcutSetName();
    void SetShortcutSetName(const QString &name);
    int ColorPreset();
    void SetColorPreset(int preset);
    QColor CustomBackgroundColor();
    void SetCustomBackgroundColor(const QColor &color);
    QColor DefaultWaveColor();
    void SetDefaultWaveColor(const QColor &color);
    unsigned DefaultWaveHeight();
    void SetDefaultWaveHeight(unsigned height);
    unsigned WaveSpacing();
    void SetWaveSpacing(unsigned spacing);
    unsigned WaveSpacingTop();
    unsigned WaveSpacingBottom();
    QFont Font();
    void SetFont(const QFont &font);
    QString ExportRangeType();
    void SetExportRangeType(const QString &text);
    QString ExportRange();
    void SetExportRange(const QString &text);
    QString ExportSignals();
    void SetExportSignals(const QString &text);
    QString ExportOutputFolder();
    void SetExportOutputFolder(const QString &text);
    QString ExportFileName();
    void SetExportFileName(const QString &text);
    QString ExportFileFormat();
    void SetExportFileFormat(const QString &text);
    QString ExportRadix();
    void SetExportRadix(const QString &text);

    int BusSignalOrder();
    void SetBusSignalOrder(int order);
    bool BusSignalOrderShowDialog();
    void SetBusSignalOrderShowDialog(bool show);
    QString AllSignalsNameFilter();
    void SetAllSignalsNameFilter(const QString &filter);
    bool AllSignalsShortNames();
    void SetAllSignalsShortNames(bool shortNames);
    bool ExportImportGlobal();
    void SetExportImportGlobal(bool include);
    bool ExportImportWaveCfg();
    void SetExportImportWaveCfg(bool include);
    bool ExportImportShortcuts();
    void SetExportImportShortcuts(bool include);
    QString ExportImportFileName();
    void SetExportImportFileName(const QString &path);

    // Colours adapted to the colour preset (0 custom, 1 printer friendly, 2 black and white).
    QColor BackgroundColor();
    QColor WaveColorForPreset(const QColor &color);
    QColor LabelColorForPreset(const QColor &color);
    QColor ForegroundColorForPreset(const QColor &color);

protected:
    // The store's own deferred write runs under the mutex too.
    bool event(QEvent *event) override;

private:
    friend class SettingsReset;

    TolvexPersistentSettings();

    QString CachedText(const QString &member);
    void StoreText(QString &member, const char *key, const QString &value);
    unsigned LoadBounded(const char *key, unsigned fallback, unsigned low, unsigned high);
    QVariant ReadThrough(const char *key, const QVariant &fallback);
    void WriteThrough(const char *key, const QVariant &value);

    QString sdfFile;
    QString shortcutSetName;
    int colorPreset = 0;
    QColor customBackground;
    QColor defaultWaveColor;
    unsigned defaultWaveHeight = 18;
    unsigned waveSpacing = 4;
    unsigned waveSpacingTop = 2;
    unsigned waveSpacingBottom = 2;
    QFont font;
    QString exportRangeType;
    QString exportRange;
    QString exportSignals;
    QString exportOutputFolder;
    QString exportFileName;
    QString exportFileFormat;
    QString exportRadix;
    std::recursive_mutex mutex;
};
