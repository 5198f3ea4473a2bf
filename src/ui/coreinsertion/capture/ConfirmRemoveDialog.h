#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class ConfirmRemoveDialog;
}

// Asks "Confirm removing " followed by what is removed, with Yes and No and a "Don't ask again"
// box. exec answers 0 for Yes and 1 for No (also when the dialog is closed otherwise).
class ConfirmRemoveDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ConfirmRemoveDialog(QWidget *parent = nullptr);
    ~ConfirmRemoveDialog() override;

    void SetText(const QString &text);
    QString Text() const;
    bool DontAskAgain() const;

public slots:
    int exec() override;
    void on_yes_pushButton_clicked();
    void on_no_pushButton_clicked();

private:
    Ui::ConfirmRemoveDialog *ui;
    qint32 m_answer = 1;
};
