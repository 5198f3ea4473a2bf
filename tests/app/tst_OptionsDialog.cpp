/*
 * Exercises the options dialog from the outside: a test seeds the persistent settings and the
 * project, builds the dialog on them, presses a button found by object name, then reads back the
 * settings, the project and the emitted signals. Seeding has to come before the dialog is
 * constructed, because the tests check the widgets straight after construction. The settings store
 * and the project object are shared by all tests, so both are emptied before each one. Some
 * options live in the settings store, while the DRC check and the HDMI power live in the project.
 */
#include "app/OptionsDialog.h"
#include "foundation/app/AppPersistentSettings.h"
#include "foundation/messages/UserFeedback.h"
#include "project/CfgDB.h"
#include "project/CfgDBConnector.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRunInsertion.h"
#include "project/SaveChangesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TestOptionsDialog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // what an earlier one stored.
    void init();
    void firstOk();
    void storedTimeoutWithoutChoice();
    void storedValuesShow();
    void restoreDefaults_data();
    void restoreDefaults();
    void hdmiResultWordReported();
    void closeKeys_data();
    void closeKeys();

private:
    // The name must be that of a QPushButton inside the dialog, since the lookup result is used
    // without a null check.
    void Click(OptionsDialog &dialog, const char *button)
    {
        dialog.findChild<QPushButton *>(button)->click();
    }
    // An absent key comes back as an invalid QVariant, which lets a test tell "never stored" from
    // a stored false or 0.
    QVariant Stored(const char *key)
    {
        AppPersistentSettings settings;
        return settings.contains(key) ? settings.value(key) : QVariant();
    }
    CfgDB m_project;
};

void TestOptionsDialog::init()
{
    AppPersistentSettings settings;
    settings.clear();
    m_project.Clear();
}

void TestOptionsDialog::firstOk()
{
    OptionsDialog dialog(&m_project);
    // The dialog is not shown yet, so isVisible() would be false for any child; isVisibleTo()
    // tells whether the widget would appear along with the dialog.
    QVERIFY(!dialog.findChild<QWidget *>("vivado_widget")->isVisibleTo(&dialog));
    QCOMPARE(dialog.findChild<QComboBox *>("vivadoLinkTimeout_comboBox")->currentText(),
             QStringLiteral("15 minutes"));
    QSignalSpy timeout(&dialog, &OptionsDialog::VivadoLinkTimeoutChanged);
    QSignalSpy drc(&dialog, &OptionsDialog::AllowDrcCheck);
    QSignalSpy hdmi(&dialog, &OptionsDialog::HdmiOutputPower);
    dialog.show();
    Click(dialog, "ok_pushButton");
    QVERIFY(!dialog.isVisible());
    // With nothing stored the box offers 15 minutes, and OK stores it in milliseconds: 15 * 60 *
    // 1000 = 900000.
    QCOMPARE(Stored("VivadoInt/DefaultTimeout").toInt(), 900000);
    for (const char *key : {"CoreInsertion/CaptureUnit/ConfirmRemove",
                            "CoreInsertion/DataGroup/ConfirmRemove"})
        QCOMPARE(Stored(key), QVariant(false));
    // Closing still asks and saves: a first OK must not switch off what protects the user's edits.
    for (const char *key : {"OnClose/Confirm", "OnClose/SaveProject"})
        QCOMPARE(Stored(key), QVariant(true));
    QCOMPARE(Stored("Settings/DigitGrouping").toString(), QStringLiteral(","));
    QCOMPARE(timeout.count(), 1);
    QCOMPARE(timeout.at(0).at(0).toInt(), 900000);
    // OK announces the DRC and HDMI settings even though the user changed neither.
    QCOMPARE(drc.count(), 1);
    QCOMPARE(hdmi.count(), 1);
    // Argument 0 is the pointer through which a receiver returns its result word; argument 1 is
    // the requested power state.
    QCOMPARE(hdmi.at(0).at(1).toBool(), false);
}

void TestOptionsDialog::storedTimeoutWithoutChoice()
{
    {
        AppPersistentSettings settings;
        // Two minutes matches no entry, so the box falls back to "30 seconds", and a plain OK then
        // replaces the stored 120000 with 30000.
        settings.setValue("VivadoInt/DefaultTimeout", 120000);
    }
    OptionsDialog dialog(&m_project);
    QCOMPARE(dialog.findChild<QComboBox *>("vivadoLinkTimeout_comboBox")->currentText(),
             QStringLiteral("30 seconds"));
    QSignalSpy timeout(&dialog, &OptionsDialog::VivadoLinkTimeoutChanged);
    Click(dialog, "ok_pushButton");
    QCOMPARE(Stored("VivadoInt/DefaultTimeout").toInt(), 30000);
    QCOMPARE(timeout.at(0).at(0).toInt(), 30000);
}

void TestOptionsDialog::storedValuesShow()
{
    {
        AppPersistentSettings settings;
        settings.setValue("OnClose/Confirm", true);
        settings.setValue("CoreInsertion/DataGroup/ConfirmRemove", true);
        settings.setValue("Settings/DigitGrouping", ".");
        // A stored 0 means "No timeout", unlike an absent key, which shows 15 minutes.
        settings.setValue("VivadoInt/DefaultTimeout", 0);
    }
    m_project.CoreInsertion()->RunInsertion()->SetAllowDrcCheck(true);
    m_project.CoreInsertion()->LinkSettings()->Connector()->SetOutputPower(true);
    OptionsDialog dialog(&m_project);
    QVERIFY(dialog.findChild<QCheckBox *>("confirmClose_checkBox")->isChecked());
    QVERIFY(dialog.findChild<QCheckBox *>("confirmRemovingDataGroup_checkBox")->isChecked());
    // This key was left unset above, so the box shows its unchecked default.
    QVERIFY(!dialog.findChild<QCheckBox *>("confirmRemovingCaptureUnit_checkBox")->isChecked());
    QVERIFY(dialog.findChild<QCheckBox *>("allowDrcCheck_checkBox")->isChecked());
    QVERIFY(dialog.findChild<QCheckBox *>("hdmiPower_checkBox")->isChecked());
    QCOMPARE(dialog.findChild<QComboBox *>("digitGrouping_comboBox")->currentText(),
             QStringLiteral("."));
    QCOMPARE(dialog.findChild<QComboBox *>("vivadoLinkTimeout_comboBox")->currentText(),
             QStringLiteral("No timeout"));

    // Cancel stores nothing, changes nothing in the project and announces nothing.
    dialog.findChild<QCheckBox *>("allowDrcCheck_checkBox")->setChecked(false);
    QSignalSpy drc(&dialog, &OptionsDialog::AllowDrcCheck);
    Click(dialog, "cancel_pushButton");
    QCOMPARE(drc.count(), 0);
    // The box was unticked before Cancel, yet the project keeps true.
    QVERIFY(m_project.CoreInsertion()->RunInsertion()->AllowDrcCheck());
    // This key was never seeded, so it would exist now if Cancel had saved the options.
    QCOMPARE(Stored("OnClose/SaveProject"), QVariant());
}

void TestOptionsDialog::restoreDefaults_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("then Cancel") << false;
    QTest::newRow("then OK") << true;
}

void TestOptionsDialog::restoreDefaults()
{
    QFETCH(bool, ok);
    // Starts from the opposite of the default, so that the restored value is visible in the
    // project after OK.
    m_project.CoreInsertion()->RunInsertion()->SetAllowDrcCheck(true);
    OptionsDialog dialog(&m_project);
    QSignalSpy timeout(&dialog, &OptionsDialog::VivadoLinkTimeoutChanged);
    Click(dialog, "restoreDefaults_pushButton");
    // Restoring only refills the widgets; storing and signalling wait for OK.
    QCOMPARE(timeout.count(), 0);
    QCOMPARE(Stored("VivadoInt/DefaultTimeout"), QVariant());
    QVERIFY(dialog.findChild<QCheckBox *>("saveWaveConfigurationFiles_checkBox")->isChecked());
    Click(dialog, ok ? "ok_pushButton" : "cancel_pushButton");
    if (ok) {
        // The restored time-out is one minute, not the 15 minutes shown when no key is stored.
        QCOMPARE(Stored("VivadoInt/DefaultTimeout").toInt(), 60000);
        QCOMPARE(Stored("OnClose/Confirm"), QVariant(true));
        QVERIFY(!m_project.CoreInsertion()->RunInsertion()->AllowDrcCheck());
        QCOMPARE(timeout.count(), 1);
    } else {
        QCOMPARE(Stored("VivadoInt/DefaultTimeout"), QVariant());
        QVERIFY(m_project.CoreInsertion()->RunInsertion()->AllowDrcCheck());
        QCOMPARE(timeout.count(), 0);
    }
}

void TestOptionsDialog::hdmiResultWordReported()
{
    OptionsDialog dialog(&m_project);
    dialog.findChild<QCheckBox *>("hdmiPower_checkBox")->setChecked(true);
    // Neither 0 nor a real result, so a slot that never ran can be told from one that was handed a
    // word preset to 0.
    qint32 seenBefore = -1;
    // Sender and receiver share a thread, so the slot runs inside the emit and the dialog can read
    // the word as soon as the emit returns.
    connect(&dialog, &OptionsDialog::HdmiOutputPower, this, [&](qint32 *result, bool enable) {
        seenBefore = *result;
        QVERIFY(enable);
        *result = qint32(0x80010004);
    });
    QStringList logged;
    connect(UserFeedback::instance(), &UserFeedback::ShowLogMessage, this,
            [&](const QString &text, uint type) {
                if (type == 2)
                    logged << text;
            });
    Click(dialog, "ok_pushButton");
    QCOMPARE(seenBefore, 0);
    // The project takes the new power state even though the receiver reported a failure.
    QVERIFY(m_project.CoreInsertion()->LinkSettings()->Connector()->OutputPower());
    // The word is negative as a qint32 (-2147418108) but is reported as its unsigned hexadecimal
    // pattern, in exactly one message of type 2.
    QCOMPARE(logged, QStringList{"Failed to save project file.\nMessage id : 0x80010004"});
}

// The two close options: a key never stored shows checked, a stored one shows its value, and OK
// stores what is shown; the save-changes question then follows what was stored.
void TestOptionsDialog::closeKeys_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: absent
    QTest::addColumn<bool>("shown");
    QTest::newRow("absent") << QVariant() << true;
    QTest::newRow("stored true") << QVariant(true) << true;
    QTest::newRow("stored false") << QVariant(false) << false;
}

void TestOptionsDialog::closeKeys()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, shown);
    // For the "absent" row nothing is written, and init() has already emptied the store.
    if (stored.isValid()) {
        AppPersistentSettings settings;
        settings.setValue("OnClose/Confirm", stored);
        settings.setValue("OnClose/SaveProject", stored);
    }
    {
        OptionsDialog dialog(&m_project);
        QCOMPARE(dialog.findChild<QCheckBox *>("confirmClose_checkBox")->isChecked(), shown);
        QCOMPARE(dialog.findChild<QCheckBox *>("saveProjectFile_checkBox")->isChecked(), shown);
        Click(dialog, "ok_pushButton");
    }
    QCOMPARE(Stored("OnClose/Confirm"), QVariant(shown));
    QCOMPARE(Stored("OnClose/SaveProject"), QVariant(shown));

    // Built only after OK has stored the keys. "Don't ask again" is the inverse of
    // OnClose/Confirm: a stored false shows it ticked.
    SaveChangesDialog question(nullptr);
    QCOMPARE(question.findChild<QCheckBox *>("dontAskAgain_checkBox")->isChecked(), !shown);
    QCOMPARE(question.SaveProject(), shown);
}

QTEST_MAIN(TestOptionsDialog)
#include "tst_OptionsDialog.moc"
