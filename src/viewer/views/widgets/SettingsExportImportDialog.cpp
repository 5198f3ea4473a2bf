/*
 * Runs one dialog for both exporting and importing settings. The constructor loads the remembered
 * section choices, SetExportMode adapts the form, and exec applies the availability flags before
 * showing it. Clicks on the check boxes go straight to the persistent settings, while the buttons
 * record a flag and close.
 */
#include "viewer/views/widgets/SettingsExportImportDialog.h"

#include "ui_SettingsExportImportDialog.h"
#include "viewer/shell/TolvexPersistentSettings.h"

SettingsExportImportDialog::SettingsExportImportDialog(QWidget *parent)
    : QDialog(parent), m_ui(new Ui::SettingsExportImportDialog)
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    TolvexPersistentSettings *settings = TolvexPersistentSettings::Instance();
    // setChecked does not emit clicked, so loading the choices does not write them back.
    m_ui->globalSetting_checkBox->setChecked(settings->ExportImportGlobal());
    m_ui->wavesConfiguration_checkBox->setChecked(settings->ExportImportWaveCfg());
    m_ui->shortcuts_checkBox->setChecked(settings->ExportImportShortcuts());
}

SettingsExportImportDialog::~SettingsExportImportDialog() = default;

void SettingsExportImportDialog::SetExportMode(bool exportMode)
{
    m_exportMode = exportMode;
    const QString verb = exportMode ? QStringLiteral("Export") : QStringLiteral("Import");
    setWindowTitle(QStringLiteral("%1 Settings").arg(verb));
    // Resetting is offered only on import, and the note can be edited only on export.
    m_ui->resetSettings_pushButton->setVisible(!exportMode);
    m_ui->action_pushButton->setText(verb);
    m_ui->note_textEdit->setReadOnly(!exportMode);
}

void SettingsExportImportDialog::DisableAll()
{
    // The flags are cleared as well, because exec sets the check boxes from them again.
    m_globalAvailable = m_waveCfgAvailable = m_shortcutsAvailable = false;
    m_ui->settings_groupBox->setEnabled(false);
    m_ui->note_groupBox->setEnabled(false);
    m_ui->action_pushButton->setEnabled(false);
}

QString SettingsExportImportDialog::NoteText() const
{
    return m_ui->note_textEdit->toPlainText();
}

void SettingsExportImportDialog::SetNoteText(const QString &text)
{
    m_ui->note_textEdit->setPlainText(text);
}

int SettingsExportImportDialog::exec()
{
    // Availability reaches the form only here, so it has to be set before this call.
    m_ui->globalSetting_checkBox->setEnabled(m_globalAvailable);
    m_ui->wavesConfiguration_checkBox->setEnabled(m_waveCfgAvailable);
    m_ui->shortcuts_checkBox->setEnabled(m_shortcutsAvailable);
    return QDialog::exec();
}

void SettingsExportImportDialog::on_globalSetting_checkBox_clicked(bool checked)
{
    // Stored at the click, so the choice is kept even if the dialog is then closed without acting.
    TolvexPersistentSettings::Instance()->SetExportImportGlobal(checked);
}

void SettingsExportImportDialog::on_wavesConfiguration_checkBox_clicked(bool checked)
{
    TolvexPersistentSettings::Instance()->SetExportImportWaveCfg(checked);
}

void SettingsExportImportDialog::on_shortcuts_checkBox_clicked(bool checked)
{
    TolvexPersistentSettings::Instance()->SetExportImportShortcuts(checked);
}

void SettingsExportImportDialog::on_resetSettings_pushButton_clicked()
{
    m_resetClicked = true;
    close();
}

void SettingsExportImportDialog::on_action_pushButton_clicked()
{
    // close ends the dialog as rejected in every case, so the caller asks ActionAccepted rather
    // than the result of exec.
    m_actionClicked = true;
    close();
}

void SettingsExportImportDialog::on_close_pushButton_clicked()
{
    close();
}
