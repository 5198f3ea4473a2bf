#pragma once

#include <QDialog>
#include <QString>

class CfgDB;
namespace Ui {
class NewProjectDialog;
}

// Asks for the kind, name and folder of a new project, checks the folder and an existing file of
// that name, and prepares the project model. It writes no file: the caller saves the model under
// ProjectFile after a successful exec.
class NewProjectDialog : public QDialog
{
    Q_OBJECT

public:
    NewProjectDialog(CfgDB *project, QWidget *parent = nullptr);
    ~NewProjectDialog() override;

    // 0 once a project was prepared, 1 otherwise.
    int exec() override;
    // "<folder>/<name>", without extension; an empty folder field is the current folder.
    QString ProjectFile() const;

public slots:
    void on_projectType_comboBox_currentIndexChanged(int index);
    void on_browse_pushButton_clicked();
    void on_cancel_pushButton_clicked();
    void on_create_pushButton_clicked();
    void SetHint(int index);

private:
    QString Folder() const;

    Ui::NewProjectDialog *ui;
    CfgDB *m_project;
    int m_result = 1;
};
