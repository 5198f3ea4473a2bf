/*
 * Shows the program's options and writes them back when the user accepts. The values live in two
 * places: some under keys in the persistent settings, while the DRC permission and the HDMI output
 * power sit in the project model. Load copies both into the widgets while the dialog is being
 * built, and Store copies the widgets back and emits signals, so that listeners learn the new
 * values. Between the two, the widgets hold the only copy of the user's edits, which is why Cancel
 * has nothing to undo.
 */
#include "app/OptionsDialog.h"

#include "ui_OptionsDialog.h"

#include "foundation/app/AppPersistentSettings.h"
#include "foundation/messages/ReturnMessages.h"
#include "foundation/messages/UserFeedback.h"
#include "project/CfgDB.h"
#include "project/CfgDBConnector.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRunInsertion.h"
#include "vendortool/dialogs/VivadoTimeoutDialog.h"

#include <QSignalBlocker>

namespace {

// These strings are the stored format: a renamed key reads as never stored, and the user's choice
// falls back to the default.
const char *const kTimeoutKey = "VivadoInt/DefaultTimeout";
const char *const kConfirmCaptureUnitKey = "CoreInsertion/CaptureUnit/ConfirmRemove";
const char *const kConfirmDataGroupKey = "CoreInsertion/DataGroup/ConfirmRemove";
const char *const kConfirmCloseKey = "OnClose/Confirm";
const char *const kSaveProjectKey = "OnClose/SaveProject";
const char *const kDigitGroupingKey = "Settings/DigitGrouping";

// The stored value of a check box's key, or its default when the key was never stored.
bool StoredCheck(QSettings &settings, const char *key, bool byDefault)
{
    // Asking contains first keeps a stored false apart from a missing key: with byDefault true, a
    // stored false gives false and a missing key gives true.
    return settings.contains(QLatin1String(key)) ? settings.value(QLatin1String(key)).toBool() : byDefault;
}

void LoadCheck(QSettings &settings, const char *key, QCheckBox *box, bool byDefault = false)
{
    box->setChecked(StoredCheck(settings, key, byDefault));
}

// Never stored means never chosen: a close still asks and saves, so that a first OK in the dialog
// does not switch both off and lose the next unsaved edits.
constexpr bool kConfirmCloseDefault = true;
constexpr bool kSaveProjectDefault = true;

} // namespace

// The project must not be null, since Load already reads it here; the dialog keeps the pointer and
// does not delete it.
OptionsDialog::OptionsDialog(CfgDB *project, QWidget *parent)
    : QDialog(parent), ui(new Ui::OptionsDialog), m_project(project)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->ok_pushButton->setFocus();
    // The time-out is kept and stored, but not offered here.
    ui->vivado_widget->hide();
    const VivadoTimeoutDialog choices;
    // The entries have to be there before Load runs, because it selects the time-out by its text.
    ui->vivadoLinkTimeout_comboBox->addItems(choices.TimeoutTexts());
    Load();
}

OptionsDialog::~OptionsDialog()
{
    delete ui;
}

// Uses the same key and default as Load, so the answer agrees with what the check box would show.
bool OptionsDialog::ConfirmCloseSetting()
{
    AppPersistentSettings settings;
    return StoredCheck(settings, kConfirmCloseKey, kConfirmCloseDefault);
}

void OptionsDialog::Load()
{
    AppPersistentSettings settings;
    const int timeout = settings.contains(QLatin1String(kTimeoutKey))
                            ? settings.value(QLatin1String(kTimeoutKey)).toInt()
                            : DefaultVivadoTimeoutMs;
    // This dialog is never shown; it only turns the stored number into the matching entry's text,
    // and Store uses another one for the way back.
    VivadoTimeoutDialog timeoutChoice;
    timeoutChoice.SetTimeout(timeout);
    ui->vivadoLinkTimeout_comboBox->setCurrentText(timeoutChoice.SelectedTimeoutText());

    LoadCheck(settings, kConfirmCaptureUnitKey, ui->confirmRemovingCaptureUnit_checkBox);
    LoadCheck(settings, kConfirmDataGroupKey, ui->confirmRemovingDataGroup_checkBox);
    ui->allowDrcCheck_checkBox->setChecked(
        m_project->CoreInsertion()->RunInsertion()->AllowDrcCheck());
    LoadCheck(settings, kConfirmCloseKey, ui->confirmClose_checkBox, kConfirmCloseDefault);
    LoadCheck(settings, kSaveProjectKey, ui->saveProjectFile_checkBox, kSaveProjectDefault);
    {
        // Showing the stored state is no user action, so the check box must not signal a toggle
        // here.
        const QSignalBlocker block(ui->hdmiPower_checkBox);
        ui->hdmiPower_checkBox->setChecked(
            m_project->CoreInsertion()->LinkSettings()->Connector()->OutputPower());
    }
    if (settings.contains(QLatin1String(kDigitGroupingKey))) {
        const int index = ui->digitGrouping_comboBox->findText(
            settings.value(QLatin1String(kDigitGroupingKey)).toString());
        // findText gives -1 for a text that is not in the list; the box then keeps its current
        // entry instead of being emptied.
        if (index >= 0)
            ui->digitGrouping_comboBox->setCurrentIndex(index);
    }
}

void OptionsDialog::Store()
{
    AppPersistentSettings settings;
    const VivadoTimeoutDialog timeoutChoice;
    // Although hidden, the combo box still carries the value Load selected, so OK writes the
    // time-out too.
    const int timeout = timeoutChoice.TimeoutFromText(ui->vivadoLinkTimeout_comboBox->currentText());
    settings.setValue(QLatin1String(kTimeoutKey), timeout);
    emit VivadoLinkTimeoutChanged(timeout);

    settings.setValue(QLatin1String(kConfirmCaptureUnitKey),
                      ui->confirmRemovingCaptureUnit_checkBox->isChecked());
    settings.setValue(QLatin1String(kConfirmDataGroupKey),
                      ui->confirmRemovingDataGroup_checkBox->isChecked());

    const bool drc = ui->allowDrcCheck_checkBox->isChecked();
    m_project->CoreInsertion()->RunInsertion()->SetAllowDrcCheck(drc);
    emit AllowDrcCheck(drc);

    settings.setValue(QLatin1String(kConfirmCloseKey), ui->confirmClose_checkBox->isChecked());
    settings.setValue(QLatin1String(kSaveProjectKey), ui->saveProjectFile_checkBox->isChecked());

    const bool hdmi = ui->hdmiPower_checkBox->isChecked();
    m_project->CoreInsertion()->LinkSettings()->Connector()->SetOutputPower(hdmi);
    // The slot reports its status through this pointer to a local, so it has to run before emit
    // returns, which a queued connection would not do. With no slot connected, the result stays 0
    // and counts as success.
    qint32 result = 0;
    emit HdmiOutputPower(&result, hdmi);
    if (result != 0)
        emit UserFeedback::instance()->ShowLogMessage(
            ReturnMessages::instance()->GetMessageWithId(quint32(result)), 2);

    settings.setValue(QLatin1String(kDigitGroupingKey), ui->digitGrouping_comboBox->currentText());
}

void OptionsDialog::on_ok_pushButton_clicked()
{
    Store();
    close();
}

void OptionsDialog::on_cancel_pushButton_clicked()
{
    close();
}

// Changes the widgets only: OK must follow to store the values, and Cancel drops them. The digit
// grouping keeps its current choice.
void OptionsDialog::on_restoreDefaults_pushButton_clicked()
{
    ui->vivadoLinkTimeout_comboBox->setCurrentIndex(1);
    for (QCheckBox *box : {ui->confirmRemovingCaptureUnit_checkBox,
                           ui->confirmRemovingDataGroup_checkBox, ui->confirmClose_checkBox,
                           ui->saveProjectFile_checkBox, ui->saveWaveConfigurationFiles_checkBox})
        box->setChecked(true);
    ui->allowDrcCheck_checkBox->setChecked(false);
    ui->hdmiPower_checkBox->setChecked(false);
}
