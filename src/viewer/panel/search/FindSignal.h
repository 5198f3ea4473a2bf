#pragma once

#include <QDialog>

class FindSettings;
class QCompleter;
class UserAction;

namespace Ui {
class FindSignal;
}

// The find-signal dialog: asks for a name (with the history of earlier ones) and the match
// options, and sends each search to the panel as a user action.
class FindSignal : public QDialog
{
    Q_OBJECT

public:
    FindSignal(FindSettings *settings, QWidget *parent = nullptr);
    ~FindSignal() override;

signals:
    void UserActionEvent(UserAction *action);

public slots:
    void on_findNext_pushButton_clicked();
    void on_findPrevious_pushButton_clicked();
    void on_close_pushButton_clicked();
    void SetMessage(const QString &text, int milliseconds);
    void EraseMessage();

private:
    void LoadSettings();
    void UpdateHistory();
    void SaveSettings();
    void Find(bool forward);

    Ui::FindSignal *m_form;
    QCompleter *m_completer;
    FindSettings *m_settings;
};
