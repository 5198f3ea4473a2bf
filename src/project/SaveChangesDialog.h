#pragma once

#include <QDialog>

namespace Ui {
class SaveChangesDialog;
}

// Asks, when a changed project is closed, whether to close (saving the project first or not) or
// to stay. The answers can be kept in the saved settings "OnClose/Confirm" and
// "OnClose/SaveProject"; while the user asked not to be asked again, or message dialogs are
// switched off, the stored answer applies without a question. "Save project file" is ticked until
// the user stores otherwise.
class SaveChangesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SaveChangesDialog(QWidget *parent = nullptr);
    ~SaveChangesDialog() override;

    // Whether "Save project file" is ticked.
    bool SaveProject() const;

public slots:
    // 0: close; 1: do not close.
    int exec() override;
    void on_ok_pushButton_clicked();
    void on_cancel_pushButton_clicked();

private:
    Ui::SaveChangesDialog *ui;
    int m_result = 1;
};
