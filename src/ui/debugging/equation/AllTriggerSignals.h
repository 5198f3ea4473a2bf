#pragma once

#include <QDialog>
#include <QList>
#include <QModelIndex>

class CfgDBCaptureUnitSignal;

namespace Ui {
class AllTriggerSignals;
}

// The dialog that offers the trigger signals of a data group that no part of an equation holds
// yet, and hands the chosen ones over with AddSignals; the receiver tells whether it took them.
class AllTriggerSignals : public QDialog
{
    Q_OBJECT

public:
    explicit AllTriggerSignals(QWidget *parent = nullptr);
    virtual ~AllTriggerSignals();

    void SetSignals(const QList<CfgDBCaptureUnitSignal *> &signalList);
    // The signals of the selected items in the order of the selection; remove deletes those items.
    QList<CfgDBCaptureUnitSignal *> SelectedSignals(bool remove);

signals:
    void AddSignals(QList<CfgDBCaptureUnitSignal *> signalList, bool &accepted);

public slots:
    void on_addSelected_pushButton_clicked();
    void on_addAll_pushButton_clicked();
    void on_done_pushButton_clicked();
    void ItemDoubleClicked(const QModelIndex &index);

private:
    Ui::AllTriggerSignals *ui = nullptr;
};
