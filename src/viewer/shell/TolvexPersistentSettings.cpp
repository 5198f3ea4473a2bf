/*
 * Keeps one group of settings as members and the other only in the QSettings store. Load fills the
 * members at construction and on request, their setters update member and store together, and
 * their getters then answer without reading the store. The second group passes through ReadThrough
 * and WriteThrough, with the default supplied at each read. The colour methods at the end combine
 * the cached preset with the custom background or a colour passed in. The mutex has to be
 * recursive because Load calls LoadFont, and the colour methods call ColorPreset, with it already
 * held.
 */
#include "viewer/shell/TolvexPersistentSettings.h"

#include "foundation/app/ProductInfo.h"
#include "foundation/messages/UserFeedback.h"

#include <QCoreApplication>

namespace {
// Each key is the stored identity of a value, the part before the slash being its QSettings group.
// Changing a key makes values saved under the old text read as absent, so the defaults take over.
const char *const KeySdfFile = "Files/Sdf file";
const char *const KeyShortcuts = "Keymap/Shortcuts";
const char *const KeyColorPreset = "Color/Preset";
const char *const KeyBackground = "Custom/BackGround";
const char *const KeyWaveColor = "Custom/Default Wave Color";
const char *const KeyWaveHeight = "Custom/Default Wave Height";
const char *const KeyWaveSpacing = "Custom/Wave Spacing";
const char *const KeyFont = "Font/Font";
const char *const KeyExportRangeType = "Export/Range Type";
const char *const KeyExportRange = "Export/Range";
const char *const KeyExportSignals = "Export/Signals";
const char *const KeyExportOutputFolder = "Export/Output Folder";
const char *const KeyExportFileName = "Export/File Name";
const char *const KeyExportFileFormat = "Export/File Format";
const char *const KeyExportRadix = "Export/Radix";
const char *const KeyBusSignalOrder = "Bus/SignalOrder";
const char *const KeyBusShowDialog = "Bus/SignalOrderShowDialog";
const char *const KeyAllSignalsFilter = "All Signals/Name Filter";
const char *const KeyAllSignalsShortNames = "All Signals/Short Names";
const char *const KeyExportImportGlobal = "ExportImport/Global";
const char *const KeyExportImportWaveCfg = "ExportImport/WaveCfg";
const char *const KeyExportImportShortcuts = "ExportImport/Shortcuts";
const char *const KeyExportImportFileName = "ExportImport/FileName";

// LoadBounded returns these unbounded when the key is absent, so each has to lie within the
// header's Min and Max; 18 is exactly MinWaveHeight.
const unsigned DefaultHeight = 18;
const unsigned DefaultSpacing = 4;
} // namespace

TolvexPersistentSettings *TolvexPersistentSettings::Instance()
{
    // A function-local static is built once even when several threads arrive first together; the
    // others wait until the constructor, including Load, has finished. Callers share this object
    // and must not delete it.
    static TolvexPersistentSettings instance;
    return &instance;
}

TolvexPersistentSettings::TolvexPersistentSettings()
    : QSettings(QSettings::NativeFormat, QSettings::UserScope,
                QString::fromLatin1(ProductInfo::Organization), QStringLiteral("Tolvex v2"), nullptr)
{
    // The store's deferred writes are events: keep them on the application's thread, which
    // outlives whichever thread asked first.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        // moveToThread has to be called from the thread the object lives in, here the constructing
        // one, and needs an object without a parent, which the nullptr above ensures. With no
        // application object yet, the settings stay on the constructing thread.
        if (thread() != app->thread())
            moveToThread(app->thread());
    }
    Load();
}

TolvexPersistentSettings::~TolvexPersistentSettings() = default;

bool TolvexPersistentSettings::event(QEvent *event)
{
    // setValue changes the in-memory state and leaves the write to a later event. That event is
    // handled on the object's thread while another thread may be inside a setter, so it waits here
    // for the same mutex.
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return QSettings::event(event);
}

// Absent keys give empty texts and preset 0, so reloading a cleared store returns these members to
// their defaults. The lock spans the whole reload, so a getter on another thread waits for the
// finished set.
void TolvexPersistentSettings::Load()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    sdfFile = value(KeySdfFile).toString();
    shortcutSetName = value(KeyShortcuts).toString();
    colorPreset = value(KeyColorPreset).toInt();

    // The default is assigned first because setNamedColor runs only for a key that exists; without
    // it, a reload after clearing the store would keep the previous colour.
    customBackground = QColor(Qt::black);
    if (contains(KeyBackground))
        customBackground.setNamedColor(value(KeyBackground).toString());
    defaultWaveColor = QColor(Qt::green);
    if (contains(KeyWaveColor))
        defaultWaveColor.setNamedColor(value(KeyWaveColor).toString());

    defaultWaveHeight = LoadBounded(KeyWaveHeight, DefaultHeight, MinWaveHeight, MaxWaveHeight);
    waveSpacing = LoadBounded(KeyWaveSpacing, DefaultSpacing, MinWaveSpacing, MaxWaveSpacing);
    // The two parts add up to the spacing, an odd unit going to the top: 5 gives 3 and 2, 4 gives
    // 2 and 2. SetWaveSpacing repeats this split and has to change with it.
    waveSpacingTop = waveSpacing / 2 + (waveSpacing & 1u);
    waveSpacingBottom = waveSpacing / 2;

    LoadFont();

    exportRangeType = value(KeyExportRangeType).toString();
    exportRange = value(KeyExportRange).toString();
    exportSignals = value(KeyExportSignals).toString();
    exportOutputFolder = value(KeyExportOutputFolder).toString();
    exportFileName = value(KeyExportFileName).toString();
    exportFileFormat = value(KeyExportFileFormat).toString();
    exportRadix = value(KeyExportRadix).toString();
}

// Takes no lock itself, as Load calls it with the mutex held. For the height, a stored 5 becomes
// 18 and 2000 becomes 1024, each with a log message. The stored value is left as it is, so the
// message comes again at each load until the setting is overwritten.
unsigned TolvexPersistentSettings::LoadBounded(const char *key, unsigned fallback, unsigned low,
                                               unsigned high)
{
    if (!contains(key))
        return fallback;
    // A hand-edited or imported value may be anything: what does not convert reads as 0.
    const QString text = value(key).toString();
    // Parsing as signed 64-bit keeps a negative entry negative, so -3 is raised to the lower bound
    // instead of wrapping to a huge unsigned number. Text such as "abc" reads as 0, below both
    // minimums (18 and 2), and so ends at the minimum with a message.
    const qlonglong stored = text.trimmed().toLongLong();
    const qlonglong bounded = qBound(qlonglong(low), stored, qlonglong(high));
    if (bounded != stored) {
        emit UserFeedback::instance()->ShowLogMessage(
            QStringLiteral("Viewer setting \"%1\" holds %2, outside %3 to %4; %5 is used.")
                .arg(QString::fromLatin1(key), text)
                .arg(low)
                .arg(high)
                .arg(bounded),
            1);
    }
    return unsigned(bounded);
}

// Sets the defaults first, then lets a saved font description replace them. It is public and so
// locks for itself; when called from Load, the same thread locks a second time.
void TolvexPersistentSettings::LoadFont()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    font.setPointSize(10);
    font.setFamily(QStringLiteral("Arial"));
    font.setStyleStrategy(QFont::NoAntialias);
    if (contains(KeyFont))
        font.fromString(value(KeyFont).toString());
}

// Receives the member by reference and copies it only once the lock is held. A by-value parameter
// would copy the string in the caller, before the lock, and race with StoreText.
QString TolvexPersistentSettings::CachedText(const QString &member)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return member;
}

// Member and store change under one lock, so two concurrent setters cannot leave one thread's text
// cached and the other's saved.
void TolvexPersistentSettings::StoreText(QString &member, const char *key, const QString &text)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    member = text;
    setValue(key, text);
}

// No member mirrors these values, so each call sees the store's current content. The fallback is
// returned for an absent key but not written.
QVariant TolvexPersistentSettings::ReadThrough(const char *key, const QVariant &fallback)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return value(key, fallback);
}

void TolvexPersistentSettings::WriteThrough(const char *key, const QVariant &newValue)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    setValue(key, newValue);
}

QString TolvexPersistentSettings::SdfFile() { return CachedText(sdfFile); }
void TolvexPersistentSettings::SetSdfFile(const QString &path) { StoreText(sdfFile, KeySdfFile, path); }
QString TolvexPersistentSettings::ShortcutSetName() { return CachedText(shortcutSetName); }
void TolvexPersistentSettings::SetShortcutSetName(const QString &name)
{
    StoreText(shortcutSetName, KeyShortcuts, name);
}

int TolvexPersistentSettings::ColorPreset()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return colorPreset;
}

void TolvexPersistentSettings::SetColorPreset(int preset)
{
    // The colour methods read the preset on each call, so no derived colour has to be refreshed
    // here.
    std::lock_guard<std::recursive_mutex> lock(mutex);
    colorPreset = preset;
    setValue(KeyColorPreset, preset);
}

QColor TolvexPersistentSettings::CustomBackgroundColor()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return customBackground;
}

void TolvexPersistentSettings::SetCustomBackgroundColor(const QColor &color)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    customBackground = color;
    // name() gives the #rrggbb form that Load reads back through setNamedColor; alpha is not part
    // of it.
    setValue(KeyBackground, color.name());
}

QColor TolvexPersistentSettings::DefaultWaveColor()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return defaultWaveColor;
}

void TolvexPersistentSettings::SetDefaultWaveColor(const QColor &color)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    defaultWaveColor = color;
    setValue(KeyWaveColor, color.name());
}

unsigned TolvexPersistentSettings::DefaultWaveHeight()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return defaultWaveHeight;
}

void TolvexPersistentSettings::SetDefaultWaveHeight(unsigned height)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    defaultWaveHeight = height;
    setValue(KeyWaveHeight, height);
}

unsigned TolvexPersistentSettings::WaveSpacing()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return waveSpacing;
}

void TolvexPersistentSettings::SetWaveSpacing(unsigned spacing)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    waveSpacing = spacing;
    setValue(KeyWaveSpacing, spacing);
    // WaveSpacingTop and WaveSpacingBottom serve cached members, which would keep the old
    // spacing's split until the next Load if they were not derived again here.
    waveSpacingTop = waveSpacing / 2 + (waveSpacing & 1u);
    waveSpacingBottom = waveSpacing / 2;
}

unsigned TolvexPersistentSettings::WaveSpacingTop()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return waveSpacingTop;
}

unsigned TolvexPersistentSettings::WaveSpacingBottom()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return waveSpacingBottom;
}

QFont TolvexPersistentSettings::Font()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return font;
}

void TolvexPersistentSettings::SetFont(const QFont &newFont)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    font = newFont;
    // toString writes the description that LoadFont parses with fromString.
    setValue(KeyFont, newFont.toString());
}

QString TolvexPersistentSettings::ExportRangeType() { return CachedText(exportRangeType); }
void TolvexPersistentSettings::SetExportRangeType(const QString &text)
{
    StoreText(exportRangeType, KeyExportRangeType, text);
}
QString TolvexPersistentSettings::ExportRange() { return CachedText(exportRange); }
void TolvexPersistentSettings::SetExportRange(const QString &text)
{
    StoreText(exportRange, KeyExportRange, text);
}
QString TolvexPersistentSettings::ExportSignals() { return CachedText(exportSignals); }
void TolvexPersistentSettings::SetExportSignals(const QString &text)
{
    StoreText(exportSignals, KeyExportSignals, text);
}
QString TolvexPersistentSettings::ExportOutputFolder() { return CachedText(exportOutputFolder); }
void TolvexPersistentSettings::SetExportOutputFolder(const QString &text)
{
    StoreText(exportOutputFolder, KeyExportOutputFolder, text);
}
QString TolvexPersistentSettings::ExportFileName() { return CachedText(exportFileName); }
void TolvexPersistentSettings::SetExportFileName(const QString &text)
{
    StoreText(exportFileName, KeyExportFileName, text);
}
QString TolvexPersistentSettings::ExportFileFormat() { return CachedText(exportFileFormat); }
void TolvexPersistentSettings::SetExportFileFormat(const QString &text)
{
    StoreText(exportFileFormat, KeyExportFileFormat, text);
}
QString TolvexPersistentSettings::ExportRadix() { return CachedText(exportRadix); }
void TolvexPersistentSettings::SetExportRadix(const QString &text)
{
    StoreText(exportRadix, KeyExportRadix, text);
}

int TolvexPersistentSettings::BusSignalOrder() { return ReadThrough(KeyBusSignalOrder, 0).toInt(); }
void TolvexPersistentSettings::SetBusSignalOrder(int order) { WriteThrough(KeyBusSignalOrder, order); }
bool TolvexPersistentSettings::BusSignalOrderShowDialog()
{
    return ReadThrough(KeyBusShowDialog, true).toBool();
}
void TolvexPersistentSettings::SetBusSignalOrderShowDialog(bool show)
{
    WriteThrough(KeyBusShowDialog, show);
}
QString TolvexPersistentSettings::AllSignalsNameFilter()
{
    return ReadThrough(KeyAllSignalsFilter, QString()).toString();
}
void TolvexPersistentSettings::SetAllSignalsNameFilter(const QString &filter)
{
    WriteThrough(KeyAllSignalsFilter, filter);
}
bool TolvexPersistentSettings::AllSignalsShortNames()
{
    // An absent key yields an invalid QVariant, which does not equal the text, so short names are
    // off by default.
    return ReadThrough(KeyAllSignalsShortNames, QVariant()) == QVariant(QStringLiteral("true"));
}
void TolvexPersistentSettings::SetAllSignalsShortNames(bool shortNames)
{
    WriteThrough(KeyAllSignalsShortNames, shortNames);
}
// Like the wave configuration and shortcut choices below, this counts as included until false has
// been saved.
bool TolvexPersistentSettings::ExportImportGlobal()
{
    return ReadThrough(KeyExportImportGlobal, true).toBool();
}
void TolvexPersistentSettings::SetExportImportGlobal(bool include)
{
    WriteThrough(KeyExportImportGlobal, include);
}
bool TolvexPersistentSettings::ExportImportWaveCfg()
{
    return ReadThrough(KeyExportImportWaveCfg, true).toBool();
}
void TolvexPersistentSettings::SetExportImportWaveCfg(bool include)
{
    WriteThrough(KeyExportImportWaveCfg, include);
}
bool TolvexPersistentSettings::ExportImportShortcuts()
{
    return ReadThrough(KeyExportImportShortcuts, true).toBool();
}
void TolvexPersistentSettings::SetExportImportShortcuts(bool include)
{
    WriteThrough(KeyExportImportShortcuts, include);
}
QString TolvexPersistentSettings::ExportImportFileName()
{
    return ReadThrough(KeyExportImportFileName, QString()).toString();
}
void TolvexPersistentSettings::SetExportImportFileName(const QString &path)
{
    WriteThrough(KeyExportImportFileName, path);
}

QColor TolvexPersistentSettings::BackgroundColor()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // ColorPreset locks again, which the recursive mutex permits. Holding the lock across both
    // reads pairs the preset with the custom background of the same moment.
    const int preset = ColorPreset();
    return preset == 1 || preset == 2 ? QColor(Qt::white) : customBackground;
}

QColor TolvexPersistentSettings::WaveColorForPreset(const QColor &color)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    switch (ColorPreset()) {
    case 1:
        // BackgroundColor is white for this preset, so a white wave would vanish. The match is
        // exact: QColor(255, 255, 254) passes unchanged.
        return color == QColor(Qt::white) ? QColor(Qt::black) : color;
    case 2:
        return QColor(Qt::black);
    default:
        return color;
    }
}

QColor TolvexPersistentSettings::LabelColorForPreset(const QColor &color)
{
    // WaveColorForPreset takes the lock, so none is needed here.
    return WaveColorForPreset(color);
}

QColor TolvexPersistentSettings::ForegroundColorForPreset(const QColor &color)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Unlike WaveColorForPreset, preset 1 returns the colour unchanged.
    return ColorPreset() == 2 ? QColor(Qt::black) : color;
}
