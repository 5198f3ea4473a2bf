/*
 * Drives the settings dialog through its child widgets and compares what it shows with what the
 * shared settings object holds. The dialog applies valid input as it is typed, so most checks read
 * the settings straight after a widget changes, without pressing Done. Nested colour, font and
 * input dialogs block the click that opens them, so their answers are registered with
 * ModalDialogs::WhenModal before that click. Stored values outlive a dialog; init() therefore
 * empties the settings and removes the key map file before each test.
 */
#include "viewer/shell/shortcuts/KeyMapStore.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/shell/settings/GuiSettingsDialog.h"
#include "viewer/shell/settings/ShortcutsWidget.h"

#include "support/BoxRecorder.h"
#include "support/ModalDialogs.h"
#include "support/TestFiles.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

// The dialog writes to this same instance, so a change made through a widget can be read back here
// at once.
TolvexPersistentSettings *Settings()
{
    return TolvexPersistentSettings::Instance();
}

// Looks the widgets up by object name, so renaming one in the form makes findChild return null
// here. The pointers belong to the dialog: build Fields after it and do not use them once it is
// gone.
struct Fields
{
    explicit Fields(GuiSettingsDialog &dialog)
        : height(dialog.findChild<QLineEdit *>(QStringLiteral("defaultWaveHeight_lineEdit"))),
          spacing(dialog.findChild<QLineEdit *>(QStringLiteral("waveSpacing_lineEdit"))),
          preset(dialog.findChild<QComboBox *>(QStringLiteral("colorPreset_comboBox"))),
          done(dialog.findChild<QPushButton *>(QStringLiteral("done_pushButton")))
    {
    }
    QLineEdit *height;
    QLineEdit *spacing;
    QComboBox *preset;
    QPushButton *done;
};

// Compares the whole style sheet, so a field that carried further style text would no longer count
// as red.
bool IsRed(const QLineEdit *field)
{
    return field->styleSheet() == QStringLiteral("color: red;");
}

// Answers the next colour dialog with color (an invalid one cancels), keeping its title and
// initial colour.
void AnswerColor(QString *title, QColor *initial, const QColor &color)
{
    // The lambda runs later, while the click that opens the dialog is still blocked; title and
    // initial must therefore point at variables that live past that click.
    ModalDialogs::WhenModal([title, initial, color](QWidget *modal) {
        auto *dialog = qobject_cast<QColorDialog *>(modal);
        // A failure in here is recorded, but QVERIFY returns from the lambda alone and the test
        // function carries on.
        QVERIFY(dialog != nullptr);
        *title = dialog->windowTitle();
        *initial = dialog->currentColor();
        if (!color.isValid()) {
            dialog->reject();
            return;
        }
        dialog->setCurrentColor(color);
        dialog->accept();
    });
}

} // namespace

// QtTest runs each private slot as a test, except init(), which it calls before each test and each
// data row, and the _data slots, which fill the rows for the test of the same name.
class TestGuiSettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void formAndDefaults();
    void shownHeightFollowsTheSpacing_data();
    void shownHeightFollowsTheSpacing();
    void outOfRangeTextIsRedAndNeverStored();
    void storedValueOutOfRangeDisablesDoneAtOnce();
    void escapeKeepsTheDialogOpen();
    void colourUnderPrinterFriendlyPreset();
    void cancelledDialogsChangeNothing();
    void resetQueuesTheResetAndCloses();
    void doneSavesTheShortcutSets();
    void failedKeyMapSaveIsReportedAndKeepsTheDialogOpen();
};

void TestGuiSettingsDialog::init()
{
    // Load() has to follow clear(), so that it finds an empty store and the tests start from the
    // defaults: shown height 18, spacing 4.
    Settings()->clear();
    Settings()->Load();
    // The shortcut sets live in a file of their own that clear() does not reach. The result is
    // ignored because the file is often not there.
    QFile::remove(KeyMapStore::KeyMapPath());
}

void TestGuiSettingsDialog::formAndDefaults()
{
    GuiSettingsDialog dialog;
    Fields f(dialog);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
    QCOMPARE(dialog.size(), QSize(800, 400));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    auto *tabs = dialog.findChild<QTabWidget *>(QStringLiteral("settings_tabWidget"));
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Global"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Keyboard"));
    QVERIFY(dialog.findChild<ShortcutsWidget *>(QStringLiteral("keyboard_widget")) != nullptr);
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("resetSettings_pushButton"))->text(),
             QStringLiteral("Reset Settings"));
    // Being the default button is what lets the Return key press Done, which
    // escapeKeepsTheDialogOpen relies on.
    QVERIFY(f.done->isDefault());
    QVERIFY(f.done->isEnabled());
    QCOMPARE(f.preset->count(), 3);
    QCOMPARE(f.preset->itemText(2), QStringLiteral("Printer Friendly (Black & White)"));
    QCOMPARE(f.height->text(), QStringLiteral("18"));
    QCOMPARE(f.spacing->text(), QStringLiteral("4"));
    QCOMPARE(f.height->toolTip(), QStringLiteral("Value between 18 and 1024, default value is 18."));
    QCOMPARE(f.spacing->toolTip(), QStringLiteral("Value between 2 and 128, default value is 4."));
    QVERIFY(!dialog.SettingsChanged());
    // Building the dialog stored nothing.
    QVERIFY(!Settings()->contains(QStringLiteral("Custom/Default Wave Height")));
    QVERIFY(!Settings()->contains(QStringLiteral("Color/Preset")));

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Leaves a picture of the dialog in the build folder. VEL_BINARY_DIR has to be a string
    // literal, as it is joined to the file name at compile time.
    QVERIFY(dialog.grab().save(QStringLiteral(VEL_BINARY_DIR "/GuiSettingsDialog.png")));
}

// The field shows the stored height minus the spacing plus 4: a stored 40 with spacing 9 shows 35.
// When the spacing changes, the shown number stays and the stored height moves, so spacing 2 gives
// 35 + 2 - 4 = 33.
void TestGuiSettingsDialog::shownHeightFollowsTheSpacing_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typedSpacing");
    QTest::addColumn<int>("newHeight");
    // Types the spacing that is already stored, so neither value may count as changed.
    QTest::newRow("22/8 shows 18") << 22 << 8 << "18" << "8" << 22;
    QTest::newRow("spacing 4 to 8 keeps 18") << 18 << 4 << "18" << "8" << 22;
    QTest::newRow("spacing 9 to 2") << 40 << 9 << "35" << "2" << 33;
}

void TestGuiSettingsDialog::shownHeightFollowsTheSpacing()
{
    QFETCH(int, height);
    QFETCH(int, spacing);
    QFETCH(QString, shown);
    QFETCH(QString, typedSpacing);
    QFETCH(int, newHeight);
    // Both values are stored before the dialog is built, because the dialog later reports its
    // starting values as the initial ones.
    Settings()->SetWaveSpacing(unsigned(spacing));
    Settings()->SetDefaultWaveHeight(unsigned(height));
    GuiSettingsDialog dialog;
    Fields f(dialog);
    QCOMPARE(f.height->text(), shown);

    // setText() emits textChanged like typing does, and the new spacing and the recomputed height
    // are in the settings right after it.
    f.spacing->setText(typedSpacing);
    QCOMPARE(Settings()->WaveSpacing(), typedSpacing.toUInt());
    QCOMPARE(int(Settings()->DefaultWaveHeight()), newHeight);
    QCOMPARE(f.height->text(), shown);
    int initial = 0;
    // The function returns whether the value changed and also fills in the value from when the
    // dialog opened. The first row shows that it does so even without a change: false is returned,
    // yet initial goes from 0 to 8.
    QCOMPARE(dialog.WaveSpacingChanged(initial), typedSpacing.toInt() != spacing);
    QCOMPARE(initial, spacing);
    QCOMPARE(dialog.DefaultWaveHeightChanged(initial), newHeight != height);
    QCOMPARE(initial, height);
    QCOMPARE(dialog.SettingsChanged(), newHeight != height);
}

void TestGuiSettingsDialog::outOfRangeTextIsRedAndNeverStored()
{
    GuiSettingsDialog dialog;
    Fields f(dialog);
    // One below the minimum of 18: the text turns red, Done goes grey and the settings keep the
    // last good height.
    f.height->setText(QStringLiteral("17"));
    QVERIFY(IsRed(f.height));
    QVERIFY(!f.done->isEnabled());
    QCOMPARE(Settings()->DefaultWaveHeight(), 18u);
    f.height->setText(QStringLiteral("170"));
    QVERIFY(!IsRed(f.height));
    QVERIFY(f.done->isEnabled());
    QCOMPARE(Settings()->DefaultWaveHeight(), 170u + 4u - 4u);

    // Empty text counts as out of range too, just like 129, one above the maximum of 128.
    f.spacing->setText(QString());
    QVERIFY(IsRed(f.spacing));
    QVERIFY(!f.done->isEnabled());
    f.spacing->setText(QStringLiteral("129"));
    QVERIFY(IsRed(f.spacing));
    QCOMPARE(Settings()->WaveSpacing(), 4u);
    // A bad spacing must not touch the height either, although the stored height is computed from
    // the spacing.
    QCOMPARE(Settings()->DefaultWaveHeight(), 170u);
    // A good height does not enable Done while the spacing is still wrong.
    f.height->setText(QStringLiteral("20"));
    QVERIFY(!f.done->isEnabled());
    f.spacing->setText(QStringLiteral("6"));
    QVERIFY(f.done->isEnabled());
    // With both fields good again both values are stored, the height as 20 + 6 - 4 = 22.
    QCOMPARE(Settings()->WaveSpacing(), 6u);
    QCOMPARE(Settings()->DefaultWaveHeight(), 22u);
    int initial = 0;
    QVERIFY(dialog.DefaultWaveHeightChanged(initial));
    // The initial value is the one from when the dialog opened, not the 170 stored in between.
    QCOMPARE(initial, 18);
}

void TestGuiSettingsDialog::storedValueOutOfRangeDisablesDoneAtOnce()
{
    // Height 18 with spacing 8 would be shown as 14.
    Settings()->SetWaveSpacing(8);
    Settings()->SetDefaultWaveHeight(18);
    GuiSettingsDialog dialog;
    Fields f(dialog);
    // 18 - 8 + 4 = 14, which is below the minimum of 18. The check has to run while the dialog is
    // built, since nothing is typed here, and it must leave the stored height alone.
    QCOMPARE(f.height->text(), QStringLiteral("14"));
    QVERIFY(IsRed(f.height));
    QVERIFY(!f.done->isEnabled());
    QCOMPARE(Settings()->DefaultWaveHeight(), 18u);
}

void TestGuiSettingsDialog::escapeKeepsTheDialogOpen()
{
    GuiSettingsDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A plain QDialog closes on Escape; this one must stay, because its edits are already stored
    // and cannot be dropped by cancelling.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
}

void TestGuiSettingsDialog::colourUnderPrinterFriendlyPreset()
{
    // Under this preset the custom colours can still be edited but are not the ones in effect,
    // which is how the test tells the two apart.
    Settings()->SetColorPreset(1);
    GuiSettingsDialog dialog;
    Fields f(dialog);
    QCOMPARE(f.preset->currentIndex(), 1);
    QString title;
    QColor initial;
    AnswerColor(&title, &initial, QColor(10, 20, 30));
    dialog.findChild<QPushButton *>(QStringLiteral("editBackgroundColor_pushButton"))->click();
    QCOMPARE(title, QStringLiteral("Select Background Color"));
    QCOMPARE(initial, QColor(Qt::black)); // the custom colour, not the white in effect
    QCOMPARE(Settings()->CustomBackgroundColor(), QColor(10, 20, 30));
    QCOMPARE(Settings()->BackgroundColor(), QColor(Qt::white));
    // SettingsChanged() goes by the colour in effect: the custom background is new, but white is
    // still what is drawn.
    QVERIFY(!dialog.SettingsChanged());

    // Preset 0 puts the custom colours into effect, so the background edited earlier now shows up
    // as a change.
    f.preset->setCurrentIndex(0);
    QCOMPARE(Settings()->ColorPreset(), 0);
    QCOMPARE(Settings()->BackgroundColor(), QColor(10, 20, 30));
    QVERIFY(dialog.SettingsChanged());

    AnswerColor(&title, &initial, QColor(200, 0, 0));
    dialog.findChild<QPushButton *>(QStringLiteral("editDefaultWaveColor_pushButton"))->click();
    QCOMPARE(title, QStringLiteral("Select Default Wave Color"));
    QCOMPARE(initial, QColor(Qt::green));
    QColor before;
    QVERIFY(dialog.DefaultWaveColorChanged(before));
    QCOMPARE(before, QColor(Qt::green));
    QCOMPARE(Settings()->DefaultWaveColor(), QColor(200, 0, 0));
}

void TestGuiSettingsDialog::cancelledDialogsChangeNothing()
{
    GuiSettingsDialog dialog;
    QString title;
    QColor initial;
    // An invalid colour makes AnswerColor reject the dialog.
    AnswerColor(&title, &initial, QColor());
    dialog.findChild<QPushButton *>(QStringLiteral("editBackgroundColor_pushButton"))->click();
    QString fontTitle;
    ModalDialogs::WhenModal([&fontTitle](QWidget *modal) {
        auto *fonts = qobject_cast<QFontDialog *>(modal);
        QVERIFY(fonts != nullptr);
        fontTitle = fonts->windowTitle();
        // Picks another font before rejecting, so that a dialog which stored the current font
        // regardless of the result would be caught.
        fonts->setCurrentFont(QFont(QStringLiteral("Courier"), 22));
        fonts->reject();
    });
    dialog.findChild<QPushButton *>(QStringLiteral("font_pushButton"))->click();
    QCOMPARE(fontTitle, QStringLiteral("Select Font"));
    QVERIFY(!Settings()->contains(QStringLiteral("Custom/BackGround")));
    QVERIFY(!Settings()->contains(QStringLiteral("Font/Font")));
    QVERIFY(!dialog.SettingsChanged());

    ModalDialogs::WhenModal([](QWidget *modal) {
        auto *fonts = qobject_cast<QFontDialog *>(modal);
        QVERIFY(fonts != nullptr);
        // Starts from the font the dialog opened with and changes the size alone, then accepts, to
        // show that the same button does store a font when it is not cancelled.
        QFont font = fonts->currentFont();
        font.setPointSize(22);
        fonts->setCurrentFont(font);
        fonts->accept();
    });
    dialog.findChild<QPushButton *>(QStringLiteral("font_pushButton"))->click();
    QCOMPARE(Settings()->Font().pointSize(), 22);
    QVERIFY(dialog.SettingsChanged());
}

void TestGuiSettingsDialog::resetQueuesTheResetAndCloses()
{
    GuiSettingsDialog dialog;
    dialog.show();
    std::unique_ptr<UserAction> action;
    // The signal hands over a raw pointer and the receiver has to delete it, hence the unique_ptr.
    connect(&dialog, &GuiSettingsDialog::UserActionEvent,
            [&action](UserAction *emitted) { action.reset(emitted); });
    dialog.findChild<QPushButton *>(QStringLiteral("resetSettings_pushButton"))->click();
    // The action arrives during the click. Only the request and the closing of the dialog are
    // checked, not the reset itself.
    QVERIFY(action != nullptr);
    QCOMPARE(action->getSource(), int(UserActionSource::Shell));
    QCOMPARE(action->getType(), int(UserActionType::ResetSettings));
    QCOMPARE(action->getThreadType(), int(UserActionThread::Gui));
    QVERIFY(!dialog.isVisible());
}

void TestGuiSettingsDialog::doneSavesTheShortcutSets()
{
    GuiSettingsDialog dialog;
    dialog.show();
    // Cloning a set asks for its name in an input dialog; this answers it with "Mine".
    ModalDialogs::WhenModal([](QWidget *modal) {
        auto *input = qobject_cast<QInputDialog *>(modal);
        QVERIFY(input != nullptr);
        input->setTextValue(QStringLiteral("Mine"));
        input->accept();
    });
    dialog.findChild<QPushButton *>(QStringLiteral("cloneSet_pushButton"))->click();
    dialog.findChild<QPushButton *>(QStringLiteral("done_pushButton"))->click();
    QVERIFY(!dialog.isVisible());
    // Done must both make the cloned set the selected one and write it to the key map file, where
    // a set starts with its name in brackets.
    QCOMPARE(Settings()->ShortcutSetName(), QStringLiteral("Mine"));
    QVERIFY(TestFiles::Read(KeyMapStore::KeyMapPath()).startsWith("[Mine]\n"));
}

void TestGuiSettingsDialog::failedKeyMapSaveIsReportedAndKeepsTheDialogOpen()
{
    // An older key map that must survive; then a set the file cannot carry (a quote in its
    // name), and a key map path that cannot be written at all.
    const QByteArray old = "[Old]\n\"SC_ZOOM_IN\",\"Zoom in\",\"I\"\n";
    QVERIFY(TestFiles::Write(KeyMapStore::KeyMapPath(), old));
    Settings()->SetShortcutSetName(QStringLiteral("Old"));
    // Two ways to fail: the quoted name is refused with the path intact, while "Blocked" is a fine
    // name whose file cannot be written.
    for (const QString &name : {QStringLiteral("My \"set\""), QStringLiteral("Blocked")}) {
        GuiSettingsDialog dialog;
        dialog.show();
        ModalDialogs::WhenModal([name](QWidget *modal) {
            auto *input = qobject_cast<QInputDialog *>(modal);
            QVERIFY(input != nullptr);
            input->setTextValue(name);
            input->accept();
        });
        dialog.findChild<QPushButton *>(QStringLiteral("cloneSet_pushButton"))->click();
        const QString saved = KeyMapStore::KeyMapPath() + QStringLiteral(".saved");
        const bool blockPath = name == QStringLiteral("Blocked");
        if (blockPath) {
            // The key map path is a folder now: no file can be written there.
            QVERIFY(QFile::rename(KeyMapStore::KeyMapPath(), saved));
            QVERIFY(QDir().mkpath(KeyMapStore::KeyMapPath()));
        }
        // Created after the naming dialog and before Done, so it records just the boxes that
        // saving brings up.
        BoxRecorder boxes;
        dialog.findChild<QPushButton *>(QStringLiteral("done_pushButton"))->click();
        // Puts the old file back before anything is compared: a failed comparison leaves the
        // function, and init() could not remove a folder. rmdir() also fails if the save left
        // something inside.
        if (blockPath) {
            QVERIFY(QDir().rmdir(KeyMapStore::KeyMapPath()));
            QVERIFY(QFile::rename(saved, KeyMapStore::KeyMapPath()));
        }
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QStringLiteral("Keyboard Shortcuts"));
        // The message has to name the culprit: the set when its name is refused, the file when the
        // path is.
        QVERIFY2(boxes.boxes[0].text.contains(blockPath ? QStringLiteral("KeyMap.cfg") : name),
                 qPrintable(boxes.boxes[0].text));
        QVERIFY(dialog.isVisible());
        QCOMPARE(TestFiles::Read(KeyMapStore::KeyMapPath()), old);
        QCOMPARE(Settings()->ShortcutSetName(), QStringLiteral("Old"));
    }
}

// The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestGuiSettingsDialog)
#include "tst_GuiSettingsDialog.moc"
