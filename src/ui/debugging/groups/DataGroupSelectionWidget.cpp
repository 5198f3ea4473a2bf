/*
 * Keeps a combo box in step with the data groups of one capture unit and runs probe remapping on
 * the group it shows, either in the modal dialog or, for the remapping methods, through a dialog
 * object that is not shown. SetConfiguration has to come before Refresh, which compares the unit's
 * group numbers with m_shownNumbers. That list and the combo items must change together, position
 * by position. Requests from the dialog leave as this widget's own signals, and the receiver
 * answers through the result pointer they carry.
 */
#include "ui/debugging/groups/DataGroupSelectionWidget.h"
#include "ui_DataGroupSelectionWidget.h"

#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSettings.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBDesignDebugging.h"
#include "ui/coreinsertion/remap/DataProbesRemapping.h"
#include "ui/debugging/floating/TitleBarHeight.h"
#include "ui/debugging/groups/chDdDataGroupSelection.h"
#include "ui/debugging/page/NumberChanges.h"

#include <QSignalBlocker>

namespace {

// The dialog's status when there is no capture unit to work on.
constexpr int NoValidCaptureUnit = int(0x80010701);

} // namespace

DataGroupSelectionWidget::DataGroupSelectionWidget(QWidget *parent)
    : QWidget(parent), ui(new Ui::DataGroupSelectionWidget)
{
    ui->setupUi(this);
    FitTitleBarHeight(ui->title_widget);
    // The combo box and the button stand equally high.
    const int comboHeight = ui->dataGroup_comboBox->sizeHint().height();
    const int buttonHeight = ui->editProbes_pushButton->sizeHint().height();
    if (comboHeight < buttonHeight)
        ui->dataGroup_comboBox->setMinimumHeight(buttonHeight);
    else if (buttonHeight < comboHeight)
        ui->editProbes_pushButton->setMinimumHeight(comboHeight);
    m_scriptHandler = new chDdDataGroupSelection(this);
}

DataGroupSelectionWidget::~DataGroupSelectionWidget()
{
    delete m_scriptHandler;
    delete ui;
}

void DataGroupSelectionWidget::SetConfiguration(CfgDB *project, int unitIndex)
{
    m_project = project;
    m_unitIndex = unitIndex;
    // Without a project the unit is null as well, and the next Refresh then works with an empty
    // list of numbers.
    m_captureUnit = project ? project->CoreInsertion()->CaptureUnits()->CaptureUnit(unitIndex) : nullptr;
}

void DataGroupSelectionWidget::Refresh()
{
    UpdateDataGroups();
    ui->editProbes_pushButton->setVisible(m_project != nullptr && m_project->Flow() == 1);
}

void DataGroupSelectionWidget::UpdateDataGroups()
{
    // Held until the method returns, so neither the editing of items nor the final selection
    // reaches the index slot and emits DataGroupChanged.
    const QSignalBlocker blocker(ui->dataGroup_comboBox);
    QList<int> newNumbers;
    if (m_captureUnit != nullptr)
        for (int i = 0; i < m_captureUnit->NrOfDataGroups(); ++i)
            newNumbers.append(m_captureUnit->DataGroup(i)->Number());

    const NumberChanges changes(m_shownNumbers, newNumbers);
    const QList<int> toRemove = changes.ToRemove();
    for (int i = toRemove.size() - 1; i >= 0; --i) {
        // The position is looked up by number right before each removal, since earlier removals
        // shift the rest. With 1, 2, 4 shown and 2 gone from the unit, position 1 is removed from
        // both the list and the combo box.
        const int position = m_shownNumbers.indexOf(toRemove.at(i));
        m_shownNumbers.removeAt(position);
        ui->dataGroup_comboBox->removeItem(position);
    }
    // A group can be renamed while its number stays, so the items that were kept get their text
    // anew.
    for (int i = 0; i < m_shownNumbers.size(); ++i)
        if (const CfgDBDataGroup *group = m_captureUnit->DataGroupByNumber(m_shownNumbers.at(i)))
            ui->dataGroup_comboBox->setItemText(i, group->Name());
    int p = 0;
    for (int number : changes.ToAdd()) {
        p = NumberChanges::InsertPosition(m_shownNumbers, p, number);
        m_shownNumbers.insert(p, number);
        ui->dataGroup_comboBox->insertItem(p, m_captureUnit->DataGroupByNumber(number)->Name());
        // The place behind the item just inserted is handed to the next lookup.
        ++p;
    }

    if (m_project == nullptr || m_captureUnit == nullptr)
        return;
    const CfgDBCaptureUnitSettings *entry = m_project->DesignDebugging()->CaptureUnitSettings(m_unitIndex);
    // A unit without a settings entry falls back to the first item. The recorded value is used as
    // an item position, so with three items a recorded 3 is out of range and the combo box keeps
    // its current choice.
    const int recorded = entry ? entry->DataGroup() : 0;
    if (recorded >= 0 && recorded < ui->dataGroup_comboBox->count())
        ui->dataGroup_comboBox->setCurrentIndex(recorded);
}

int DataGroupSelectionWidget::SelectDataGroup(const QString &name)
{
    const int index = ui->dataGroup_comboBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return -1;
    // Signals are not blocked here: moving to another item emits DataGroupChanged, while selecting
    // the current one again emits nothing.
    ui->dataGroup_comboBox->setCurrentIndex(index);
    return 0;
}

QString DataGroupSelectionWidget::DataGroupName() const
{
    return ui->dataGroup_comboBox->currentText();
}

void DataGroupSelectionWidget::on_dataGroup_comboBox_currentIndexChanged(int index)
{
    // The combo box reports -1 when it has no current item, which is not a group index and is not
    // passed on.
    if (index >= 0)
        emit DataGroupChanged(index);
}

void DataGroupSelectionWidget::on_editProbes_pushButton_clicked()
{
    if (m_project == nullptr)
        return;
    DataProbesRemapping dialog(m_project);
    connect(&dialog, &DataProbesRemapping::BackupWavesFiles, this, &DataGroupSelectionWidget::BackupWavesFiles);
    // The signal is overloaded in both classes, so qOverload picks the matching pair. The receiver
    // has to write its result before the emit returns, which a direct connection allows and a
    // queued one would not.
    connect(&dialog, qOverload<qint32 *>(&DataProbesRemapping::DeleteWaveFilesReq), this,
            qOverload<qint32 *>(&DataGroupSelectionWidget::DeleteWaveFilesReq));
    connect(&dialog, qOverload<int, int, qint32 *>(&DataProbesRemapping::DeleteWaveFilesReq), this,
            qOverload<int, int, qint32 *>(&DataGroupSelectionWidget::DeleteWaveFilesReq));
    connect(&dialog, &DataProbesRemapping::Log, this, &DataGroupSelectionWidget::Log);
    // The unit is set before the group, because a group index has a meaning only within its unit.
    dialog.SetCurrentCaptureUnit(m_unitIndex);
    dialog.SetCurrentDataGroup(ui->dataGroup_comboBox->currentIndex());
    dialog.exec();
}

int DataGroupSelectionWidget::RunRemapping(const std::function<int(DataProbesRemapping &)> &operation)
{
    if (m_project == nullptr)
        return NoValidCaptureUnit;
    DataProbesRemapping dialog(m_project);
    // Only the current group's files are deleted on this road; nothing is backed up.
    connect(&dialog, qOverload<qint32 *>(&DataProbesRemapping::DeleteWaveFilesReq), this,
            qOverload<qint32 *>(&DataGroupSelectionWidget::DeleteWaveFilesReq));
    dialog.SetCurrentCaptureUnit(m_unitIndex);
    dialog.SetCurrentDataGroup(ui->dataGroup_comboBox->currentIndex());
    const int status = operation(dialog);
    // Any status other than 0 skips the applying step and goes back to the caller as it is.
    if (status == 0)
        dialog.ApplyRemapping();
    return status;
}

int DataGroupSelectionWidget::MakeBus(int offset, int width, const QString &name, QString &result)
{
    // Without a name the bus is named after its first bit.
    const QString *busName = name.isEmpty() ? nullptr : &name;
    // Capturing by reference is sound because RunRemapping calls the operation before it returns.
    // When there is no project the operation does not run at all, and result keeps what the caller
    // put there.
    return RunRemapping([&](DataProbesRemapping &d) { return d.MakeBus(offset, width, busName, &result); });
}

int DataGroupSelectionWidget::SplitBus(int offset, QString &result)
{
    return RunRemapping([&](DataProbesRemapping &d) { return d.SplitBus(offset, &result); });
}

int DataGroupSelectionWidget::Rename(int offset, QString &name)
{
    // The name is passed by pointer to the caller's own string, so the operation can both read the
    // wanted name and write one back.
    return RunRemapping([&](DataProbesRemapping &d) { return d.Rename(offset, &name); });
}

int DataGroupSelectionWidget::Restore(int offset, QString &result)
{
    return RunRemapping([&](DataProbesRemapping &d) { return d.Restore(offset, &result); });
}
