/*
 * Shows signal records as rows and writes flag edits straight into them. Column 0 of a row stores
 * a pointer to its record; deleting a row leaves the record alone. A click on a box runs through
 * BoxChanged to ItemClicked and, for Trigger, ends in a new data-only width being emitted, whereas
 * the menu and the trigger accessor go through Enable and end in FlagsChanged. Qt reports box
 * changes made by code and by the user alike, so m_settingBoxes has to be set around the list's
 * own changes.
 */
#include "ui/coreinsertion/capture/DataGroupSignalList.h"

#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBDataGroup.h"
#include "ui/coreinsertion/capture/CaptureCfgMetaTypes.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSet>

DataGroupSignalList::DataGroupSignalList(QWidget *parent) : QTreeWidget(parent)
{
    m_menu = new QMenu(this);
    connect(m_menu->addAction(tr("Data")), &QAction::triggered, this, &DataGroupSignalList::EnableData);
    // The doubled ampersand shows as a single one; a lone one would mark a shortcut key.
    connect(m_menu->addAction(tr("Data && Trigger")), &QAction::triggered, this,
            &DataGroupSignalList::EnableDataAndTrigger);
    m_menu->addSeparator();
    connect(m_menu->addAction(tr("Delete")), &QAction::triggered, this, &DataGroupSignalList::DeleteSignals);
    connect(header(), &QHeaderView::sectionResized, this, &DataGroupSignalList::SectionResized);
    connect(this, &QTreeWidget::itemChanged, this, &DataGroupSignalList::BoxChanged);
}

DataGroupSignalList::~DataGroupSignalList()
{
    Clear();
}

CfgDBCaptureUnitSignal *DataGroupSignalList::SignalOf(const QTreeWidgetItem *item)
{
    // Null for a null item and for a row without a stored record, so callers test the result.
    return item ? item->data(0, Qt::UserRole).value<CfgDBCaptureUnitSignal *>() : nullptr;
}

void DataGroupSignalList::Clear()
{
    while (topLevelItemCount() > 0)
        delete takeTopLevelItem(0);
}

QTreeWidgetItem *DataGroupSignalList::NewRow(CfgDBCaptureUnitSignal *signal) const
{
    // The row belongs to no tree while it is filled, so these settings raise no itemChanged.
    // Setting a check state is also what makes a box appear in a column.
    auto *row = new QTreeWidgetItem;
    row->setText(0, signal->ProbeName());
    row->setToolTip(0, signal->ProbeName());
    row->setData(0, Qt::UserRole, QVariant::fromValue(signal));
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(1, signal->Data() ? Qt::Checked : Qt::Unchecked);
    row->setCheckState(2, signal->Trigger() ? Qt::Checked : Qt::Unchecked);
    return row;
}

void DataGroupSignalList::AddSignalItem(CfgDBCaptureUnitSignal *signal)
{
    // The flag is cleared afterwards rather than restored, so such guarded stretches must not be
    // nested.
    m_settingBoxes = true;
    addTopLevelItem(NewRow(signal));
    m_settingBoxes = false;
}

void DataGroupSignalList::SyncWithDataGroup(CfgDBDataGroup *group)
{
    if (!group)
        return;
    // Names are gathered once into a set, and the new rows are built first and added in one call,
    // which keeps large groups quick. With rows A and B and a group of B and C, C is appended and
    // A then dropped.
    const QStringList names = Names();
    const QSet<QString> shown(names.begin(), names.end());
    QList<QTreeWidgetItem *> rows;
    for (CfgDBCaptureUnitSignal *signal : group->Signals())
        if (!shown.contains(signal->ProbeName()))
            rows << NewRow(signal);
    m_settingBoxes = true;
    addTopLevelItems(rows);
    m_settingBoxes = false;
    // The row number advances only past a kept row, because taking one out moves the next up.
    for (int row = 0; row < topLevelItemCount();) {
        if (group->IndexOfSignalName(topLevelItem(row)->text(0)) == -1)
            delete takeTopLevelItem(row);
        else
            ++row;
    }
}

QStringList DataGroupSignalList::Names() const
{
    QStringList names;
    names.reserve(topLevelItemCount());
    for (int row = 0; row < topLevelItemCount(); ++row)
        names << topLevelItem(row)->text(0);
    return names;
}

QString DataGroupSignalList::NameAt(int row) const
{
    // A row number out of range yields a null item and so an empty name.
    const QTreeWidgetItem *item = topLevelItem(row);
    return item ? item->text(0) : QString();
}

int DataGroupSignalList::SelectByName(const QString &name)
{
    for (int row = 0; row < topLevelItemCount(); ++row) {
        const CfgDBCaptureUnitSignal *signal = SignalOf(topLevelItem(row));
        // Compares the record's name, whereas RemoveItemByName goes by the row's text.
        if (signal && signal->ProbeName() == name) {
            setCurrentItem(topLevelItem(row));
            return 0;
        }
    }
    return -1;
}

void DataGroupSignalList::RemoveItemByName(const QString &name)
{
    for (int row = 0; row < topLevelItemCount(); ++row) {
        if (topLevelItem(row)->text(0) == name) {
            // Taking the item only detaches it, so it must be deleted here. Only the first match
            // goes.
            delete takeTopLevelItem(row);
            return;
        }
    }
}

QList<CfgDBCaptureUnitSignal *> DataGroupSignalList::SelectedSignals() const
{
    QList<CfgDBCaptureUnitSignal *> signalList;
    for (const QTreeWidgetItem *item : selectedItems())
        if (CfgDBCaptureUnitSignal *signal = SignalOf(item))
            signalList << signal;
    return signalList;
}

bool DataGroupSignalList::IsChecked(int row, int column) const
{
    const QTreeWidgetItem *item = topLevelItem(row);
    return item && item->checkState(column) == Qt::Checked;
}

void DataGroupSignalList::ClickBox(int row, int column)
{
    // Deliberately outside the guard: the change must reach ItemClicked as a mouse click would. A
    // click on Data therefore ends up checked again.
    if (QTreeWidgetItem *item = topLevelItem(row))
        item->setCheckState(column, item->checkState(column) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void DataGroupSignalList::SetBox(QTreeWidgetItem *item, int column, bool checked)
{
    m_settingBoxes = true;
    item->setCheckState(column, checked ? Qt::Checked : Qt::Unchecked);
    m_settingBoxes = false;
}

void DataGroupSignalList::BoxChanged(QTreeWidgetItem *item, int column)
{
    // Column 0 holds the name and the record pointer, so its changes are not flag edits.
    if (!m_settingBoxes && (column == 1 || column == 2))
        ItemClicked(item, column);
}

void DataGroupSignalList::IsEnabled(bool &data, bool &trigger, bool &isSigned, bool &swapBus)
{
    // The first selected row speaks for the whole selection. The last two outputs stay false, and
    // so do the others when nothing is selected.
    data = trigger = isSigned = swapBus = false;
    const QList<QTreeWidgetItem *> rows = selectedItems();
    if (rows.isEmpty())
        return;
    if (const CfgDBCaptureUnitSignal *signal = SignalOf(rows.first())) {
        data = signal->Data();
        trigger = signal->Trigger();
    }
}

bool DataGroupSignalList::IsSelectedTrigger()
{
    bool data, trigger, isSigned, swapBus;
    IsEnabled(data, trigger, isSigned, swapBus);
    return trigger;
}

void DataGroupSignalList::Enable(bool data, bool trigger, bool isSigned, bool swapBus)
{
    Q_UNUSED(isSigned)
    Q_UNUSED(swapBus)
    for (QTreeWidgetItem *row : selectedItems()) {
        // SetBox keeps ItemClicked out of this, so the records are written below and one
        // FlagsChanged after the loop covers the selection.
        SetBox(row, 1, data);
        SetBox(row, 2, trigger);
        if (CfgDBCaptureUnitSignal *signal = SignalOf(row)) {
            signal->SetData(data);
            signal->SetTrigger(trigger);
        }
    }
    emit FlagsChanged();
}

void DataGroupSignalList::SetSelectedTrigger(const bool &trigger)
{
    bool data, current, isSigned, swapBus;
    // Enable writes both flags, so the present Data flag is read first and passed back. It comes
    // from the first selected row and is applied to the others too.
    IsEnabled(data, current, isSigned, swapBus);
    Enable(data, trigger, isSigned, swapBus);
}

void DataGroupSignalList::EnableData()
{
    Enable(true, false, false, false);
}

void DataGroupSignalList::EnableDataAndTrigger()
{
    Enable(true, true, false, false);
}

void DataGroupSignalList::ItemClicked(QTreeWidgetItem *item, int column)
{
    CfgDBCaptureUnitSignal *signal = SignalOf(item);
    if (!signal)
        return;
    // The box has already flipped when this runs. Data is put back to checked, under the guard so
    // that the correction is not taken for another click.
    if (column == 1) {
        SetBox(item, 1, true);
        signal->SetData(true);
        emit Log(tr("Can't disable 'Data' field of a signal."), 0, false);
    } else if (column == 2) {
        signal->SetTrigger(item->checkState(2) == Qt::Checked);
        RecountDataOnlyProbes();
    }
}

void DataGroupSignalList::RecountDataOnlyProbes()
{
    qint32 count = 0;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        const CfgDBCaptureUnitSignal *signal = SignalOf(topLevelItem(row));
        // Sums widths, not signals: an 8-bit trigger signal beside data-only signals of 4 and 1
        // bits gives 5.
        if (signal && !signal->Trigger())
            count += signal->ProbeWidth();
    }
    emit UpdateNrOfDataOnlyProbes(count);
}

void DataGroupSignalList::SectionResized(int section, int oldSize, int newSize)
{
    Q_UNUSED(oldSize)
    if (section >= 0 && section < 5)
        m_widths[section] = newSize;
}

void DataGroupSignalList::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu's actions work on the selected rows, so without a selection it is not opened.
    if (selectedItems().isEmpty())
        return;
    m_menu->exec(event->globalPos());
}

void DataGroupSignalList::resizeEvent(QResizeEvent *event)
{
    if (m_firstResize) {
        header()->resizeSection(1, m_widths[1]);
        header()->resizeSection(2, m_widths[2]);
        m_firstResize = false;
    }
    // The name column takes what the two box columns leave: 400 wide with 70 and 70 gives 260, or
    // 245 beside a visible scroll bar of 15.
    int width = this->width() - m_widths[1] - m_widths[2];
    if (verticalScrollBar()->isVisible())
        width -= verticalScrollBar()->width();
    m_widths[0] = width;
    header()->resizeSection(0, width);
    QTreeWidget::resizeEvent(event);
}
