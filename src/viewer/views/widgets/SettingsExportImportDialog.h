/*
 * Serves one modal run: the caller sets mode, availability and note, calls exec, then asks
 * ActionAccepted and ResetRequested what was clicked.
 */
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class SettingsExportImportDialog;
}

// Chooses which settings sections a settings export writes or an import reads, with a note.
class SettingsExportImportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SettingsExportImportDialog(QWidget *parent = nullptr);
    ~SettingsExportImportDialog() override;

    void SetExportMode(bool exportMode);
    void SetGlobalAvailable(bool available) { m_globalAvailable = available; }
    void SetWaveCfgAvailable(bool available) { m_waveCfgAvailable = available; }
    void SetShortcutsAvailable(bool available) { m_shortcutsAvailable = available; }
    void DisableAll();
    QString NoteText() const;
    void SetNoteText(const QString &text);
    bool ActionAccepted() const { return m_actionClicked; }
    bool ResetRequested() const { return m_resetClicked; }

public slots:
    int exec() override;
    // setupUi connects these slots by their names, so renaming a slot or its form object breaks
    // the connection.
    void on_globalSetting_checkBox_clicked(bool checked);
    void on_wavesConfiguration_checkBox_clicked(bool checked);
    void on_shortcuts_checkBox_clicked(bool checked);
    void on_resetSettings_pushButton_clicked();
    void on_action_pushButton_clicked();
    void on_close_pushButton_clicked();

private:
    std::unique_ptr<Ui::SettingsExportImportDialog> m_ui;
    // The default alone does not set the title or button text; SetExportMode does.
    bool m_exportMode = true;
    bool m_globalAvailable = false;
    bool m_waveCfgAvailable = false;
    // Available from the start, unlike the other two sections.
    bool m_shortcutsAvailable = true;
    // exec clears neither this flag nor the next, so both last as long as the dialog object.
    bool m_actionClicked = false;
    bool m_resetClicked = false;
};
