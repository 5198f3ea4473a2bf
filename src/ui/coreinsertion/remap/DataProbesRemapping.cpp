/*
 * Drives the remapping dialog around a tab widget that holds the tables and does the actual work.
 * The buttons forward action codes to it, and its signals come back to refresh the buttons, the
 * feedback text and m_remapped, the list of changed groups. Done walks that list to have wave
 * files deleted and only then applies the tables. The script operations skip the confirmation and
 * the list: they run one table operation, request a deletion and leave ApplyRemapping to the
 * caller.
 */
#include "ui/coreinsertion/remap/DataProbesRemapping.h"

#include "ui_DataProbesRemapping.h"

#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroup.h"
#include "ui/coreinsertion/remap/ConfirmProbeRemapping.h"
#include "ui/coreinsertion/remap/RemapDataGroup.h"
#include "ui/coreinsertion/remap/RemapTabWidget.h"

DataProbesRemapping::DataProbesRemapping(CfgDB *project, QWidget *parent)
    : QDialog(parent), ui(new Ui::DataProbesRemapping), m_project(project)
{
    const QString name = objectName();
    ui->setupUi(this);
    if (!name.isEmpty())
        setObjectName(name);
    ui->export_pushButton->hide();
    ui->import_pushButton->hide();
    ui->cancel_pushButton->setFocus();
    connect(ui->remapTab_widget, &QTabWidget::currentChanged, this, &DataProbesRemapping::CurrentTabChanged);
    connect(ui->remapTab_widget, &RemapTabWidget::ValidActionsChanged, this, &DataProbesRemapping::ValidActionsChanged);
    connect(ui->remapTab_widget, &RemapTabWidget::UserFeedback, this, &DataProbesRemapping::UserFeedback);
    ui->remapTab_widget->SetConfiguration(project);
    connect(ui->remapTab_widget, qOverload<int, int>(&RemapTabWidget::ProbesRemapped), this,
            &DataProbesRemapping::ProbesRemapped);
    ui->userFeedback_label->setText(tr("Select one or more probes, to make busses, split busses or rename probes."));
    // Sets the initial button state; later changes arrive through CurrentTabChanged and
    // ValidActionsChanged.
    UpdateActionButtons();
}

DataProbesRemapping::~DataProbesRemapping()
{
    delete ui;
}

RemapTabWidget *DataProbesRemapping::Tabs() const
{
    return ui->remapTab_widget;
}

void DataProbesRemapping::SetCurrentCaptureUnit(int index)
{
    ui->remapTab_widget->setCurrentIndex(index);
}

void DataProbesRemapping::SetCurrentDataGroup(int index)
{
    ui->remapTab_widget->SetCurrentDataGroup(index);
}

int DataProbesRemapping::DeleteAfter(int result)
{
    // A failed table operation keeps its own code and deletes nothing. After a successful one,
    // whatever error the receiver writes is reduced to DeletionFailed; the receiver has to write
    // it before emit returns.
    if (result != 0)
        return result;
    qint32 deleted = 0;
    emit DeleteWaveFilesReq(&deleted);
    return deleted != 0 ? DeletionFailed : 0;
}

int DataProbesRemapping::MakeBus(int offset, int width, const QString *name, QString *nameOut)
{
    // The table operation is the argument, so it runs before the deletion is requested.
    // DeletionFailed therefore means that the operation itself succeeded, and nothing here takes
    // it back. The other three script operations work the same way.
    return DeleteAfter(ui->remapTab_widget->MakeBusAt(offset, width, name, nameOut));
}

int DataProbesRemapping::SplitBus(int offset, QString *nameOut)
{
    return DeleteAfter(ui->remapTab_widget->SplitBusAt(offset, nameOut));
}

int DataProbesRemapping::Rename(int offset, const QString *newName)
{
    return DeleteAfter(ui->remapTab_widget->RenameAt(offset, newName));
}

int DataProbesRemapping::Restore(int offset, QString *nameOut)
{
    return DeleteAfter(ui->remapTab_widget->RestoreAt(offset, nameOut));
}

void DataProbesRemapping::ApplyRemapping()
{
    ui->remapTab_widget->ApplyRemapping();
}

void DataProbesRemapping::UpdateActionButtons()
{
    // The mask has one bit per action, so several buttons can be enabled at once; a mask of 0
    // disables all four.
    const int mask = ui->remapTab_widget->ValidActions();
    ui->makeBus_pushButton->setEnabled(mask & RemapDataGroup::MakeBusAction);
    ui->splitBus_pushButton->setEnabled(mask & RemapDataGroup::SplitBusAction);
    ui->rename_pushButton->setEnabled(mask & RemapDataGroup::RenameAction);
    ui->restore_pushButton->setEnabled(mask & RemapDataGroup::RestoreAction);
}

void DataProbesRemapping::on_makeBus_pushButton_clicked()
{
    ui->remapTab_widget->DoAction(RemapDataGroup::MakeBusAction);
}

void DataProbesRemapping::on_splitBus_pushButton_clicked()
{
    ui->remapTab_widget->DoAction(RemapDataGroup::SplitBusAction);
}

void DataProbesRemapping::on_rename_pushButton_clicked()
{
    ui->remapTab_widget->DoAction(RemapDataGroup::RenameAction);
}

void DataProbesRemapping::on_restore_pushButton_clicked()
{
    ui->remapTab_widget->DoAction(RemapDataGroup::RestoreAction);
}

void DataProbesRemapping::on_export_pushButton_clicked() {}

void DataProbesRemapping::on_import_pushButton_clicked() {}

void DataProbesRemapping::on_cancel_pushButton_clicked()
{
    close();
}

void DataProbesRemapping::on_done_pushButton_clicked()
{
    ConfirmProbeRemapping confirm;
    connect(&confirm, &ConfirmProbeRemapping::BackupWavesFiles, this, &DataProbesRemapping::BackupWavesFiles);
    confirm.exec();
    // Closing the confirmation by any way other than Apply returns to this dialog with the tables
    // and m_remapped as they were.
    if (!confirm.Applied())
        return;

    // The wave files of a changed group describe its old probes: when one of them could not be
    // deleted, the new mapping is not applied, so files and probes never disagree.
    for (const QPair<int, int> &pair : qAsConst(m_remapped)) {
        // Reset for each pair, so the status of one deletion cannot be taken for that of the next.
        qint32 result = 0;
        emit DeleteWaveFilesReq(pair.first, pair.second, &result);
        if (result == 0)
            continue;
        // The indexes serve as names in the message unless the project yields the real ones; unit
        // and group may each be null.
        QString unitName = QString::number(pair.first);
        QString groupName = QString::number(pair.second);
        if (m_project) {
            const CfgDBCaptureUnit *unit = m_project->CoreInsertion()->CaptureUnits()->CaptureUnit(pair.first);
            const CfgDBDataGroup *group = unit ? unit->DataGroup(pair.second) : nullptr;
            if (unit)
                unitName = unit->Name();
            if (group)
                groupName = group->Name();
        }
        emit Log(tr("Failed to delete the wave files of capture unit \"%1\", data group \"%2\".\n"
                    "The probe remapping is not applied.")
                     .arg(unitName, groupName),
                 2, true);
        // Stops at the first failure. m_remapped is kept, so another Done requests the deletion
        // for every pair again, including those already handled.
        return;
    }
    ui->remapTab_widget->ApplyRemapping();
    // Set before closing, because exec() returns this value as soon as the dialog's event loop
    // ends.
    m_result = 0;
    close();
}

void DataProbesRemapping::ProbesRemapped(int captureUnit, int dataGroup)
{
    // Each pair is kept once, so Done requests one deletion per group however often it was edited:
    // reports of (0,1), (0,2), (0,1) leave (0,1), (0,2).
    const QPair<int, int> pair(captureUnit, dataGroup);
    if (!m_remapped.contains(pair))
        m_remapped.append(pair);
}

int DataProbesRemapping::exec()
{
    // The base result is ignored: Cancel and Done both end in close(), so it could not tell them
    // apart. m_result starts at 1 and only a completed Done sets it to 0.
    QDialog::exec();
    return m_result;
}

void DataProbesRemapping::CurrentTabChanged(int)
{
    UpdateActionButtons();
}

void DataProbesRemapping::ValidActionsChanged()
{
    UpdateActionButtons();
}

void DataProbesRemapping::UserFeedback(const QString &text)
{
    ui->userFeedback_label->setText(text);
}
