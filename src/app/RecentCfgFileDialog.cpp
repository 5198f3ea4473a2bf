/*
 * Offers a list of paths and keeps the chosen one for SelectedFile, which the caller reads after
 * the dialog has closed.
 */
#include "app/RecentCfgFileDialog.h"

#include "ui_RecentCfgFileDialog.h"

RecentCfgFileDialog::RecentCfgFileDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::RecentCfgFileDialog)
{
    // Also connects the on_<widget>_<signal> slots by name, so widgets and slots must be renamed
    // together.
    ui->setupUi(this);
}

RecentCfgFileDialog::~RecentCfgFileDialog()
{
    delete ui;
}

void RecentCfgFileDialog::SetFiles(const QStringList &files)
{
    ui->recentFiles_listWidget->addItems(files);
    if (ui->recentFiles_listWidget->count() > 0)
        ui->recentFiles_listWidget->setCurrentRow(0);
}

void RecentCfgFileDialog::TakeSelection()
{
    const QList<QListWidgetItem *> selected = ui->recentFiles_listWidget->selectedItems();
    if (!selected.isEmpty())
        m_selected = selected.first()->text();
    // Closing this way rejects the dialog just as Cancel does, so only SelectedFile tells a
    // choice.
    close();
}

void RecentCfgFileDialog::on_cancel_pushButton_clicked()
{
    close();
}

void RecentCfgFileDialog::on_select_pushButton_clicked()
{
    TakeSelection();
}

void RecentCfgFileDialog::on_recentFiles_listWidget_doubleClicked(const QModelIndex &)
{
    TakeSelection();
}
