/*
 * Runs the modal dialog once to import and once to export, driving it from inside its own event
 * loop. Each test sets the mode and sections first, then queues a zero-delay timer, because exec()
 * blocks until a button click ends it; the results are read after it returns. The export test also
 * changes the shared settings object, which a second dialog then reads.
 */
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/views/widgets/SettingsExportImportDialog.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

// The settings export/import dialog: modes, available sections, ticks stored at once, the way out.
class tst_SettingsExportImportDialog : public QObject
{
    Q_OBJECT
private slots:
    void importOffersOnlyAvailableSections();
    void exportStoresTicksAndAccepts();
};

void tst_SettingsExportImportDialog::importOffersOnlyAvailableSections()
{
    SettingsExportImportDialog dialog;
    dialog.SetExportMode(false);
    dialog.SetGlobalAvailable(true);
    dialog.SetShortcutsAvailable(false);
    dialog.SetNoteText(QStringLiteral("from the lab"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Import Settings"));
    // isHidden() reports an explicit hide; isVisible() would be false here either way, as the
    // dialog has not been shown yet.
    auto *reset = dialog.findChild<QPushButton *>(QStringLiteral("resetSettings_pushButton"));
    QVERIFY(!reset->isHidden());
    QVERIFY(dialog.findChild<QTextEdit *>(QStringLiteral("note_textEdit"))->isReadOnly());
    QTimer::singleShot(0, [&] {
        QVERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("globalSetting_checkBox"))->isEnabled());
        // SetWaveCfgAvailable() was not called, so this section must start out disabled.
        QVERIFY(!dialog.findChild<QCheckBox *>(QStringLiteral("wavesConfiguration_checkBox"))->isEnabled());
        QVERIFY(!dialog.findChild<QCheckBox *>(QStringLiteral("shortcuts_checkBox"))->isEnabled());
        reset->click();
    });
    dialog.exec();
    QVERIFY(dialog.ResetRequested());
    QVERIFY(!dialog.ActionAccepted());
    QCOMPARE(dialog.NoteText(), QStringLiteral("from the lab"));
}

void tst_SettingsExportImportDialog::exportStoresTicksAndAccepts()
{
    TolvexPersistentSettings *settings = TolvexPersistentSettings::Instance();
    // The click below toggles the tick, so it clears the setting only if it starts out true.
    QVERIFY(settings->ExportImportWaveCfg()); // default on
    SettingsExportImportDialog dialog;
    dialog.SetExportMode(true);
    dialog.SetWaveCfgAvailable(true);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Export Settings"));
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("resetSettings_pushButton"))->isHidden());
    QTimer::singleShot(0, [&] {
        dialog.findChild<QCheckBox *>(QStringLiteral("wavesConfiguration_checkBox"))->click();
        dialog.findChild<QPushButton *>(QStringLiteral("action_pushButton"))->click();
    });
    dialog.exec();
    QVERIFY(dialog.ActionAccepted());
    QVERIFY(!settings->ExportImportWaveCfg()); // stored at the click
    // Built without any setter call, so its unticked box must come from the stored setting.
    SettingsExportImportDialog again;
    QVERIFY(!again.findChild<QCheckBox *>(QStringLiteral("wavesConfiguration_checkBox"))->isChecked());
}

QTEST_MAIN(tst_SettingsExportImportDialog)
#include "tst_SettingsExportImportDialog.moc"
