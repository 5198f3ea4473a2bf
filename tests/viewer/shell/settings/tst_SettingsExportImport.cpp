/*
 * Exports and imports settings bundles through the real file and bundle dialogs, then compares
 * return values, message boxes, stored settings and files on disk. RunExport and RunImport
 * register the answers to the dialogs first and then call the blocking Export() or Import();
 * Viewer supplies the waves configuration that a bundle can carry. Much of the code is about
 * failure: broken bundles, full disks and failing syncs must leave earlier files byte for byte as
 * they were, with no stray file beside them. Settings and key map path are shared by the whole
 * process and reset by init(), while the temporary folder lives across tests, so each uses names
 * of its own.
 */
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/shell/shortcuts/KeyMapStore.h"
#include "viewer/shell/shortcuts/ShortcutSet.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/shell/settings/SettingsExportImport.h"
#include "viewer/views/widgets/SettingsExportImportDialog.h"

#include "sigdb/read/SdfFileLocal.h"

#include "support/BoxRecorder.h"
#include "support/ModalDialogs.h"
#include "support/SettingsBundle.h"
#include "support/SystemCallFaults.h"
#include "support/TestFiles.h"
#include "support/ViewerTestDb.h"

#include <QCheckBox>
#include <QDataStream>
#include <QFileDialog>
#include <QProcess>
#include <QRandomGenerator>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>
#include <private/qzipreader_p.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace {

TolvexPersistentSettings *Settings()
{
    return TolvexPersistentSettings::Instance();
}

// An open capture with its wave configuration, as a viewer window holds them.
struct Viewer
{
    // With open set to false nothing is written or opened and ok is simply true, which serves
    // tests that need a configuration without a database.
    explicit Viewer(const QString &sdfPath, bool open = true)
    {
        // The short circuit keeps the order: write the database, then open it, and open it only if
        // writing worked. Open() returns 0 on success.
        ok = !open || (ViewerTestDb::Write(sdfPath, 50, 2) &&
                       intf.Open(new SdfFileLocal(sdfPath)) == 0);
        cfg.SetIdCounter(&counter);
        cfg.ClearAll(true);
    }
    // Storing a configuration can still be going on after StoreCfg() has returned, so the members
    // may not be torn down before it ends.
    ~Viewer() { cfg.WaitCfgIoDone(); }

    // Stores a configuration of the given waves (signal id, name) beside the database.
    bool StoreWaves(const QList<QPair<quint32, QString>> &waves)
    {
        // Starts from an empty configuration, so a second call replaces the waves of the first
        // instead of adding to them.
        cfg.ClearAll(true);
        for (const auto &w : waves) {
            auto *wave = new WaveCfg;
            wave->SetObjectType(CfgObject::Wave);
            wave->SetSignalId(w.first);
            wave->SetName(w.second);
            wave->SetSdfName(w.second);
            wave->SetWidth(1);
            cfg.AppendChildren({wave}, true);
        }
        // A 0 here does not mean that the file is complete; a test that reads it calls
        // WaitCfgIoDone() first.
        return cfg.StoreCfg(true) == 0;
    }

    bool ok = false;
    int counter = 1;
    SdfIntf intf;
    // Declared last on purpose: it is built with a pointer to intf and is given one to counter,
    // and members are destroyed in reverse order, so both outlive it.
    WavesCfg cfg{&intf};
};

// The file dialog's answer: a path, or an empty one to cancel.
void AnswerFile(const QString &path, QWidget *ignore = nullptr)
{
    // ignore names a modal dialog that is already open and must not be taken for the file dialog.
    ModalDialogs::WhenModal(
        [path](QWidget *modal) {
            auto *files = qobject_cast<QFileDialog *>(modal);
            QVERIFY2(files != nullptr, modal->metaObject()->className());
            if (path.isEmpty()) {
                files->reject();
                return;
            }
            files->selectFile(path);
            // QFileDialog makes done() protected, so it is called through QDialog, where it is
            // public. Going straight to done() skips the checks that accept() makes on the chosen
            // name, which matters for files that do not exist yet.
            static_cast<QDialog *>(files)->done(QDialog::Accepted);
        },
        ignore);
}

using DialogStep = std::function<void(SettingsExportImportDialog *)>;

// Runs an export: the bundle dialog (handled by step, then its action button), then the file.
int RunExport(SettingsExportImport &bundle, const QString &path, const QString &note,
              const DialogStep &step = {})
{
    // On export the bundle dialog comes first and the file dialog opens on top of it, so the
    // second answer can only be registered from inside the first.
    ModalDialogs::WhenModal([path, note, step](QWidget *modal) {
        auto *dialog = qobject_cast<SettingsExportImportDialog *>(modal);
        QVERIFY(dialog != nullptr);
        dialog->SetNoteText(note);
        if (step)
            step(dialog);
        // The bundle dialog is still modal at this point and has to be passed as the one to
        // ignore. This must come before the click, which blocks until the file is chosen.
        AnswerFile(path, dialog);
        dialog->findChild<QPushButton *>(QStringLiteral("action_pushButton"))->click();
    });
    return bundle.Export();
}

// Runs an import: the file (empty: cancelled), then the bundle dialog, handled by step; without
// a step the dialog's action button is pressed (its close button when that is disabled).
int RunImport(SettingsExportImport &bundle, const QString &path, const DialogStep &step = {})
{
    // Here the file dialog comes first, so the answers are registered in that order, one after the
    // other, before Import() blocks.
    AnswerFile(path);
    ModalDialogs::WhenModal(
        [step](QWidget *modal) {
            auto *dialog = qobject_cast<SettingsExportImportDialog *>(modal);
            QVERIFY2(dialog != nullptr, modal->metaObject()->className());
            auto *action = dialog->findChild<QPushButton *>(QStringLiteral("action_pushButton"));
            // A step has to close the dialog itself, by one of its buttons, or Import() would not
            // return.
            if (step)
                step(dialog);
            else if (action->isEnabled())
                action->click();
            else
                dialog->findChild<QPushButton *>(QStringLiteral("close_pushButton"))->click();
        },
        nullptr);
    return bundle.Import();
}

QString SettingsFile()
{
    // QSettings keeps changes in memory for a while; sync() writes them out, so that the file read
    // afterwards is current.
    Settings()->sync();
    return Settings()->fileName();
}

// Runs f with writes limited to limit bytes per file (a write past it fails instead of
// ending the process).
template <class F>
auto WithFileSizeLimit(rlim_t limit, F f) -> decltype(f())
{
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // Lowers the soft limit alone. With the hard limit untouched the process may raise it again
    // afterwards.
    struct rlimit small = old;
    small.rlim_cur = limit;
    // Going past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with EFBIG, "File too large". It is therefore ignored before the limit is set and
    // restored after the limit is lifted.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    // The limit holds for the whole process, so anything else that f writes has to stay below it
    // as well.
    auto result = f();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    return result;
}

} // namespace

class TestSettingsExportImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void bundleRestoresSettingsAndSetsUnderAnotherConfigHome();
    void importUnderAnotherConfigHome();
    void onlyTheViewersKeysInRange_data();
    void onlyTheViewersKeysInRange();
    void importTakesKnownKeysAndKeepsTheBundleChoices();
    void unreadableGlobalImportsNothing_data();
    void unreadableGlobalImportsNothing();
    void failingWaveConfigurationKeepsTheOldFile_data();
    void failingWaveConfigurationKeepsTheOldFile();
    void unwritableKeyMapKeepsTheOldFile();
    void failedExportKeepsTheOlderBundle();
    void aFullDiskOrAFailedSyncKeepsEveryEarlierFile_data();
    void aFullDiskOrAFailedSyncKeepsEveryEarlierFile();
    void fileNamesGetTheBundleSuffix();
    void withoutDatabaseTheShortcutsStillImport();
    void cancelledFileOffersOnlyResetAndClose();
    void damagedArchivesImportNothing_data();
    void damagedArchivesImportNothing();

private:
    // One folder for the whole run, not emptied by init() and deleted with the test object.
    QTemporaryDir m_dir;
};

// Runs before each data row as well, so that neither settings nor a key map from an earlier import
// can make a later check pass.
void TestSettingsExportImport::init()
{
    Settings()->clear();
    Settings()->Load();
    QFile::remove(KeyMapStore::KeyMapPath());
}

void TestSettingsExportImport::bundleRestoresSettingsAndSetsUnderAnotherConfigHome()
{
    const QString dir = m_dir.path() + QStringLiteral("/round");
    QVERIFY(QDir().mkpath(dir));
    Viewer a(dir + QStringLiteral("/a.sdf"));
    QVERIFY(a.ok);
    QVERIFY(a.StoreWaves({{ViewerTestDb::Cnt, QStringLiteral("top/cnt")},
                          {ViewerTestDb::Clk, QStringLiteral("top/clk")}}));
    // Stored so that the child can check that this path does not travel with the bundle.
    Settings()->SetSdfFile(dir + QStringLiteral("/a.sdf"));
    // Values that differ from the defaults of 4 and 18, so the import has to bring them. Height 30
    // with spacing 8 shows as 26, which is within range.
    Settings()->SetWaveSpacing(8);
    Settings()->SetDefaultWaveHeight(30);
    Settings()->SetDefaultWaveColor(QColor(1, 2, 3));
    Settings()->SetExportFileFormat(QStringLiteral("VCD"));
    Settings()->SetExportImportWaveCfg(true);
    KeyMapStore store;
    // A copy of the first set under a new name; the child expects it as the second of two sets.
    auto *mine = new ShortcutSet(*store.SetByIndex(0));
    mine->SetName(QStringLiteral("Mine"));
    store.Append(mine);
    QCOMPARE(store.SaveAndSelect(QStringLiteral("Mine")), 0);

    const QString path = dir + QStringLiteral("/setup.sef");
    SettingsExportImport bundle(&a.cfg);
    QCOMPARE(RunExport(bundle, path, QStringLiteral("bench 3, probe B")), 0);

    // Entries in order, deflated, as an ordinary unzip sees them.
    QProcess unzip;
    // Needs the unzip program on the machine. Listing with a separate tool shows that the archive
    // is readable by more than Qt.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), path});
    QVERIFY(unzip.waitForFinished(60000));
    // Keeps the lines that end in an entry name and drops the header and the totals.
    const QStringList names = QString::fromLatin1(unzip.readAllStandardOutput())
                                  .split(QLatin1Char('\n'))
                                  .filter(QRegularExpression(QStringLiteral("\\.(cfg|txt)$")));
    QCOMPARE(names.size(), 4);
    const QStringList order = {QStringLiteral("Global.cfg"), QStringLiteral("WavesConfiguration.cfg"),
                               QStringLiteral("KeyMap.cfg"), QStringLiteral("Note.txt")};
    // The leading space makes the whole name match and not just its ending.
    for (int i = 0; i < 4; ++i)
        QVERIFY2(names[i].endsWith(QLatin1Char(' ') + order[i]), qPrintable(names[i]));

    // A second database elsewhere, with a configuration of its own, in a fresh config home.
    Viewer b(dir + QStringLiteral("/b.sdf"));
    QVERIFY(b.ok);
    QVERIFY(b.StoreWaves({{ViewerTestDb::Tri, QStringLiteral("top/tri")}}));
    // The child works on this same configuration file, so it has to be completely written first.
    b.cfg.WaitCfgIoDone();
    const QString home = dir + QStringLiteral("/home");
    // The settings object of this process is already tied to its file, so a fresh config home
    // takes a new process. These variables point its settings and key map into an empty folder.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    // The two VEL_SEF variables tell the child what to import and where; without the first one its
    // test skips itself.
    env.insert(QStringLiteral("VEL_SEF_BUNDLE"), path);
    env.insert(QStringLiteral("VEL_SEF_DATABASE"), dir + QStringLiteral("/b.sdf"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this same program again with a test name as argument, which makes QtTest run that one
    // function.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("importUnderAnotherConfigHome")});
    QVERIFY(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    // The exit code is the number of failed tests. The merged output is given as the message, so a
    // failure in the child can be read in this log.
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             output.constData());
    // A skipped test ends with exit code 0 too, so the PASS line is what proves that the import
    // took place.
    QVERIFY2(output.contains("PASS   : TestSettingsExportImport::importUnderAnotherConfigHome"),
             output.constData());
    // B's configuration now shows A's waves, as this program writes them.
    const QByteArray imported = TestFiles::Read(dir + QStringLiteral("/b.cfg"));
    QVERIFY(imported.contains("top/cnt"));
    // The imported waves replace those of B; they are not merged with them.
    QVERIFY(!imported.contains("top/tri"));
    QVERIFY(!QFile::exists(dir + QStringLiteral("/b.cfg.old")));
}

void TestSettingsExportImport::importUnderAnotherConfigHome()
{
    // The second half of the round trip, run in a child process with its own config home.
    const QString bundlePath = qEnvironmentVariable("VEL_SEF_BUNDLE");
    // In an ordinary run this slot is called like the others and has nothing to do.
    if (bundlePath.isEmpty())
        QSKIP("runs as the child of the round trip");
    // Shows that the child really starts from nothing, so whatever is found below came out of the
    // bundle.
    QVERIFY(!QFile::exists(SettingsFile()));
    QVERIFY(!QFile::exists(KeyMapStore::KeyMapPath()));
    const QString database = qEnvironmentVariable("VEL_SEF_DATABASE");
    // The parent has already written this database. Passing false keeps Viewer from writing it
    // anew, and the next line opens it.
    Viewer b(database, false);
    QCOMPARE(b.intf.Open(new SdfFileLocal(database)), 0);
    Settings()->SetSdfFile(database);
    SettingsExportImport bundle(&b.cfg);
    QString note;
    // The note is read inside the step because the dialog exists only while Import() runs.
    const int result = RunImport(bundle, bundlePath, [&note](SettingsExportImportDialog *dialog) {
        note = dialog->NoteText();
        QVERIFY(dialog->findChild<QCheckBox *>(QStringLiteral("globalSetting_checkBox"))->isEnabled());
        QVERIFY(dialog->findChild<QCheckBox *>(QStringLiteral("shortcuts_checkBox"))->isEnabled());
        dialog->findChild<QPushButton *>(QStringLiteral("action_pushButton"))->click();
    });
    QCOMPARE(result, 0);
    QCOMPARE(note, QStringLiteral("bench 3, probe B"));
    QVERIFY(bundle.WaveCfgImported());
    QCOMPARE(Settings()->WaveSpacing(), 8u);
    QCOMPARE(Settings()->DefaultWaveHeight(), 30u);
    QCOMPARE(Settings()->DefaultWaveColor(), QColor(1, 2, 3));
    QCOMPARE(Settings()->ExportFileFormat(), QStringLiteral("VCD"));
    QCOMPARE(Settings()->ShortcutSetName(), QStringLiteral("Mine"));
    // The exporting viewer's database path was left out of the bundle.
    QCOMPARE(Settings()->SdfFile(), database);
    // A new store reads the sets from disk: the import has to have written the key map, not just
    // remembered the name.
    KeyMapStore store;
    QCOMPARE(store.Count(), 2);
    QCOMPARE(store.SetByIndex(1)->Name(), QStringLiteral("Mine"));
}

void TestSettingsExportImport::onlyTheViewersKeysInRange_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<bool>("accepted");
    // Values appear both as numbers and as text, since either form can turn up in a bundle; the
    // rows sit at the edges of each range.
    QTest::newRow("preset 2") << "Color/Preset" << QVariant(QStringLiteral("2")) << 4 << true;
    QTest::newRow("preset 3") << "Color/Preset" << QVariant(3) << 4 << false;
    QTest::newRow("preset -1") << "Color/Preset" << QVariant(-1) << 4 << false;
    QTest::newRow("preset text") << "Color/Preset" << QVariant(QStringLiteral("x")) << 4 << false;
    QTest::newRow("spacing 2") << "Custom/Wave Spacing" << QVariant(2u) << 4 << true;
    QTest::newRow("spacing 128") << "Custom/Wave Spacing" << QVariant(QStringLiteral("128")) << 4 << true;
    QTest::newRow("spacing 1") << "Custom/Wave Spacing" << QVariant(1) << 4 << false;
    QTest::newRow("spacing 129") << "Custom/Wave Spacing" << QVariant(129) << 4 << false;
    // A height is judged by what the field would show, height - spacing + 4: 22 with spacing 8
    // gives 18 and passes, 21 gives 17 and does not.
    QTest::newRow("height shows 18") << "Custom/Default Wave Height" << QVariant(22) << 8 << true;
    QTest::newRow("height shows 17") << "Custom/Default Wave Height" << QVariant(21) << 8 << false;
    QTest::newRow("height shows 1024") << "Custom/Default Wave Height" << QVariant(1024) << 4 << true;
    QTest::newRow("height shows 1025") << "Custom/Default Wave Height" << QVariant(1025) << 4 << false;
    // Too large for 32 bits, so it must be refused and not wrapped into some smaller number.
    QTest::newRow("height huge") << "Custom/Default Wave Height" << QVariant(QStringLiteral("99999999999")) << 4 << false;
    // A colour has to be # and six hex digits in either case. The names and short forms that
    // QColor would also understand are refused.
    QTest::newRow("colour") << "Custom/BackGround" << QVariant(QStringLiteral("#00ff7F")) << 4 << true;
    QTest::newRow("colour name") << "Custom/BackGround" << QVariant(QStringLiteral("red")) << 4 << false;
    QTest::newRow("colour short") << "Custom/Default Wave Color" << QVariant(QStringLiteral("#fff")) << 4 << false;
    QTest::newRow("colour as number") << "Custom/Default Wave Color" << QVariant(255) << 4 << false;
    QTest::newRow("font") << "Font/Font" << QVariant(QStringLiteral("Arial,12,-1,5,50,0,0,0,0,0")) << 4 << true;
    QTest::newRow("font garbage") << "Font/Font" << QVariant(QStringLiteral("")) << 4 << false;
    // A flag may be a bool or its text; the number 1 is refused although QVariant would convert it
    // to true.
    QTest::newRow("flag") << "All Signals/Short Names" << QVariant(QStringLiteral("true")) << 4 << true;
    QTest::newRow("flag bool") << "Bus/SignalOrderShowDialog" << QVariant(false) << 4 << true;
    QTest::newRow("flag 1") << "Bus/SignalOrderShowDialog" << QVariant(1) << 4 << false;
    QTest::newRow("order 2") << "Bus/SignalOrder" << QVariant(2) << 4 << true;
    QTest::newRow("order 3") << "Bus/SignalOrder" << QVariant(3) << 4 << false;
    QTest::newRow("export text") << "Export/Radix" << QVariant(QStringLiteral("Hexadecimal")) << 4 << true;
    QTest::newRow("export list") << "Export/Radix" << QVariant(QStringList{"a"}) << 4 << false;
    QTest::newRow("set name") << "Keymap/Shortcuts" << QVariant(QStringLiteral("Mine")) << 4 << true;
    QTest::newRow("unknown key") << "Evil/Key" << QVariant(QStringLiteral("1")) << 4 << false;
    // Keys are compared with their case, so this is an unknown key despite its valid value.
    QTest::newRow("near miss") << "color/preset" << QVariant(1) << 4 << false;
}

void TestSettingsExportImport::onlyTheViewersKeysInRange()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(int, spacing);
    QFETCH(bool, accepted);
    // The check is a static function, so the table runs without a bundle, a dialog or a database.
    QCOMPARE(SettingsExportImport::AcceptedSetting(key, value, unsigned(spacing)), accepted);
}

void TestSettingsExportImport::importTakesKnownKeysAndKeepsTheBundleChoices()
{
    const QString path = m_dir.path() + QStringLiteral("/known.sef");
    QVERIFY(SettingsBundle::Write(
        path, {{QStringLiteral("Global.cfg"),
                SettingsBundle::GlobalStream({{QStringLiteral("Custom/Wave Spacing"), QVariant(10)},
                              {QStringLiteral("Custom/Default Wave Height"), QVariant(40)},
                              {QStringLiteral("Color/Preset"), QVariant(7)},
                              {QStringLiteral("Evil/Key"), QVariant(QStringLiteral("x"))},
                              {QStringLiteral("ExportImport/Global"), QVariant(false)},
                              {QStringLiteral("ExportImport/FileName"), QVariant(QStringLiteral("/x"))},
                              {QStringLiteral("Export/Range"), QVariant(QStringLiteral("1-2"))}})},
               {QStringLiteral("Note.txt"), QByteArray("n\0ignored", 9)}}));
    // A preset of our own, to show that the bundle's 7, out of range, leaves it in place instead
    // of setting it back to the default.
    Settings()->SetColorPreset(1);
    Viewer none(QString(), false);
    SettingsExportImport bundle(&none.cfg);
    QString note;
    QCOMPARE(RunImport(bundle, path, [&note](SettingsExportImportDialog *dialog) {
                 note = dialog->NoteText();
                 // There is neither an open database nor a waves entry in this bundle, so that
                 // part cannot be chosen.
                 QVERIFY(!dialog->findChild<QCheckBox *>(QStringLiteral("wavesConfiguration_checkBox"))
                              ->isEnabled());
                 dialog->findChild<QPushButton *>(QStringLiteral("action_pushButton"))->click();
             }),
             0);
    // The entry is nine bytes long: n, a NUL and seven more letters. The note ends at the NUL.
    QCOMPARE(note, QStringLiteral("n"));
    QCOMPARE(Settings()->WaveSpacing(), 10u);
    // Height 40 goes with the bundle's spacing 10: it shows 34.
    QCOMPARE(Settings()->DefaultWaveHeight(), 40u);
    QCOMPARE(Settings()->ColorPreset(), 1);
    QCOMPARE(Settings()->ExportRange(), QStringLiteral("1-2"));
    // Refused keys are passed over one by one: the import still succeeds and the good keys beside
    // them are stored.
    QVERIFY(!Settings()->contains(QStringLiteral("Evil/Key")));
    // The bundle says false for this choice and "/x" for the file name. Neither is taken over; the
    // file name stored is that of the bundle just read.
    QVERIFY(Settings()->ExportImportGlobal());
    QCOMPARE(Settings()->ExportImportFileName(), path);
}

void TestSettingsExportImport::unreadableGlobalImportsNothing_data()
{
    QTest::addColumn<QByteArray>("global");
    const QByteArray whole =
        SettingsBundle::GlobalStream({{QStringLiteral("Custom/Wave Spacing"), QVariant(10)},
                      {QStringLiteral("Export/Range"), QVariant(QStringLiteral("a long new range text"))}});
    // The stream ends with the UTF-16 text of the last value, so losing six bytes damages that
    // pair and leaves the one before it readable.
    QTest::newRow("cut short") << whole.left(whole.size() - 6);
    // After a good pair, a list said to hold 2^31 - 1 texts in a few bytes.
    QByteArray list = SettingsBundle::GlobalStream({{QStringLiteral("Custom/Wave Spacing"), QVariant(10)}});
    QDataStream out(&list, QIODevice::Append);
    // The version fixes how a QVariant is laid out and has to suit the bytes already in the array.
    out.setVersion(QDataStream::Qt_5_12);
    // Writes a QVariant by hand: type id, null flag, then a list count with no texts behind it. A
    // reader that reserved room by that count would ask for gigabytes.
    out << QStringLiteral("Export/Signals") << quint32(QMetaType::QStringList) << qint8(0) << quint32(0x7fffffff);
    QTest::newRow("list of 2^31 texts") << list;
}

void TestSettingsExportImport::unreadableGlobalImportsNothing()
{
    QFETCH(QByteArray, global);
    const QString path = m_dir.path() + QStringLiteral("/unreadable.sef");
    Settings()->SetWaveSpacing(6);
    Settings()->SetExportRange(QStringLiteral("old"));
    // An import remembers the path of its bundle. Storing the same path beforehand keeps that from
    // changing the settings file, which is compared byte for byte below.
    Settings()->SetExportImportFileName(path);
    const QByteArray keyMap = "[Old]\n\"SC_ZOOM_IN\",\"Zoom in\",\"I\"\n";
    QVERIFY(TestFiles::Write(KeyMapStore::KeyMapPath(), keyMap));
    const QByteArray settingsBefore = TestFiles::Read(SettingsFile());

    QVERIFY(SettingsBundle::Write(path, {{QStringLiteral("Global.cfg"), global},
                                         {QStringLiteral("KeyMap.cfg"), QByteArray("[New]\n")}}));
    // No waves configuration is given, as neither bundle here has such an entry.
    SettingsExportImport bundle(nullptr);
    BoxRecorder boxes;
    QCOMPARE(RunImport(bundle, path), -1);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("Failed read from file %1").arg(path));
    // The spacing of 10 is readable in both rows and still must not be applied: the settings are
    // taken whole or not at all.
    QCOMPARE(Settings()->WaveSpacing(), 6u);
    QCOMPARE(TestFiles::Read(SettingsFile()), settingsBefore);
    // The import stopped there: the shortcut sets were not replaced either.
    QCOMPARE(TestFiles::Read(KeyMapStore::KeyMapPath()), keyMap);
}

void TestSettingsExportImport::failingWaveConfigurationKeepsTheOldFile_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<int>("result");
    QTest::newRow("not XML") << QByteArray("<Root><Wave") << -1;
    QTest::newRow("empty") << QByteArray() << -1;
    // Valid XML, but its one wave is hidden. That is turned down without counting as an error,
    // hence the 0.
    QTest::newRow("no wave shown")
        << QByteArray("<Root><HiddenWaves><Wave SignalId=\"3\" Name=\"a\"/></HiddenWaves></Root>")
        << 0;
}

void TestSettingsExportImport::failingWaveConfigurationKeepsTheOldFile()
{
    QFETCH(QByteArray, entry);
    QFETCH(int, result);
    const QString dir = m_dir.path() + QStringLiteral("/cfg_") + QTest::currentDataTag();
    QVERIFY(QDir().mkpath(dir));
    // The dot inside the name checks that just the last suffix is exchanged: run.1.sdf goes with
    // run.1.cfg.
    Viewer v(dir + QStringLiteral("/run.1.sdf"));
    QVERIFY(v.ok);
    QVERIFY(v.StoreWaves({{ViewerTestDb::K, QStringLiteral("top/k")}}));
    // The file is read as the reference right below, so the background write has to be over.
    v.cfg.WaitCfgIoDone();
    const QString cfg = dir + QStringLiteral("/run.1.cfg");
    const QByteArray before = TestFiles::Read(cfg);
    QVERIFY(before.contains("top/k"));

    const QString path = dir + QStringLiteral("/bad.sef");
    // The key map entry comes after the waves; whether its file appears shows how far the import
    // got.
    QVERIFY(SettingsBundle::Write(path, {{QStringLiteral("WavesConfiguration.cfg"), entry},
                               {QStringLiteral("KeyMap.cfg"), QByteArray("[Later]\n")}}));
    SettingsExportImport bundle(&v.cfg);
    BoxRecorder boxes;
    QCOMPARE(RunImport(bundle, path), result);
    QVERIFY(!bundle.WaveCfgImported());
    QCOMPARE(TestFiles::Read(cfg), before);
    QVERIFY(!QFile::exists(cfg + QStringLiteral(".old")));
    // Only a quietly declined configuration lets the import go on to the shortcut sets.
    QCOMPARE(QFile::exists(KeyMapStore::KeyMapPath()), result == 0);
}

void TestSettingsExportImport::unwritableKeyMapKeepsTheOldFile()
{
    QByteArray old = "[Old]\n";
    // Each line is 27 bytes, which makes the old file 1086 bytes: it fits under the limit of 2000
    // used below, while the new one, at 4006 bytes, does not.
    for (int i = 0; i < 40; ++i)
        old += "\"SC_ZOOM_IN\",\"Zoom in\",\"I\"\n";
    QVERIFY(TestFiles::Write(KeyMapStore::KeyMapPath(), old));
    QByteArray bigger = "[New]\n" + QByteArray(4000, 'x');
    const QString path = m_dir.path() + QStringLiteral("/keys.sef");
    QVERIFY(SettingsBundle::Write(path, {{QStringLiteral("KeyMap.cfg"), bigger}}));
    SettingsExportImport bundle(nullptr);
    BoxRecorder boxes;
    // The bundle and the dialogs are read first; the limit only hits the new key map.
    const int result = WithFileSizeLimit(2000, [&] { return RunImport(bundle, path); });
    QCOMPARE(result, -1);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("File Error"));
    QCOMPARE(boxes.boxes[0].text,
             QStringLiteral("Failed to create %1 file: File too large.").arg(KeyMapStore::KeyMapPath()));
    // The old file would already be gone had the new one been written over it in place.
    QCOMPARE(TestFiles::Read(KeyMapStore::KeyMapPath()), old);
    // Hidden files are listed too, so a half-written temporary file would show up here.
    QCOMPARE(QDir(QFileInfo(KeyMapStore::KeyMapPath()).absolutePath())
                 .entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("KeyMap.cfg")}));
}

void TestSettingsExportImport::failedExportKeepsTheOlderBundle()
{
    const QString path = m_dir.path() + QStringLiteral("/older.sef");
    const QByteArray older = "an older bundle";
    QVERIFY(TestFiles::Write(path, older));
    // Letters that do not compress away: the bundle stays well past the limit.
    QByteArray letters(200000, 'a');
    // A fixed seed gives the same letters on each run. Random letters out of 26 hold about 4.7
    // bits each, so 200000 of them stay above 100 KB even when deflated.
    QRandomGenerator random(27);
    for (char &c : letters)
        c = char('a' + random.bounded(26));
    // The letters get into the bundle by way of the key map.
    QVERIFY(TestFiles::Write(KeyMapStore::KeyMapPath(), "[Big]\n" + letters));
    SettingsExportImport bundle(nullptr);
    BoxRecorder boxes;
    const int result = WithFileSizeLimit(1000, [&] {
        return RunExport(bundle, path, QStringLiteral("note"));
    });
    QCOMPARE(result, -1);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("Failed write to file %1: File too large").arg(path));
    QCOMPARE(TestFiles::Read(path), older);
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("older*")}, QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("older.sef")}));

    // With every part switched off the bundle holds only the note.
    const auto allOff = [](SettingsExportImportDialog *dialog) {
        for (const char *name : {"globalSetting_checkBox", "wavesConfiguration_checkBox",
                                 "shortcuts_checkBox"}) {
            auto *box = dialog->findChild<QCheckBox *>(QString::fromLatin1(name));
            // Clicks as a user would, and only on ticked boxes, because a click on an empty one
            // would switch it on.
            if (box->isChecked())
                box->click();
        }
    };
    // No limit this time, so the export replaces the older file that survived the first attempt.
    QCOMPARE(RunExport(bundle, path, QStringLiteral("only this"), allOff), 0);
    QZipReader zip(path);
    QCOMPARE(zip.fileInfoList().size(), 1);
    QCOMPARE(zip.fileInfoList()[0].filePath, QStringLiteral("Note.txt"));
    QCOMPARE(zip.fileData(QStringLiteral("Note.txt")), QByteArray("only this"));
    // The choices made in the dialog are remembered in the settings by the export.
    QVERIFY(!Settings()->ExportImportGlobal());
}

void TestSettingsExportImport::aFullDiskOrAFailedSyncKeepsEveryEarlierFile_data()
{
    QTest::addColumn<QString>("file"); // what the bundle writes: "bundle", "key map", "wave configuration"
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");

    // Three files times two faults, six rows in all. The reasons are the system's own texts for
    // ENOSPC and EIO, which the message boxes are expected to quote.
    for (const char *file : {"bundle", "key map", "wave configuration"}) {
        // Each file is one write, refused part way as in a buffer's last flush.
        QTest::addRow("%s, full disk", file) << file << "write" << "No space left on device";
        QTest::addRow("%s, the sync fails", file) << file << "fsync" << "Input/output error";
    }
}

void TestSettingsExportImport::aFullDiskOrAFailedSyncKeepsEveryEarlierFile()
{
    QFETCH(QString, file);
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    // Each row gets a new folder that is deleted when the function returns, so the file lists
    // below can be exact.
    QTemporaryDir row(m_dir.path() + QStringLiteral("/full_XXXXXX"));
    const QString dir = row.path();
    const QString keyMap = KeyMapStore::KeyMapPath();
    const QByteArray oldKeys = "[Old]\n\"SC_ZOOM_IN\",\"Zoom in\",\"I\"\n";
    QVERIFY(TestFiles::Write(keyMap, oldKeys));
    Viewer v(dir + QStringLiteral("/run.1.sdf"));
    QVERIFY(v.ok);
    QVERIFY(v.StoreWaves({{ViewerTestDb::K, QStringLiteral("top/k")}}));
    v.cfg.WaitCfgIoDone();
    const QString cfg = dir + QStringLiteral("/run.1.cfg");
    const QByteArray oldCfg = TestFiles::Read(cfg);
    const QString bundlePath = dir + QStringLiteral("/setup.sef");
    const QByteArray olderBundle = "an older bundle";
    QVERIFY(TestFiles::Write(bundlePath, olderBundle));
    // Kept outside the row's folder, so that the faults do not reach it and it does not appear in
    // the lists.
    const QString newBundle = m_dir.path() + QStringLiteral("/new_") + QFileInfo(dir).fileName() + ".sef";
    // The 300 bytes of filler take each entry past the 100 bytes allowed below, so that the write
    // stops part way and does not simply fit.
    QVERIFY(SettingsBundle::Write(newBundle, {{QStringLiteral("WavesConfiguration.cfg"),
                                               "<Root>" + QByteArray(300, ' ') + "<Wave SignalId=\"3\"/></Root>"},
                                              {QStringLiteral("KeyMap.cfg"), "[New]\n" + QByteArray(300, 'x')}}));
    // Only the part under test is switched on for an import, so that the one expected message
    // comes from the file the row is about.
    Settings()->SetExportImportWaveCfg(file == "wave configuration");
    Settings()->SetExportImportShortcuts(file != "wave configuration");

    // The faults are set for a single folder, the one that holds the file to be replaced.
    const QString folder = file == "key map" ? QFileInfo(keyMap).absolutePath() : dir;
    const QString target = file == "bundle" ? bundlePath : file == "key map" ? keyMap : cfg;
    SettingsExportImport bundle(&v.cfg);
    BoxRecorder boxes;
    int result = 0;
    {
        // The faults last as long as this object; the block ends before the files are read back
        // and compared.
        SystemCallFaults::Scope faults;
        if (fault == "write")
            SystemCallFaults::LimitWrites(folder, 100, ENOSPC);
        else
            SystemCallFaults::FailSync(folder, EIO);
        result = file == "bundle" ? RunExport(bundle, bundlePath, QStringLiteral("a note")) : RunImport(bundle, newBundle);
    }
    QCOMPARE(result, -1);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text, file == "bundle"
                                      ? QStringLiteral("Failed write to file %1: %2").arg(target, reason)
                                      : QStringLiteral("Failed to create %1 file: %2.").arg(target, reason));
    // All three files are compared in each row, not just the one whose write failed.
    QCOMPARE(TestFiles::Read(bundlePath), olderBundle);
    QCOMPARE(TestFiles::Read(keyMap), oldKeys);
    QCOMPARE(TestFiles::Read(cfg), oldCfg);
    QVERIFY(!bundle.WaveCfgImported());
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("run.1.cfg"), QStringLiteral("run.1.sdf"), QStringLiteral("setup.sef")}));
    QCOMPARE(QDir(QFileInfo(keyMap).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("KeyMap.cfg")}));
}

void TestSettingsExportImport::fileNamesGetTheBundleSuffix()
{
    SettingsExportImport bundle(nullptr);
    // The suffix is matched with its case: mysetup.SEF does not count as having it and becomes
    // mysetup.SEF.sef.
    for (const QString &name : {QStringLiteral("mysetup"), QStringLiteral("mysetup.SEF")}) {
        const QString chosen = m_dir.path() + QLatin1Char('/') + name;
        QCOMPARE(RunExport(bundle, chosen, QString()), 0);
        QVERIFY(QFile::exists(chosen + QStringLiteral(".sef")));
        // The name remembered is the one actually written, suffix included.
        QCOMPARE(Settings()->ExportImportFileName(), chosen + QStringLiteral(".sef"));
    }
    // An existing file picked without the suffix is looked for with it, and is not there.
    const QString plain = m_dir.path() + QStringLiteral("/plain.zip");
    QVERIFY(TestFiles::Write(plain, "x"));
    BoxRecorder boxes;
    // Starts as true, so the check at the end also fails if the step is not run at all.
    bool actionEnabled = true;
    QCOMPARE(RunImport(bundle, plain, [&actionEnabled](SettingsExportImportDialog *dialog) {
                 actionEnabled =
                     dialog->findChild<QPushButton *>(QStringLiteral("action_pushButton"))->isEnabled();
                 dialog->findChild<QPushButton *>(QStringLiteral("close_pushButton"))->click();
             }),
             0);
    QCOMPARE(boxes.boxes.size(), 1);
    // The message names plain.zip.sef, the file that was looked for. The dialog still opens, with
    // nothing to import, and closing it counts as success.
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("Failed read from file %1.sef").arg(plain));
    QVERIFY(!actionEnabled);
}

void TestSettingsExportImport::withoutDatabaseTheShortcutsStillImport()
{
    const QString path = m_dir.path() + QStringLiteral("/nodb.sef");
    QVERIFY(SettingsBundle::Write(path, {{QStringLiteral("WavesConfiguration.cfg"), QByteArray("<Root/>")},
                               {QStringLiteral("KeyMap.cfg"), QByteArray("[Imported]\n")}}));
    Viewer none(QString(), false);
    SettingsExportImport bundle(&none.cfg);
    BoxRecorder boxes;
    // Waves that have nowhere to go are reported but are no failure, unlike a broken waves entry,
    // so the import goes on to the key map.
    QCOMPARE(RunImport(bundle, path), 0);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("Waves Configuration"));
    QCOMPARE(boxes.boxes[0].text,
             QStringLiteral("The waves configuration could not be imported, because no waves are "
                            "currently displayed."));
    // The key map entry ends up in the file byte for byte.
    QCOMPARE(TestFiles::Read(KeyMapStore::KeyMapPath()), QByteArray("[Imported]\n"));
    QVERIFY(!bundle.WaveCfgImported());
}

void TestSettingsExportImport::cancelledFileOffersOnlyResetAndClose()
{
    SettingsExportImport bundle(nullptr);
    std::unique_ptr<UserAction> reset;
    connect(&bundle, &SettingsExportImport::UserActionEvent,
            [&reset](UserAction *action) { reset.reset(action); });
    // Both flags start as true, so they prove something only once the step has overwritten them.
    bool sectionsEnabled = true;
    bool actionEnabled = true;
    QCOMPARE(RunImport(bundle, QString(),
                       [&](SettingsExportImportDialog *dialog) {
                           sectionsEnabled = dialog->findChild<QWidget *>(QStringLiteral("settings_groupBox"))->isEnabled();
                           actionEnabled = dialog->findChild<QPushButton *>(QStringLiteral("action_pushButton"))->isEnabled();
                           // Reset works without a bundle. It also closes the dialog, since
                           // Import() returns after this click.
                           dialog->findChild<QPushButton *>(QStringLiteral("resetSettings_pushButton"))->click();
                       }),
             0);
    QVERIFY(!sectionsEnabled);
    QVERIFY(!actionEnabled);
    // The action comes as a raw pointer and is kept by the unique_ptr, as it outlives the dialog
    // that asked for it.
    QVERIFY(reset != nullptr);
    QCOMPARE(reset->getType(), int(UserActionType::ResetSettings));
    QCOMPARE(reset->getThreadType(), int(UserActionThread::Gui));
}

void TestSettingsExportImport::damagedArchivesImportNothing_data()
{
    // The number picks the case of the switch in the test below; 4, 5 and 6 share its default
    // branch.
    QTest::addColumn<int>("damage");
    QTest::addColumn<bool>("refused"); // "Failed read from file": the bundle offers no part
    // Without a directory the archive offers no part; one whose directory does not hold up
    // against the file is refused as it is opened.
    QTest::newRow("not an archive") << 0 << false;
    QTest::newRow("cut in half") << 1 << false;
    QTest::newRow("directory sizes lie") << 2 << true;
    QTest::newRow("entry data flipped") << 3 << true;
    QTest::newRow("compressed size of 2 GiB") << 4 << true;
    QTest::newRow("local header offset of 2 GiB") << 5 << true;
    // Qt's reader reads no entry that needs a later version than 2.0: the viewer settings must
    // not be imported before the key map turns out unreadable.
    QTest::newRow("key map needs a later version") << 6 << true;
}

void TestSettingsExportImport::damagedArchivesImportNothing()
{
    QFETCH(int, damage);
    QFETCH(bool, refused);
    const QString good = m_dir.path() + QStringLiteral("/good.sef");
    // A sound bundle with a setting, a key map and a note. Each row damages a copy of its bytes,
    // so what goes wrong comes from that damage alone.
    QVERIFY(SettingsBundle::Write(good, {{QStringLiteral("Global.cfg"),
                                SettingsBundle::GlobalStream({{QStringLiteral("Custom/Wave Spacing"), QVariant(12)}})},
                               {QStringLiteral("KeyMap.cfg"), QByteArray("[Damaged]\n") + QByteArray(3000, 'z')},
                               {QStringLiteral("Note.txt"), QByteArray("note")}}));
    QByteArray bytes = TestFiles::Read(good);
    switch (damage) {
    case 0:
        // Holds no PK signature at all, so nothing in it can be taken for an entry.
        bytes = QByteArray(5000, 'Q');
        break;
    case 1:
        // A zip ends with the record that points to its directory. With the second half gone that
        // record is lost, and the entries cannot be found.
        bytes.truncate(bytes.size() / 2);
        break;
    // The uncompressed size lies 24 bytes into a central record. Four bytes replace four, so the
    // offsets stay right, and the search goes on behind the signature just found.
    case 2: {
        // Every central directory record claims an entry of 4 GiB - 1 bytes.
        for (int at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4))
            bytes.replace(at + 24, 4, QByteArray(4, '\xff'));
        break;
    }
    // Begins behind the 30 fixed bytes of the first local header and changes each 37th byte up to
    // the first central record. XOR with a value other than zero changes the byte whatever it was.
    case 3:
        // The directory stays whole; the entries' headers and data do not.
        for (int i = 30; i < bytes.indexOf("PK\x01\x02"); i += 37)
            bytes[i] = char(bytes[i] ^ 0x5a);
        break;
    default: {
        // The key map's directory record: its compressed size (20) or its local header's offset
        // (42) of 2^31, or version 4.5 needed to extract it (6).
        const int name = bytes.indexOf("KeyMap.cfg", bytes.indexOf("PK\x01\x02"));
        // The name also stands in the local header, so the search for it began at the directory.
        // From there this steps back to the signature that opens the key map's own record.
        const int record = bytes.lastIndexOf("PK\x01\x02", name);
        // The fields are little-endian: 2d 00 is 45, meaning version 4.5, and 00 00 00 80 is 2^31.
        // The lengths are given because the bytes contain NULs, which would otherwise end the text
        // early.
        if (damage == 6)
            bytes.replace(record + 6, 2, QByteArray("\x2d\x00", 2));
        else
            bytes.replace(record + (damage == 4 ? 20 : 42), 4, QByteArray("\x00\x00\x00\x80", 4));
        break;
    }
    }
    const QString path = m_dir.path() + QStringLiteral("/damaged.sef");
    QVERIFY(TestFiles::Write(path, bytes));
    SettingsExportImport bundle(nullptr);
    BoxRecorder boxes;
    // No row fails the import as such: the bundle dialog opens with its action disabled, and
    // RunImport then presses Close.
    QCOMPARE(RunImport(bundle, path), 0);
    QCOMPARE(boxes.boxes.size(), refused ? 1 : 0);
    if (refused)
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("Failed read from file %1").arg(path));
    // Still the default and not the bundle's 12, even where the settings entry itself is intact.
    QCOMPARE(Settings()->WaveSpacing(), 4u);
    // init() removed the key map, so a file found here could only have come from this import.
    QVERIFY(!QFile::exists(KeyMapStore::KeyMapPath()));
}

QTEST_MAIN(TestSettingsExportImport)
#include "tst_SettingsExportImport.moc"
