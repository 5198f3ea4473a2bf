/*
 * Lists signals by probe name and offers the selected ones to whoever is connected to AddSignals.
 * The buttons and a double click share one path: collect the selection, emit it, and delete the
 * list items once the receiver has accepted. Each item carries its signal's pointer, which the
 * dialog hands on without owning it.
 */
#include "ui/debugging/equation/AllTriggerSignals.h"

#include "ui_AllTriggerSignals.h"

#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBProbe.h"

#include <QListWidgetItem>

AllTriggerSignals::AllTriggerSignals(QWidget *parent) : QDialog(parent)
{
    ui = new Ui::AllTriggerSignals;
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(ui->allTriggers_listWidget, &QAbstractItemView::doubleClicked, this,
            &AllTriggerSignals::ItemDoubleClicked);
}

AllTriggerSignals::~AllTriggerSignals()
{
    delete ui;
}

void AllTriggerSignals::SetSignals(const QList<CfgDBCaptureUnitSignal *> &signalList)
{
    ui->allTriggers_listWidget->clear();
    for (CfgDBCaptureUnitSignal *signal : signalList) {
        // A signal without a probe is still listed, with an empty name.
        const CfgDBProbe *probe = signal->Probe();
        auto *item = new QListWidgetItem(probe ? probe->Name() : QString(), ui->allTriggers_listWidget);
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(signal)));
    }
}

QList<CfgDBCaptureUnitSignal *> AllTriggerSignals::SelectedSignals(bool remove)
{
    QList<CfgDBCaptureUnitSignal *> result;
    const QList<QListWidgetItem *> items = ui->allTriggers_listWidget->selectedItems();
    for (QListWidgetItem *item : items)
        result.append(static_cast<CfgDBCaptureUnitSignal *>(item->data(Qt::UserRole).value<void *>()));
    // Deleting an item also takes it out of the list widget; the signal it points to is untouched.
    if (remove)
        qDeleteAll(items);
    return result;
}

void AllTriggerSignals::on_addSelected_pushButton_clicked()
{
    const QList<CfgDBCaptureUnitSignal *> chosen = SelectedSignals(false);
    bool accepted = false;
    // The answer comes back through the reference during the emit, so the receiver must be
    // connected directly. If it refuses, or none is connected, the items stay listed.
    emit AddSignals(chosen, accepted);
    if (accepted)
        SelectedSignals(true);
}

void AllTriggerSignals::on_addAll_pushButton_clicked()
{
    ui->allTriggers_listWidget->selectAll();
    on_addSelected_pushButton_clicked();
    close();
}

void AllTriggerSignals::on_done_pushButton_clicked()
{
    close();
}

void AllTriggerSignals::ItemDoubleClicked(const QModelIndex &)
{
    on_addSelected_pushButton_clicked();
}
