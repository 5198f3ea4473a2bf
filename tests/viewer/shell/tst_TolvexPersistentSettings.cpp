/*
 * Tests the process-wide settings store, which keeps its values through QSettings, together with
 * the reset that empties it. A test changes the store in one of two ways: through the setters, or
 * by writing raw text with setValue and calling Load, as if the file had been changed outside the
 * program. It then compares what the getters return. The written file is also parsed by python3,
 * so its format is checked by a reader other than QSettings. The store is shared by the whole
 * process, so the tests rely on init to empty it before each of them.
 */
#include "viewer/shell/SettingsReset.h"
#include "viewer/shell/TolvexPersistentSettings.h"

#include "foundation/messages/UserFeedback.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

TolvexPersistentSettings *S()
{
    return TolvexPersistentSettings::Instance();
}

// The store's file as python3's configparser reads it: {"Group/Key": "value"} with the key names
// and values exactly as written.
QJsonObject ReadWithConfigParser(const QString &path)
{
    // Setting optionxform to str keeps the case of the keys, which configparser would otherwise
    // turn to lower case. With strict=True a section or key that occurs twice raises an error
    // instead of the last one winning.
    const char *script = R"(
import configparser, json, sys
p = configparser.RawConfigParser(interpolation=None, strict=True)
p.optionxform = str
p.read(sys.argv[1], encoding='utf-8')
print(json.dumps({s + '/' + k: v for s in p.sections() for k, v in p.items(s)}))
)";
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    // A python3 that does not start, takes over 30 seconds or ends with an error gives an object
    // with the single key "error". That never equals the expected settings, so the caller's
    // comparison fails.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return QJsonObject{{QStringLiteral("error"), QString::fromUtf8(python.readAllStandardError())}};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

} // namespace

class TestTolvexPersistentSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function, and before every row of those that have a
    // _data slot.
    void init();
    void freshStoreGivesEveryDefault();
    void everyKeySurvivesAStoreAndReload();
    void spacingSplitsIntoTwoHalves_data();
    void spacingSplitsIntoTwoHalves();
    void storedSizesOutOfRangeAreClamped_data();
    void storedSizesOutOfRangeAreClamped();
    void coloursFollowThePreset_data();
    void coloursFollowThePreset();
    void resetClearsAllButTheDatabaseAndRemovesItsWaveConfiguration();
};

void TestTolvexPersistentSettings::init()
{
    // One store per process: every test starts from an empty one.
    S()->clear();
    // Writes the emptied state out, so that the file holds nothing of the previous test either.
    S()->sync();
    // Values already loaded have to be taken again from the now empty store. Without this a size
    // or preset loaded by an earlier test could carry over.
    S()->Load();
}

void TestTolvexPersistentSettings::freshStoreGivesEveryDefault()
{
    // The test needs XDG_CONFIG_HOME to be set: with an empty value QDir resolves the name against
    // the working folder and the comparison fails. By this point init has already emptied whatever
    // store that folder holds, so the variable should name a folder meant for tests.
    const QString configHome = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    QCOMPARE(QFileInfo(S()->fileName()).absoluteFilePath(),
             QDir(configHome).absoluteFilePath(QStringLiteral("Orvane/Tolvex v2.conf")));

    QCOMPARE(S()->SdfFile(), QString());
    QCOMPARE(S()->ShortcutSetName(), QString());
    QCOMPARE(S()->ColorPreset(), 0);
    QCOMPARE(S()->CustomBackgroundColor(), QColor(Qt::black));
    QCOMPARE(S()->BackgroundColor(), QColor(Qt::black));
    QCOMPARE(S()->DefaultWaveColor(), QColor(Qt::green));
    QCOMPARE(S()->DefaultWaveHeight(), 18u);
    QCOMPARE(S()->WaveSpacing(), 4u);
    QCOMPARE(S()->WaveSpacingTop(), 2u);
    QCOMPARE(S()->WaveSpacingBottom(), 2u);
    QCOMPARE(S()->Font().family(), QStringLiteral("Arial"));
    QCOMPARE(S()->Font().pointSize(), 10);
    QCOMPARE(S()->Font().styleStrategy(), QFont::NoAntialias);
    // QCOMPARE treats a null and an empty QString as equal, so a getter may return either.
    for (const QString &text : {S()->ExportRangeType(), S()->ExportRange(), S()->ExportSignals(),
                                S()->ExportOutputFolder(), S()->ExportFileName(),
                                S()->ExportFileFormat(), S()->ExportRadix()})
        QCOMPARE(text, QString());
    QCOMPARE(S()->BusSignalOrder(), 0);
    QCOMPARE(S()->BusSignalOrderShowDialog(), true);
    QCOMPARE(S()->AllSignalsNameFilter(), QString());
    QCOMPARE(S()->AllSignalsShortNames(), false);
    QCOMPARE(S()->ExportImportGlobal(), true);
    QCOMPARE(S()->ExportImportWaveCfg(), true);
    QCOMPARE(S()->ExportImportShortcuts(), true);
    QCOMPARE(S()->ExportImportFileName(), QString());
}

void TestTolvexPersistentSettings::everyKeySurvivesAStoreAndReload()
{
    // Each value set in this test differs from its default, such as 13 points against 10 or a
    // height of 40 against 18. A value equal to the default would read back correctly even if it
    // had never been stored.
    QFont font(QStringLiteral("Liberation Mono"), 13);
    font.setBold(true);

    S()->SetSdfFile(QStringLiteral("/d/run 1.sdf"));
    S()->SetShortcutSetName(QStringLiteral("Mine"));
    S()->SetColorPreset(2);
    // Only # and six hex digits are stored: the alpha goes.
    S()->SetCustomBackgroundColor(QColor(0x12, 0x34, 0x56, 0x80));
    S()->SetDefaultWaveColor(QColor(0xab, 0xcd, 0xef));
    S()->SetDefaultWaveHeight(40);
    S()->SetWaveSpacing(7);
    S()->SetFont(font);
    S()->SetExportRangeType(QStringLiteral("Markers"));
    S()->SetExportRange(QStringLiteral("0-100"));
    S()->SetExportSignals(QStringLiteral("Selected"));
    S()->SetExportOutputFolder(QStringLiteral("/d/out"));
    S()->SetExportFileName(QStringLiteral("cap"));
    S()->SetExportFileFormat(QStringLiteral("VCD"));
    S()->SetExportRadix(QStringLiteral("Hexadecimal"));
    S()->SetBusSignalOrder(2);
    S()->SetBusSignalOrderShowDialog(false);
    S()->SetAllSignalsNameFilter(QStringLiteral("clk*"));
    S()->SetAllSignalsShortNames(true);
    S()->SetExportImportGlobal(false);
    S()->SetExportImportWaveCfg(false);
    S()->SetExportImportShortcuts(false);
    S()->SetExportImportFileName(QStringLiteral("/d/b.sef"));
    // QSettings delays its writes. Without the sync, python3 could read a file that lacks these
    // values.
    S()->sync();

    const QJsonObject file = ReadWithConfigParser(S()->fileName());
    // QSettings writes the part before the slash as the section and a space in a name as %20. The
    // parser returns text only, hence "2" and "false" rather than a number and a boolean.
    const QJsonObject expected{
        {"Files/Sdf%20file", "/d/run 1.sdf"},
        {"Keymap/Shortcuts", "Mine"},
        {"Color/Preset", "2"},
        {"Custom/BackGround", "#123456"},
        {"Custom/Default%20Wave%20Color", "#abcdef"},
        {"Custom/Default%20Wave%20Height", "40"},
        {"Custom/Wave%20Spacing", "7"},
        // QSettings quotes a text with commas.
        {"Font/Font", "\"" + font.toString() + "\""},
        {"Export/Range%20Type", "Markers"},
        {"Export/Range", "0-100"},
        {"Export/Signals", "Selected"},
        {"Export/Output%20Folder", "/d/out"},
        {"Export/File%20Name", "cap"},
        {"Export/File%20Format", "VCD"},
        {"Export/Radix", "Hexadecimal"},
        {"Bus/SignalOrder", "2"},
        {"Bus/SignalOrderShowDialog", "false"},
        {"All%20Signals/Name%20Filter", "clk*"},
        {"All%20Signals/Short%20Names", "true"},
        {"ExportImport/Global", "false"},
        {"ExportImport/WaveCfg", "false"},
        {"ExportImport/Shortcuts", "false"},
        {"ExportImport/FileName", "/d/b.sef"},
    };
    // Comparing whole objects also catches a key that should not be there, not just a missing or
    // wrong one.
    QCOMPARE(file, expected);

    // A new process reads the file afresh: drop the cache and load it again.
    S()->Load();
    QCOMPARE(S()->SdfFile(), QStringLiteral("/d/run 1.sdf"));
    QCOMPARE(S()->ShortcutSetName(), QStringLiteral("Mine"));
    QCOMPARE(S()->ColorPreset(), 2);
    // The colour was set with alpha 0x80 but comes back opaque, since a QColor built from three
    // parts has alpha 255.
    QCOMPARE(S()->CustomBackgroundColor(), QColor(0x12, 0x34, 0x56));
    QCOMPARE(S()->DefaultWaveColor(), QColor(0xab, 0xcd, 0xef));
    QCOMPARE(S()->DefaultWaveHeight(), 40u);
    QCOMPARE(S()->WaveSpacing(), 7u);
    QCOMPARE(S()->Font(), font);
    QCOMPARE(S()->ExportRadix(), QStringLiteral("Hexadecimal"));
    QCOMPARE(S()->ExportOutputFolder(), QStringLiteral("/d/out"));
    QCOMPARE(S()->AllSignalsShortNames(), true);
    QCOMPARE(S()->BusSignalOrderShowDialog(), false);

    // Short names read true only from the text "true".
    for (const char *stored : {"false", "1", "yes"}) {
        // There is no Load here, so the getter has to follow the stored text directly. QVariant's
        // own conversion to bool would take "1" and "yes" as true, so the getter cannot rely on
        // it.
        S()->setValue("All Signals/Short Names", QString::fromLatin1(stored));
        QVERIFY2(!S()->AllSignalsShortNames(), stored);
    }
}

// When the spacing is odd the top half gets the extra unit: 5 gives 3 and 2, and 1 gives 1 and 0.
void TestTolvexPersistentSettings::spacingSplitsIntoTwoHalves_data()
{
    QTest::addColumn<unsigned>("spacing");
    QTest::addColumn<unsigned>("top");
    QTest::addColumn<unsigned>("bottom");
    QTest::newRow("5") << 5u << 3u << 2u;
    QTest::newRow("4") << 4u << 2u << 2u;
    QTest::newRow("1") << 1u << 1u << 0u;
    QTest::newRow("0") << 0u << 0u << 0u;
}

void TestTolvexPersistentSettings::spacingSplitsIntoTwoHalves()
{
    QFETCH(unsigned, spacing);
    QFETCH(unsigned, top);
    QFETCH(unsigned, bottom);
    // The halves follow the setter at once, without a Load. The setter also accepts 0 and 1,
    // although Load raises a stored -1 to 2.
    S()->SetWaveSpacing(spacing);
    QCOMPARE(S()->WaveSpacingTop(), top);
    QCOMPARE(S()->WaveSpacingBottom(), bottom);
}

void TestTolvexPersistentSettings::storedSizesOutOfRangeAreClamped_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<unsigned>("loaded");
    QTest::addColumn<bool>("warned");

    const QString height = QStringLiteral("Custom/Default Wave Height");
    const QString spacing = QStringLiteral("Custom/Wave Spacing");
    QTest::newRow("height 0") << height << "0" << 18u << true;
    // This is the largest 32-bit unsigned number and does not fit a signed int, yet it must end at
    // the upper limit of 1024, not be treated as negative or unreadable.
    QTest::newRow("height 4294967295") << height << "4294967295" << 1024u << true;
    // Read as unsigned, -5 would wrap to a huge number and end at 1024. Expecting 18 proves that
    // the sign is respected.
    QTest::newRow("height -5") << height << "-5" << 18u << true;
    QTest::newRow("height not a number") << height << "tall" << 18u << true;
    // The limit itself is allowed, so it loads unchanged and without a warning.
    QTest::newRow("height 1024") << height << "1024" << 1024u << false;
    QTest::newRow("height 30") << height << "30" << 30u << false;
    // A spacing below the range becomes the lower limit 2, not the default 4.
    QTest::newRow("spacing -1") << spacing << "-1" << 2u << true;
    QTest::newRow("spacing 129") << spacing << "129" << 128u << true;
    QTest::newRow("spacing 2") << spacing << "2" << 2u << false;
    QTest::newRow("spacing 9") << spacing << "9" << 9u << false;
}

void TestTolvexPersistentSettings::storedSizesOutOfRangeAreClamped()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(unsigned, loaded);
    QFETCH(bool, warned);

    // As a hand-edited or imported file holds it.
    S()->setValue(key, stored);
    QStringList warnings;
    // The connection has to exist before Load, which reports the values it corrects.
    const auto connection = connect(UserFeedback::instance(), &UserFeedback::ShowLogMessage, this,
                                    [&](const QString &text, uint type) {
                                        if (type == 1)
                                            warnings.append(text);
                                    });
    S()->Load();
    // The lambda refers to the local list, while the test object it is tied to outlives this
    // function. Left connected, a later message would write to a list that is gone.
    disconnect(connection);

    const bool isHeight = key.endsWith(QLatin1String("Height"));
    QCOMPARE(isHeight ? S()->DefaultWaveHeight() : S()->WaveSpacing(), loaded);
    // The halves must come from the corrected value: a stored 129 loads as 128, so they add up to
    // 128.
    if (!isHeight)
        QCOMPARE(S()->WaveSpacingTop() + S()->WaveSpacingBottom(), loaded);
    // A failed QCOMPARE returns from the test, so the first warning can be read below without
    // another check.
    QCOMPARE(warnings.size(), warned ? 1 : 0);
    if (warned) {
        QVERIFY2(warnings[0].contains(key) && warnings[0].contains(stored), qPrintable(warnings[0]));
        QVERIFY2(warnings[0].contains(QString::number(loaded)), qPrintable(warnings[0]));
    }
}

void TestTolvexPersistentSettings::coloursFollowThePreset_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("whiteWave");
    QTest::addColumn<QColor>("redWave");
    QTest::addColumn<QColor>("redMarker");

    // Navy is the custom background that the test sets. It differs from the default black and from
    // the white of presets 1 and 2, so each source of the colour can be told apart.
    const QColor black(Qt::black), white(Qt::white), red(Qt::red), navy(0, 0, 0x80);
    QTest::newRow("0 custom") << "0" << navy << white << red << red;
    QTest::newRow("1 printer friendly") << "1" << white << black << red << red;
    QTest::newRow("2 black and white") << "2" << white << black << black << black;
    // A preset other than 0, 1 or 2 behaves like 0: the custom background is used and colours pass
    // through unchanged.
    QTest::newRow("3 by hand") << "3" << navy << white << red << red;
    QTest::newRow("-1 by hand") << "-1" << navy << white << red << red;
}

void TestTolvexPersistentSettings::coloursFollowThePreset()
{
    QFETCH(QString, preset);
    QFETCH(QColor, background);
    QFETCH(QColor, whiteWave);
    QFETCH(QColor, redWave);
    QFETCH(QColor, redMarker);

    S()->SetCustomBackgroundColor(QColor(0, 0, 0x80));
    S()->setValue("Color/Preset", preset);
    S()->Load();
    QCOMPARE(S()->BackgroundColor(), background);
    QCOMPARE(S()->WaveColorForPreset(Qt::white), whiteWave);
    QCOMPARE(S()->LabelColorForPreset(Qt::white), whiteWave);
    QCOMPARE(S()->WaveColorForPreset(Qt::red), redWave);
    QCOMPARE(S()->LabelColorForPreset(Qt::red), redWave);
    QCOMPARE(S()->ForegroundColorForPreset(Qt::red), redMarker);
}

void TestTolvexPersistentSettings::resetClearsAllButTheDatabaseAndRemovesItsWaveConfiguration()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Two dots in the name show that only the last suffix is replaced: run.1.sdf leads to
    // run.1.cfg. Cutting at the first dot would lead to run.cfg, which has to survive the reset.
    const QString sdf = dir.filePath(QStringLiteral("run.1.sdf"));
    const QString cfg = dir.filePath(QStringLiteral("run.1.cfg"));
    const QString otherCfg = dir.filePath(QStringLiteral("run.cfg"));
    for (const QString &path : {sdf, cfg, otherCfg})
        QVERIFY(TestFiles::Write(path, "x"));

    QFont font(QStringLiteral("Liberation Serif"), 15);
    font.setItalic(true);
    S()->SetFont(font);
    S()->SetDefaultWaveHeight(60);
    S()->SetColorPreset(1);
    S()->SetShortcutSetName(QStringLiteral("Mine"));
    S()->SetBusSignalOrder(1);
    // The reset must replace this path with the one passed to it, not keep the stored one.
    S()->SetSdfFile(QStringLiteral("/elsewhere/old.sdf"));

    QCOMPARE(SettingsReset::WaveCfgPath(sdf), cfg);
    QCOMPARE(SettingsReset().ResetAll(sdf), 0);

    // allKeys gives the names with plain spaces, unlike the file. As no other key is left, the
    // values checked below are defaults and not stored copies.
    QCOMPARE(S()->allKeys(), QStringList{QStringLiteral("Files/Sdf file")});
    QCOMPARE(S()->SdfFile(), sdf);
    QCOMPARE(S()->DefaultWaveHeight(), 18u);
    QCOMPARE(S()->ColorPreset(), 0);
    QCOMPARE(S()->ShortcutSetName(), QString());
    QCOMPARE(S()->BusSignalOrder(), 0);
    // The font is back to its defaults and keeps its other attributes.
    QCOMPARE(S()->Font().family(), QStringLiteral("Arial"));
    QCOMPARE(S()->Font().pointSize(), 10);
    QCOMPARE(S()->Font().styleStrategy(), QFont::NoAntialias);
    // No font key is stored any more, so the italic can only come from the font object held in
    // memory.
    QVERIFY(S()->Font().italic());

    QVERIFY(!QFile::exists(cfg));
    QVERIFY(QFile::exists(sdf));
    QVERIFY(QFile::exists(otherCfg));
    // Again: a missing file is no error.
    QCOMPARE(SettingsReset().ResetAll(sdf), 0);

    // Without a database nothing is removed from the working folder.
    const QString cwd = QDir::currentPath();
    // The working folder now holds a file named just ".cfg", the name that an empty database path
    // would give if its suffix were simply appended.
    QVERIFY(QDir::setCurrent(dir.path()));
    QVERIFY(TestFiles::Write(dir.filePath(QStringLiteral(".cfg")), "x"));
    QCOMPARE(SettingsReset().ResetAll(QString()), 0);
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral(".cfg"))));
    // The working folder belongs to the whole process, and the temporary one is deleted when this
    // function ends.
    QDir::setCurrent(cwd);
}

QTEST_MAIN(TestTolvexPersistentSettings)
#include "tst_TolvexPersistentSettings.moc"
