/*
 * Shows capture units as top-level rows with their data groups beneath, and turns adding, renaming
 * and removing rows into changes of the configuration records. The last row on both levels is an
 * add row without a record, and the rows before it stand in record order, so positions double as
 * record indexes. SetConfiguration only stores the records; Rebuild makes the rows. Naming swaps a
 * row's widget for a line edit, with m_saved holding the old look, and runs from StartEditing to
 * LineEditingFinished or CancelEditing; the script calls that add or rename use the same path.
 * Removal announces the record first, then drops the row, then the record.
 */
#include "ui/coreinsertion/capture/IPTree.h"

#include "foundation/app/AppPersistentSettings.h"
#include "foundation/messages/VelMsgBox.h"
#include "foundation/widgets/UnscrolledWidth.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBDataGroup.h"
#include "ui/coreinsertion/capture/CaptureCfgMetaTypes.h"
#include "ui/coreinsertion/capture/ConfirmRemoveDialog.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>

// Both kinds are also shown to the user, in the hints and in default names such as "Data Group 2".
const char *const IPTree::CaptureUnitKind = "Capture Unit";
const char *const IPTree::DataGroupKind = "Data Group";
// These keys address stored settings: with a changed key, an earlier choice not to be asked is no
// longer found.
const char *const IPTree::CaptureUnitConfirmKey = "CoreInsertion/CaptureUnit/ConfirmRemove";
const char *const IPTree::DataGroupConfirmKey = "CoreInsertion/DataGroup/ConfirmRemove";

namespace {

QString AddText(const QString &kind)
{
    return QObject::tr("Double click to add %1").arg(kind);
}

} // namespace

IPTree::IPTree(QWidget *parent) : QTreeWidget(parent)
{
    header()->hide();
    setIndentation(16);
    FollowVerticalScrollBar(this, this);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &IPTree::CustomContextMenuRequested);
    m_menu = new QMenu(this);
    m_menu->addAction(tr("Delete"));
    // One connection serves the whole menu; ActionTriggered tells the actions apart by their text.
    connect(m_menu, &QMenu::triggered, this, &IPTree::ActionTriggered);

    // The unit add row stays for the life of the tree. Other methods rely on it: a top-level count
    // above 1 means that there is at least one unit row.
    auto *addRow = new QTreeWidgetItem;
    addTopLevelItem(addRow);
    setItemWidget(addRow, 0, NewRowWidget(QLatin1String(CaptureUnitKind),
                                          AddText(QLatin1String(CaptureUnitKind)), true));
}

IPTree::~IPTree()
{
    // A line edit that loses focus while the rows go would emit editingFinished into a tree being
    // destroyed.
    if (m_lineEdit)
        m_lineEdit->disconnect(this);
    // Without the blocker, selectionChanged would run as rows disappear and pick a replacement.
    const QSignalBlocker blocker(selectionModel());
    while (topLevelItemCount() > 0)
        delete takeTopLevelItem(0);
}

QSize IPTree::minimumSizeHint() const
{
    constexpr int formWidth = 250;
    constexpr int widest = 400;
    int rows = 0;
    // An explicit stack instead of recursion, with the depth beside each item because deeper rows
    // are indented further.
    QList<QPair<QTreeWidgetItem *, int>> items; // with their depth
    for (int i = 0; i < topLevelItemCount(); ++i)
        items.append({topLevelItem(i), 0});
    while (!items.isEmpty()) {
        const QPair<QTreeWidgetItem *, int> next = items.takeLast();
        for (int i = 0; i < next.first->childCount(); ++i)
            items.append({next.first->child(i), next.second + 1});
        if (const QWidget *row = itemWidget(next.first, 0)) {
            // A decorated root adds one level of indentation. A group row then stands at depth 2:
            // 2 * 16 + 300 for its widget is 332, and with a frame of 1 on both sides and a scroll
            // bar of 15 the width is 349, within the bounds of 250 and 400.
            const int depth = next.second + (rootIsDecorated() ? 1 : 0);
            rows = qMax(rows, depth * indentation() + row->sizeHint().width());
        }
    }
    const int width = rows + 2 * frameWidth() + VerticalScrollBarWidth(this);
    return QSize(qBound(formWidth, width, widest), QTreeWidget::minimumSizeHint().height());
}

IPTreeItem *IPTree::NewRowWidget(const QString &kind, const QString &text, bool hint)
{
    auto *row = new IPTreeItem(this);
    row->SetKind(kind);
    row->SetText(text);
    if (hint)
        row->SetHint(true);
    // The connections are direct because IsSelected and CanRemove return their answer through a
    // bool reference, which must be filled before the emit returns.
    connect(row, &IPTreeItem::Remove, this, &IPTree::RemoveItem, Qt::DirectConnection);
    connect(row, &IPTreeItem::IsSelected, this, &IPTree::IsItemSelected, Qt::DirectConnection);
    connect(row, &IPTreeItem::CanRemove, this, &IPTree::CanRemove, Qt::DirectConnection);
    // A new widget can change minimumSizeHint, so the surrounding layout is told to ask again.
    updateGeometry();
    return row;
}

void IPTree::SetConfiguration(CfgDBCaptureUnits *units, int flow)
{
    // The rows are left as they are; until Rebuild runs they still carry pointers to the earlier
    // records.
    m_units = units;
    m_flow = flow;
}

int IPTree::NrOfUnitsInRecords() const
{
    return m_units ? m_units->NrOfCaptureUnits() : 0;
}

IPTreeItem *IPTree::RowWidget(QTreeWidgetItem *item) const
{
    // Null also while the row is being named, since a line edit then sits in its place.
    return item ? qobject_cast<IPTreeItem *>(itemWidget(item, 0)) : nullptr;
}

CfgDBCaptureUnit *IPTree::UnitOf(const QTreeWidgetItem *item) const
{
    // Units and groups share one data role and the stored type tells them apart: a group row or an
    // add row gives null here, as a unit row does in GroupOf.
    return item ? item->data(0, Qt::UserRole).value<CfgDBCaptureUnit *>() : nullptr;
}

CfgDBDataGroup *IPTree::GroupOf(const QTreeWidgetItem *item) const
{
    return item ? item->data(0, Qt::UserRole).value<CfgDBDataGroup *>() : nullptr;
}

bool IPTree::IsAddRow(const QTreeWidgetItem *item) const
{
    if (!item)
        return false;
    // An add row is recognised only by being the last among its siblings, so new rows must be
    // inserted before it.
    const QTreeWidgetItem *parentRow = item->parent();
    const int count = parentRow ? parentRow->childCount() : topLevelItemCount();
    const int at = parentRow ? parentRow->indexOfChild(const_cast<QTreeWidgetItem *>(item))
                             : indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item));
    return at == count - 1;
}

void IPTree::SetCurrentWithoutSignals(QTreeWidgetItem *item)
{
    // With the selection model silenced, selectionChanged does not run; the caller reports the new
    // row itself.
    const QSignalBlocker blocker(selectionModel());
    setCurrentItem(item);
}

void IPTree::DeleteRow(QTreeWidgetItem *item)
{
    // Keeps selectionChanged from reporting a neighbour that Qt selects while the row is on its
    // way out.
    const QSignalBlocker blocker(selectionModel());
    // Ends an edit on this row or on one of its groups first, as m_editedItem would otherwise
    // point to a deleted item.
    if (m_editedItem && (m_editedItem == item || item->indexOfChild(m_editedItem) >= 0))
        CancelEditing();
    if (QTreeWidgetItem *parentRow = item->parent())
        parentRow->removeChild(item);
    else
        takeTopLevelItem(indexOfTopLevelItem(item));
    // The calls above only detach the item, along with its children; deleting it is left to this
    // line.
    delete item;
}

void IPTree::RemoveAllUnitRows()
{
    CancelEditing();
    while (topLevelItemCount() > 1) {
        // The item before the last is the last unit row. Only rows go here, so the number emitted
        // is the unchanged count of records.
        DeleteRow(topLevelItem(topLevelItemCount() - 2));
        emit NrOfCaptureUnitsChanged(NrOfUnitsInRecords());
    }
}

void IPTree::Rebuild()
{
    RemoveAllUnitRows();
    // AddUnitRow picks its record by the number of rows already there, so one call per record
    // yields the units in order.
    for (int u = 0; u < NrOfUnitsInRecords(); ++u)
        AddUnitRow();
    // The "+ 1" leaves out the add row, which has no record to take a name from; the group loop
    // does the same.
    for (int u = 0; u + 1 < topLevelItemCount(); ++u) {
        QTreeWidgetItem *unitRow = topLevelItem(u);
        if (IPTreeItem *w = RowWidget(unitRow))
            w->SetText(UnitOf(unitRow)->Name());
        for (int g = 0; g + 1 < unitRow->childCount(); ++g)
            if (IPTreeItem *w = RowWidget(unitRow->child(g)))
                w->SetText(GroupOf(unitRow->child(g))->Name());
    }
}

QTreeWidgetItem *IPTree::InsertGroupRow(QTreeWidgetItem *unitRow, CfgDBDataGroup *group)
{
    auto *row = new QTreeWidgetItem;
    row->setData(0, Qt::UserRole, QVariant::fromValue(group));
    // Goes in before the add row, which must therefore exist already. The insertion also has to
    // precede setItemWidget, which needs an item that is in the tree.
    unitRow->insertChild(unitRow->childCount() - 1, row);
    setItemWidget(row, 0, NewRowWidget(QLatin1String(DataGroupKind), group->Name(), false));
    return row;
}

void IPTree::AddUnitRow()
{
    const int n = topLevelItemCount();
    // The record must have been added before this call. With two unit rows and the add row n is 3,
    // so record 2, the third, is read and its row goes in at position 2.
    CfgDBCaptureUnit *unit = m_units->CaptureUnit(n - 1);
    if (!unit)
        return;
    auto *row = new QTreeWidgetItem;
    row->setData(0, Qt::UserRole, QVariant::fromValue(unit));
    insertTopLevelItem(n - 1, row);
    row->setExpanded(true);
    setItemWidget(row, 0, NewRowWidget(QLatin1String(CaptureUnitKind), unit->Name(), false));
    // The group add row comes first because InsertGroupRow places groups ahead of the last child.
    auto *groupAdd = new QTreeWidgetItem;
    row->addChild(groupAdd);
    setItemWidget(groupAdd, 0,
                  NewRowWidget(QLatin1String(DataGroupKind), AddText(QLatin1String(DataGroupKind)), true));
    // The child count grows with each insertion, so its value less one runs 0, 1, 2 along with k.
    for (int k = 0; k < unit->NrOfDataGroups(); ++k)
        InsertGroupRow(row, unit->DataGroup(row->childCount() - 1));
    emit NrOfCaptureUnitsChanged(NrOfUnitsInRecords());
}

QTreeWidgetItem *IPTree::ItemOfWidget(const QWidget *widget) const
{
    // Rows without a widget report null, so a null argument could match one of them.
    if (!widget)
        return nullptr;
    for (int u = 0; u < topLevelItemCount(); ++u) {
        QTreeWidgetItem *unitRow = topLevelItem(u);
        if (itemWidget(unitRow, 0) == widget)
            return unitRow;
        for (int g = 0; g < unitRow->childCount(); ++g)
            if (itemWidget(unitRow->child(g), 0) == widget)
                return unitRow->child(g);
    }
    return nullptr;
}

void IPTree::ItemIndex(const QWidget *widget, int &unit, int &group, bool skipAddRows) const
{
    // Indexes count from 0. A unit row leaves group at -1, the second group of the first unit
    // gives 0 and 1, and an unknown widget leaves both at -1.
    unit = -1;
    group = -1;
    const int units = topLevelItemCount() - (skipAddRows ? 1 : 0);
    for (int u = 0; u < units; ++u) {
        QTreeWidgetItem *unitRow = topLevelItem(u);
        if (itemWidget(unitRow, 0) == widget) {
            unit = u;
            return;
        }
        const int groups = unitRow->childCount() - (skipAddRows ? 1 : 0);
        for (int g = 0; g < groups; ++g) {
            if (itemWidget(unitRow->child(g), 0) == widget) {
                unit = u;
                group = g;
                return;
            }
        }
    }
}

QTreeWidgetItem *IPTree::SelectedUnitRowConst() const
{
    const QList<QTreeWidgetItem *> selected = selectedItems();
    if (selected.isEmpty())
        return nullptr;
    QTreeWidgetItem *row = selected.first();
    // A group row stands for its unit, and so does the group add row. The unit add row has no
    // record and gives null.
    QTreeWidgetItem *unitRow = row->parent() ? row->parent() : row;
    return UnitOf(unitRow) ? unitRow : nullptr;
}

QTreeWidgetItem *IPTree::SelectedUnitRow()
{
    // Unlike the const variant this may change the selection: with nothing selected, the first
    // unit is taken, provided there is one.
    if (selectedItems().isEmpty() && topLevelItemCount() > 1)
        setCurrentItem(topLevelItem(0));
    return SelectedUnitRowConst();
}

bool IPTree::IsCaptureUnitSelected(bool addRowsCount) const
{
    QTreeWidgetItem *row = currentItem();
    if (!row || row->parent())
        return false;
    // Without addRowsCount, the add row fails this test because it carries no record.
    return addRowsCount || UnitOf(row);
}

bool IPTree::IsDataGroupSelected(bool addRowsCount) const
{
    QTreeWidgetItem *row = currentItem();
    if (!row || !row->parent())
        return false;
    return addRowsCount || GroupOf(row);
}

void IPTree::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTreeWidget::selectionChanged(selected, deselected);
    QList<QTreeWidgetItem *> rows = selectedItems();
    QTreeWidgetItem *row = nullptr;
    if (!rows.isEmpty()) {
        row = rows.first();
    } else if (topLevelItemCount() > 1) {
        // A cleared selection falls back to the first unit. Its change of current row is made
        // silently, and the code below reports it.
        row = topLevelItem(0);
        SetCurrentWithoutSignals(row);
        row->setSelected(true);
    }
    if (!row)
        return;
    if (!row->parent()) {
        // Emitted numbers count from 1. With two units the add row gets 3, which exceeds the
        // number of records, so nothing is reported for it.
        const int unit = indexOfTopLevelItem(row) + 1;
        if (unit <= NrOfUnitsInRecords())
            emit CaptureUnitSelected(unit);
        return;
    }
    QTreeWidgetItem *unitRow = row->parent();
    const int unit = indexOfTopLevelItem(unitRow) + 1;
    // The unit is reported before the group. For the group add row it is the only report, since
    // its number lies beyond the unit's groups.
    emit CaptureUnitSelected(unit);
    const int group = unitRow->indexOfChild(row) + 1;
    CfgDBCaptureUnit *record = UnitOf(unitRow);
    if (record && group <= record->NrOfDataGroups())
        emit DataGroupSelected(unit, group);
}

void IPTree::IsItemSelected(bool &selected)
{
    // Works only when called through a signal from a row widget; otherwise there is no sender and
    // the answer is false.
    QTreeWidgetItem *row = ItemOfWidget(qobject_cast<QWidget *>(sender()));
    selected = row && row->isSelected();
}

void IPTree::CanRemove(IPTreeItem *item, bool &canRemove)
{
    canRemove = MayRemove(ItemOfWidget(item));
}

bool IPTree::MayRemove(const QTreeWidgetItem *row) const
{
    if (!row || IsAddRow(row))
        return false;
    // The count includes the add row, so more than 2 means at least two units. The last unit, and
    // likewise the last group of a unit, cannot be removed.
    if (!row->parent())
        return topLevelItemCount() > 2;
    return row->parent()->childCount() > 2;
}

// ---------------------------------------------------------------------------------------------
// Naming rows in place.

void IPTree::StartEditing()
{
    QTreeWidgetItem *row = currentItem();
    if (!row)
        return;
    // An edit in progress is dropped, not committed. This must come before RowWidget, which finds
    // nothing while the line edit is in the row.
    if (m_lineEdit)
        CancelEditing();
    IPTreeItem *widget = RowWidget(row);
    if (!widget)
        return;
    m_editedItem = row;
    // Copied because the row widget does not survive the swap, and both cancelling and finishing
    // rebuild the row from this copy.
    m_saved.CopyFrom(widget);
    // The view deletes a replaced row widget later; it goes out of sight now.
    widget->hide();
    m_lineEdit = new QLineEdit(this);
    if (m_saved.IsHint()) {
        // An add row's position equals the number of real rows before it, so after two units the
        // suggestion is "Capture Unit 3".
        const int number = row->parent() ? row->parent()->indexOfChild(row) + 1 : indexOfTopLevelItem(row) + 1;
        m_lineEdit->setText(QStringLiteral("%1 %2").arg(m_saved.Kind()).arg(number));
    } else {
        m_lineEdit->setText(m_saved.Text());
    }
    setItemWidget(row, 0, m_lineEdit);
    connect(m_lineEdit, &QLineEdit::editingFinished, this, &IPTree::LineEditingFinished);
    m_lineEdit->setFocus();
}

void IPTree::EndEditing()
{
    if (m_lineEdit) {
        // Disconnected before hiding, since hiding takes the focus away and the resulting
        // editingFinished would start the commit again. Deletion is deferred because this can run
        // inside a signal of the line edit itself.
        m_lineEdit->disconnect(this);
        m_lineEdit->hide();
        m_lineEdit->deleteLater();
    }
    m_lineEdit = nullptr;
    m_editedItem = nullptr;
}

void IPTree::LineEditingFinished()
{
    // Ignores a call that arrives after the edit has ended.
    if (!m_lineEdit || !m_editedItem)
        return;
    QString text = m_lineEdit->text();
    QTreeWidgetItem *row = m_editedItem;
    if (m_saved.IsHint()) {
        // AddItem finds the row through m_editedItem, so the edit must still be open here.
        AddItem(text);
    } else {
        if (CfgDBCaptureUnit *unit = UnitOf(row)) {
            unit->SetName(text);
            // Read back so that the row shows the name as the record holds it.
            text = unit->Name();
        } else if (CfgDBDataGroup *group = GroupOf(row)) {
            group->SetName(text);
            text = group->Name();
        }
        QLineEdit *line = m_lineEdit;
        line->disconnect(this);
        line->hide();
        IPTreeItem *widget = NewRowWidget(m_saved.Kind(), text, false);
        widget->CopyFrom(&m_saved);
        // Set after CopyFrom, which brings back the text from before the edit.
        widget->SetText(text);
        setItemWidget(row, 0, widget);
    }
    doItemsLayout();
    EndEditing();
    // An added item has been announced by AddItem through CfgUpdated; only a rename is reported
    // here.
    if (!m_saved.IsHint())
        emit RowRenamed();
}

void IPTree::CancelEditing()
{
    if (!m_lineEdit || !m_editedItem)
        return;
    QLineEdit *line = m_lineEdit;
    QTreeWidgetItem *row = m_editedItem;
    line->disconnect(this);
    line->hide();
    // Cleared before the widgets are swapped, so that code triggered by the swap finds no edit
    // open.
    m_lineEdit = nullptr;
    m_editedItem = nullptr;
    IPTreeItem *widget = NewRowWidget(m_saved.Kind(), m_saved.Text(), m_saved.IsHint());
    widget->CopyFrom(&m_saved);
    // The row widget replaces the line edit, which the view deletes (later: the line edit may be
    // the receiver of the key that cancels).
    setItemWidget(row, 0, widget);
}

// ---------------------------------------------------------------------------------------------
// Adding and removing.

void IPTree::AddItem(const QString &name)
{
    // There are two ways in: from a finished edit the row is m_editedItem, and from a row widget's
    // signal it is the sender's row. A row other than an add row is refused.
    QTreeWidgetItem *row = m_editedItem ? m_editedItem : ItemOfWidget(qobject_cast<QWidget *>(sender()));
    if (!row || !m_units || !IsAddRow(row))
        return;
    const QString kind = row->parent() ? QLatin1String(DataGroupKind) : QLatin1String(CaptureUnitKind);
    if (!row->parent()) {
        // At the limit only the message appears; the code after the branches still restores the
        // add row.
        if (m_units->NrOfCaptureUnits() >= MaxCaptureUnits) {
            VelMsgBox::warning(this, tr("Maximum Number of Capture Units Reached"),
                               tr("The maximum number of capture units has been reached.\n") +
                                   tr("Consider removing one capture unit."),
                               QMessageBox::Ok);
        } else {
            m_units->AddCaptureUnit(true);
            // The new record is the last one and is named before AddUnitRow, which copies the name
            // into the row.
            m_units->CaptureUnit(m_units->NrOfCaptureUnits() - 1)->SetName(name);
            AddUnitRow();
        }
    } else {
        QTreeWidgetItem *unitRow = row->parent();
        CfgDBCaptureUnit *unit = UnitOf(unitRow);
        if (!unit)
            return;
        if (unit->NrOfDataGroups() >= MaxDataGroups) {
            VelMsgBox::warning(this, tr("Maximum Number of Data Groups Reached"),
                               tr("The maximum number of data groups has been reached.\n") +
                                   tr("Consider removing one data group."),
                               QMessageBox::Ok);
        } else {
            unit->AddDataGroup();
            CfgDBDataGroup *group = unit->DataGroup(unit->NrOfDataGroups() - 1);
            group->SetName(name);
            InsertGroupRow(unitRow, group);
            // In flow 1 the new group count is announced as well.
            if (m_flow == 1)
                emit NewNrOfDataGroups(unit->NrOfDataGroups());
        }
    }
    // The add row gets its hint widget back (its line edit, if any, goes with the replacement).
    if (m_editedItem == row && m_lineEdit) {
        m_lineEdit->disconnect(this);
        m_lineEdit->hide();
        m_lineEdit->deleteLater();
        m_lineEdit = nullptr;
        m_editedItem = nullptr;
    }
    setItemWidget(row, 0, NewRowWidget(kind, AddText(kind), true));
    // The unit just before the add row becomes current, which after a successful addition is the
    // new one.
    if (kind == QLatin1String(CaptureUnitKind) && topLevelItemCount() > 1)
        setCurrentItem(topLevelItem(topLevelItemCount() - 2));
    emit CfgUpdated();
}

bool IPTree::AskConfirmRemove(const QString &key, const QString &noun)
{
    AppPersistentSettings settings;
    // Only a stored false skips the question; a missing key or a stored true asks. This method
    // writes nothing but false.
    if (settings.contains(key) && !settings.value(key).toBool())
        return true;
    ConfirmRemoveDialog dialog;
    dialog.SetText(dialog.Text() + noun);
    const int answer = dialog.exec();
    if (dialog.DontAskAgain())
        settings.setValue(key, false);
    // A dialog result of 0 means that the removal is confirmed.
    return answer == 0;
}

void IPTree::RemoveRow(QTreeWidgetItem *row)
{
    if (!row->parent()) {
        if (AskConfirmRemove(QLatin1String(CaptureUnitConfirmKey), tr("capture unit.")))
            RemoveCaptureUnitItem(row);
    } else if (AskConfirmRemove(QLatin1String(DataGroupConfirmKey), tr("data group."))) {
        RemoveDataGroupItem(row);
    }
}

void IPTree::RemoveItem()
{
    QTreeWidgetItem *row = ItemOfWidget(qobject_cast<QWidget *>(sender()));
    if (MayRemove(row))
        RemoveRow(row);
    emit CfgUpdated();
}

void IPTree::RemoveCurrentItem()
{
    QTreeWidgetItem *row = currentItem();
    // While a row is being named it has no row widget, so the Delete key does not remove it.
    if (!row || !RowWidget(row) || !MayRemove(row))
        return;
    RemoveRow(row);
    // The design-debugging settings follow at once, as after the row's own remove button: settings
    // of a unit or group that is gone would otherwise stand for the one that takes its place.
    emit CfgUpdated();
}

void IPTree::RemoveCaptureUnitItem(QTreeWidgetItem *row)
{
    CfgDBCaptureUnit *unit = UnitOf(row);
    if (!unit || !m_units)
        return;
    // Listeners must let go of the unit now, while it still exists. The row goes next because it
    // holds a pointer to the record, and the record goes last. Keeping at least one unit is up to
    // the callers, which check it beforehand.
    emit CaptureUnitRemoving(unit);
    DeleteRow(row);
    m_units->RemoveCaptureUnit(unit);
    if (topLevelItemCount() > 1) {
        // The first unit is made current silently and then announced once by the explicit signal,
        // whichever unit was current before.
        SetCurrentWithoutSignals(topLevelItem(0));
        topLevelItem(0)->setSelected(true);
        emit CaptureUnitSelected(1);
    }
    emit NrOfCaptureUnitsChanged(NrOfUnitsInRecords());
}

void IPTree::RemoveDataGroupItem(QTreeWidgetItem *row)
{
    CfgDBDataGroup *group = GroupOf(row);
    CfgDBCaptureUnit *unit = UnitOf(row->parent());
    if (!group || !unit)
        return;
    QTreeWidgetItem *unitRow = row->parent();
    // Read before the row is deleted, because Qt then moves the current item elsewhere.
    const bool wasCurrent = currentItem() == row;
    emit DataGroupRemoving(group);
    DeleteRow(row);
    unit->RemoveDataGroup(group);
    // The removed row was the one shown: its unit takes its place.
    if (wasCurrent)
        setCurrentItem(unitRow);
}

void IPTree::SetNrOfDataGroups(int count)
{
    QTreeWidgetItem *unitRow = SelectedUnitRow();
    CfgDBCaptureUnit *unit = UnitOf(unitRow);
    if (!unit)
        return;
    const int had = unit->NrOfDataGroups();
    // From 2 groups to a count of 4 this adds "Data Group 3" and "Data Group 4".
    for (int k = had + 1; k <= count; ++k) {
        unit->AddDataGroup();
        CfgDBDataGroup *group = unit->DataGroup(unit->NrOfDataGroups() - 1);
        group->SetName(QStringLiteral("%1 %2").arg(QLatin1String(DataGroupKind)).arg(k));
        InsertGroupRow(unitRow, group);
    }
    // Removes from the end without asking, and stops at one group: from 3 groups a count of 0
    // removes two. The child before the last is the last group, as the add row follows it.
    for (int k = had; k > count && k > 1; --k)
        RemoveDataGroupItem(unitRow->child(unitRow->childCount() - 2));
    emit CfgUpdated();
}

// ---------------------------------------------------------------------------------------------
// Keys, mouse and menu.

void IPTree::keyPressEvent(QKeyEvent *event)
{
    // Keys on the numeric pad carry KeypadModifier, so its Delete key works too; other modifiers
    // are ignored. The base class is not called, so the tree's own handling, such as moving with
    // the arrow keys, does not run.
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
        return;
    switch (event->key()) {
    case Qt::Key_F2:
        StartEditing();
        break;
    case Qt::Key_Escape:
        CancelEditing();
        break;
    case Qt::Key_Delete:
        RemoveCurrentItem();
        break;
    default:
        break;
    }
}

void IPTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class is not called either, so a double click names the current row instead of
    // expanding or collapsing it.
    Q_UNUSED(event)
    StartEditing();
}

void IPTree::CustomContextMenuRequested(const QPoint &pos)
{
    // popup() returns at once and the choice arrives later in ActionTriggered. It applies to the
    // current row; the position only places the menu.
    m_menu->popup(viewport()->mapToGlobal(pos));
}

void IPTree::ActionTriggered(QAction *action)
{
    // Must be the same translated text as in the constructor, or the action is not recognised.
    if (action && action->text() == tr("Delete"))
        RemoveCurrentItem();
}

// ---------------------------------------------------------------------------------------------
// Script operations.

int IPTree::AddCaptureUnit(const QString &name)
{
    // Takes the user's path: the add row becomes current, its edit is opened, and the given name
    // replaces the suggested one before the edit is finished by a direct call.
    setCurrentItem(topLevelItem(topLevelItemCount() - 1));
    StartEditing();
    if (m_lineEdit) {
        m_lineEdit->setText(name);
        LineEditingFinished();
    }
    if (topLevelItemCount() > 1)
        setCurrentItem(topLevelItem(topLevelItemCount() - 2));
    return 0;
}

int IPTree::RemoveCaptureUnit(const QString &name)
{
    // Makes the check that MayRemove makes for the interactive path, here on the records. No
    // confirmation is asked.
    if (NrOfUnitsInRecords() < 2)
        return -1;
    for (int u = 0; u + 1 < topLevelItemCount(); ++u) {
        if (UnitOf(topLevelItem(u))->Name() == name) {
            RemoveCaptureUnitItem(topLevelItem(u));
            // RemoveCaptureUnitItem does not emit this itself, so its callers do. The return must
            // follow because the row just examined is gone.
            emit CfgUpdated();
            return 0;
        }
    }
    return -1;
}

int IPTree::SelectCaptureUnit(const QString &name)
{
    for (int u = 0; u + 1 < topLevelItemCount(); ++u) {
        if (UnitOf(topLevelItem(u))->Name() == name) {
            // Runs through selectionChanged, which tells listeners about the unit. Of several
            // units with the same name the first is taken.
            setCurrentItem(topLevelItem(u));
            return 0;
        }
    }
    return -1;
}

int IPTree::RenameCurrentItem(const QString &name)
{
    // On an add row this creates a new unit or group of that name, since finishing such an edit
    // adds an item.
    StartEditing();
    if (m_lineEdit) {
        m_lineEdit->setText(name);
        LineEditingFinished();
    }
    return 0;
}

int IPTree::CurrentItemName(QString &name) const
{
    IPTreeItem *widget = RowWidget(currentItem());
    // Empty while the row is being named; for an add row it is the hint text.
    name = widget ? widget->Text() : QString();
    return 0;
}

QString IPTree::QuotedNames(const QStringList &names)
{
    QString text;
    for (const QString &name : names)
        text += QLatin1Char('"') + name + QStringLiteral("\" ");
    // Drops the blank after the last name, so A and B 1 give "A" "B 1". An empty list stays an
    // empty string.
    text.chop(1);
    return text;
}

QString IPTree::CaptureUnitNames() const
{
    QStringList names;
    for (int u = 0; u < NrOfUnitsInRecords(); ++u)
        names << m_units->CaptureUnit(u)->Name();
    return QuotedNames(names);
}

int IPTree::AddDataGroup(const QString &name)
{
    QTreeWidgetItem *unitRow = SelectedUnitRow();
    if (!unitRow)
        return -1;
    // Fetched before the edit, when the last child is the add row. After the addition it is still
    // last, so the new group is the child before it.
    QTreeWidgetItem *addRow = unitRow->child(unitRow->childCount() - 1);
    setCurrentItem(addRow);
    StartEditing();
    if (m_lineEdit) {
        m_lineEdit->setText(name);
        LineEditingFinished();
    }
    setCurrentItem(unitRow->child(unitRow->childCount() - 2));
    return 0;
}

int IPTree::RemoveDataGroup(const QString &name)
{
    QTreeWidgetItem *unitRow = SelectedUnitRow();
    CfgDBCaptureUnit *unit = UnitOf(unitRow);
    // A unit keeps at least one group, so removing the only one is refused.
    if (!unit || unit->NrOfDataGroups() < 2)
        return -1;
    for (int g = 0; g + 1 < unitRow->childCount(); ++g) {
        if (GroupOf(unitRow->child(g))->Name() == name) {
            RemoveDataGroupItem(unitRow->child(g));
            emit CfgUpdated();
            return 0;
        }
    }
    return -1;
}

int IPTree::SelectDataGroup(const QString &name)
{
    QTreeWidgetItem *unitRow = SelectedUnitRow();
    CfgDBCaptureUnit *unit = UnitOf(unitRow);
    if (!unit || unit->NrOfDataGroups() == 0)
        return -1;
    for (int g = 0; g + 1 < unitRow->childCount(); ++g) {
        if (GroupOf(unitRow->child(g))->Name() == name) {
            // The change of current row makes selectionChanged report the unit first and then the
            // group.
            setCurrentItem(unitRow->child(g));
            return 0;
        }
    }
    return -1;
}

QString IPTree::DataGroupNames() const
{
    QTreeWidgetItem *row = currentItem();
    if (!row)
        return QString();
    // Goes by the current row and leaves the selection alone, unlike SelectedUnitRow. On the unit
    // add row there is no unit and the result is empty.
    CfgDBCaptureUnit *unit = UnitOf(row->parent() ? row->parent() : row);
    QStringList names;
    for (int g = 0; unit && g < unit->NrOfDataGroups(); ++g)
        names << unit->DataGroup(g)->Name();
    return QuotedNames(names);
}
