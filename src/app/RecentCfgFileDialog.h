#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QStringList>

namespace Ui {
class RecentCfgFileDialog;
}

// Lets the user pick one of the recently used projects.
class RecentCfgFileDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RecentCfgFileDialog(QWidget *parent = nullptr);
    ~RecentCfgFileDialog() override;

    // Appends the paths and selects the first row.
    void SetFiles(const QStringList &files);
    // The chosen path; empty until Select or a double click chose one.
    QString SelectedFile() const { return m_selected; }

public slots:
    void on_cancel_pushButton_clicked();
    void on_select_pushButton_clicked();
    void on_recentFiles_listWidget_doubleClicked(const QModelIndex &index);

private:
    void TakeSelection();

    Ui::RecentCfgFileDialog *ui;
    QString m_selected;
};
