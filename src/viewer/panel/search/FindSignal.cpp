/*
 * Collects a signal name and match options and turns each search into a find action for whoever
 * listens. The stored settings fill the widgets at construction. Each search, and the destructor,
 * write them back through SaveSettings, which first merges the typed text into the history. With a
 * null settings pointer, loading and saving do nothing, but searches are still sent.
 */
#include "viewer/panel/search/FindSignal.h"

#include "ui_FindSignal.h"

#include "viewer/config/document/FindSettings.h"
#include "viewer/shell/actions/UserActionFind.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"

#include <QCompleter>
#include <QTimer>

FindSignal::FindSignal(FindSettings *settings, QWidget *parent)
    : QDialog(parent), m_form(new Ui::FindSignal), m_settings(settings)
{
    m_form->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The completer works on the combo box's own model, so a history change shows up in the
    // completions without a second list.
    m_completer = new QCompleter(m_form->findValue_comboBox->model(), this);
    m_completer->setCaseSensitivity(Qt::CaseSensitive);
    m_form->findValue_comboBox->setCompleter(m_completer);
    LoadSettings();
}

FindSignal::~FindSignal()
{
    // Saving reads the widgets through m_form, so it has to come before the delete; the settings
    // object must still be alive here.
    SaveSettings();
    delete m_form;
}

void FindSignal::LoadSettings()
{
    if (m_settings == nullptr)
        return;
    const FindSignalSettings settings = m_settings->GetSignalSearch();
    m_form->findValue_comboBox->addItems(settings.names);
    m_form->matchWholeWord_checkBox->setChecked(settings.matchWholeWord);
    m_form->matchCase_checkBox->setChecked(settings.matchCase);
    m_form->wrapAround_checkBox->setChecked(settings.wrapAround);
}

// Puts the current text at the front and keeps the first of equal names: typing "clk" over the
// history "rst", "clk" gives "clk", "rst".
void FindSignal::UpdateHistory()
{
    QComboBox *combo = m_form->findValue_comboBox;
    QStringList names;
    names << combo->currentText();
    for (int i = 0; i < combo->count(); ++i)
        names << combo->itemText(i);
    names.removeDuplicates();
    combo->clear();
    combo->addItems(names);
    combo->setCurrentIndex(0);
}

void FindSignal::SaveSettings()
{
    if (m_settings == nullptr)
        return;
    UpdateHistory();
    FindSignalSettings settings;
    for (int i = 0; i < m_form->findValue_comboBox->count(); ++i)
        settings.names << m_form->findValue_comboBox->itemText(i);
    settings.matchWholeWord = m_form->matchWholeWord_checkBox->isChecked();
    settings.matchCase = m_form->matchCase_checkBox->isChecked();
    settings.wrapAround = m_form->wrapAround_checkBox->isChecked();
    m_settings->SetSignalSearch(settings);
}

void FindSignal::Find(bool forward)
{
    m_form->messasge_label->clear();
    const QString text = m_form->findValue_comboBox->currentText();
    SaveSettings();
    // The action carries only the text and the direction; the match options are already in the
    // settings when it is emitted.
    auto *action = new UserActionFind(UserActionSource::WaveArea, UserActionType::Find, 1);
    action->SetSignalNameSearch(true);
    action->SetText(text);
    action->SetForward(forward);
    emit UserActionEvent(action);
}

void FindSignal::on_findNext_pushButton_clicked()
{
    Find(true);
}

void FindSignal::on_findPrevious_pushButton_clicked()
{
    Find(false);
}

void FindSignal::on_close_pushButton_clicked()
{
    close();
}

void FindSignal::SetMessage(const QString &text, int milliseconds)
{
    m_form->messasge_label->setText(text);
    // With the dialog as context object, the timer does not fire into a deleted dialog.
    QTimer::singleShot(milliseconds, this, &FindSignal::EraseMessage);
}

void FindSignal::EraseMessage()
{
    m_form->messasge_label->clear();
}
