/*
 * Shows the probes of one data group as table rows and lets the user, or a caller that knows only
 * bit offsets, regroup and rename them. The rows themselves hold the working state: ReadRow parses
 * the cell texts back into numbers, edits rewrite the cells, and ApplyRemapping hands the final
 * rows to a DataGroupRemapper. Menu and keyboard edits go through DoAction, while MakeBusAt,
 * SplitBusAt and RestoreAt select the rows they look up and run the same private steps.
 * SetConfiguration comes first: it places row 0, and FillRows adds the rest on first show or use.
 */
#include "ui/coreinsertion/remap/RemapDataGroup.h"

#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBDataGroup.h"
#include "ui/coreinsertion/remap/DataGroupRemapper.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>

namespace {

// SetRow lists its cell texts in this order and Populate its header labels, so a change here must
// be made in both places too.
enum Column { TypeColumn = 0, OffsetColumn = 1, NameColumn = 2, WidthColumn = 3 };

// These texts are data as well as display: ReadRow recognises a trigger row by comparing the Type
// cell with TriggerText, which is why they are not translated.
const QString TriggerText = QStringLiteral("Trigger");
const QString DataText = QStringLiteral("Data");

// The highest bit comes first: low 4 and width 4 give "7..4", while a single bit at 4 gives just
// "4". ReadRow parses this form back, so the two must change together.
QString OffsetText(qint32 low, qint32 width)
{
    return width == 1 ? QString::number(low) : QStringLiteral("%1..%2").arg(low + width - 1).arg(low);
}

} // namespace

RemapDataGroup::RemapDataGroup(QWidget *parent) : QTableWidget(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // Every row holds one line of the same font: one height, measured once, serves them all, so
    // that a table of thousands of probes lays out at once.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    BuildContextMenu();
    connect(this, &QTableWidget::itemSelectionChanged, this, &RemapDataGroup::ItemSelectionChangedSlot);
    emit Selected(this);
    UpdateValidActions();
}

void RemapDataGroup::BuildContextMenu()
{
    m_menu = new QMenu(this);
    // The code travels in the action's data to ActionTriggeredSlot and is also the key in
    // m_actions, where UpdateValidActions tests it against the mask.
    const auto add = [this](const QString &text, int code) {
        QAction *action = m_menu->addAction(text);
        action->setData(code);
        m_actions.insert(code, action);
    };
    add(tr("Make Bus"), MakeBusAction);
    add(tr("Split Bus"), SplitBusAction);
    m_menu->addSeparator();
    add(tr("Rename"), RenameAction);
    m_menu->addSeparator();
    add(tr("Restore"), RestoreAction);
    connect(m_menu, &QMenu::triggered, this, &RemapDataGroup::ActionTriggeredSlot);
}

// Both pointers are kept as they are, so the objects must stay alive until another call replaces
// them. A null data group gives an empty table.
void RemapDataGroup::SetConfiguration(CfgDBProbesDictionary *dictionary, CfgDBDataGroup *dataGroup)
{
    m_dictionary = dictionary;
    m_dataGroup = dataGroup;
    Populate();
}

void RemapDataGroup::Populate()
{
    // Keeps the clearing of old rows from reaching ItemSelectionChangedSlot, which would read a
    // half-built table.
    const QSignalBlocker blocker(this);
    clear();
    setRowCount(0);
    setColumnCount(4);
    setHorizontalHeaderLabels({tr("Type"), tr("Offset"), tr("Name"), tr("Width")});
    for (int c : {TypeColumn, OffsetColumn, WidthColumn})
        setColumnWidth(c, 100);
    horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);

    m_position = 0;
    // Reset so that the next FillRows runs again for the new data group.
    m_filled = false;
    const int rows = m_dataGroup ? int(m_dataGroup->NrOfSignals()) : 0;
    setRowCount(rows);
    if (rows > 0) {
        // Row 0 gives the height of every row; the others are filled when the table is first
        // shown or used, so that a dialog of many large groups opens at once.
        const CfgDBCaptureUnitSignal *s = m_dataGroup->Signal(0);
        SetRow(0, s->ProbeName(), s->ProbeWidth(), OffsetText(0, s->ProbeWidth()), s->Trigger());
        resizeRowToContents(0);
        verticalHeader()->setDefaultSectionSize(rowHeight(0));
    }
    // Called directly because the selection signal is blocked. The blocker is still alive here, so
    // the mask and the menu entries change but no signal leaves the table.
    UpdateValidActions();
}

// Does its work once per Populate. A row's lowest bit is the sum of the widths above it: widths 1,
// 4 and 2 give the offsets "0", "4..1" and "6..5".
void RemapDataGroup::FillRows()
{
    if (m_filled)
        return;
    // Set before any work, so a reader that asks again during the fill returns at once, and rows
    // that fail the count test below are not tested again.
    m_filled = true;
    const QList<CfgDBCaptureUnitSignal *> signalList =
        m_dataGroup ? m_dataGroup->Signals() : QList<CfgDBCaptureUnitSignal *>();
    if (signalList.size() != rowCount())
        return; // rows of an earlier fill were edited already
    // Each cell is complete before it is placed, and the model's change reports are held back:
    // the view repaints once below.
    const QSignalBlocker modelBlocker(model());
    m_position = 0;
    for (int row = 0; row < signalList.size(); ++row) {
        const CfgDBCaptureUnitSignal *s = signalList[row];
        const qint32 w = s->ProbeWidth();
        // Row 0 was placed by Populate and only adds its width to the position here.
        if (row > 0)
            SetRow(row, s->ProbeName(), w, OffsetText(m_position, w), s->Trigger());
        m_position += w;
    }
    viewport()->update();
}

void RemapDataGroup::showEvent(QShowEvent *event)
{
    FillRows();
    QTableWidget::showEvent(event);
}

// setItem takes ownership of the new cell and deletes the one it replaces, so a pointer to an
// earlier cell of this row is dead afterwards.
void RemapDataGroup::SetRow(int row, const QString &name, qint32 width, const QString &offsetText, bool trigger)
{
    // Each cell is complete before it is placed: one change report per cell.
    const QString texts[4] = {trigger ? TriggerText : DataText, offsetText, name, QString::number(width)};
    for (int c = 0; c < 4; ++c) {
        auto *cell = new QTableWidgetItem(texts[c]);
        if (c == NameColumn) {
            // Only the name can be typed over. A typed width or offset would upset the bit
            // positions that ReadRow takes from those cells.
            cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
        } else {
            cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            cell->setTextAlignment(Qt::AlignCenter);
        }
        setItem(row, c, cell);
    }
}

// The cells are the only record of an edited row, so everything comes from their text: in "7..4"
// the dots are at index 1 and the text after them gives offset 4. A missing cell reads as empty
// text, hence width 0, offset 0 and no trigger.
RemapProbeRow RemapDataGroup::ReadRow(int row) const
{
    const_cast<RemapDataGroup *>(this)->FillRows();
    RemapProbeRow r;
    const auto text = [this, row](int c) {
        const QTableWidgetItem *i = item(row, c);
        return i ? i->text() : QString();
    };
    r.name = text(NameColumn);
    r.width = text(WidthColumn).toInt();
    r.offsetText = text(OffsetColumn);
    const int dots = r.offsetText.indexOf(QLatin1String(".."));
    r.offset = dots >= 0 ? r.offsetText.mid(dots + 2).toInt() : r.offsetText.toInt();
    r.trigger = text(TypeColumn) == TriggerText;
    return r;
}

// Only rows selected in full count. The sort lets callers take the first entry as the top row,
// compare neighbours for gaps and work from the bottom up, whatever order the user clicked in.
QList<int> RemapDataGroup::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows(TypeColumn))
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Works out which actions fit the selection. A bus needs two or more adjacent one-bit rows of one
// type: rows 3, 4 and 6 set gaps, because 6 is not 4 + 1. Renaming and splitting need exactly one
// selected row, restoring at least one.
void RemapDataGroup::UpdateValidActions()
{
    const QList<int> rows = SelectedRows();
    const int n = rows.size();
    int mask = 0;
    bool bus = false, mixed = false, gaps = false;
    if (n >= 2) {
        bool trigger = false, data = false;
        for (int i = 0; i < n; ++i) {
            const RemapProbeRow r = ReadRow(rows[i]);
            bus = bus || r.width > 1;
            (r.trigger ? trigger : data) = true;
            if (i > 0 && rows[i] != rows[i - 1] + 1)
                gaps = true;
        }
        mixed = trigger && data;
        if (!bus && !mixed && !gaps)
            mask |= MakeBusAction;
    }
    if (n == 1) {
        mask |= RenameAction;
        if (currentRow() >= 0 && ReadRow(currentRow()).width > 1)
            mask |= SplitBusAction;
    }
    if (n >= 1)
        mask |= RestoreAction;
    // Stored before the signal goes out, so a listener that calls ValidActions gets the new mask.
    m_validActions = mask;

    emit ValidActionsChanged();
    // The map keys are the action bits: a mask of 12 enables Rename and Restore and disables the
    // other two.
    for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it)
        it.value()->setEnabled(mask & it.key());
    ShowSelectionFeedback(rows, bus, mixed, gaps);
}

// The three flags are independent, so one warning can join up to three reasons. With no reason to
// give, the text is just the number of selected rows.
void RemapDataGroup::ShowSelectionFeedback(const QList<int> &rows, bool bus, bool mixed, bool gaps)
{
    QStringList reasons;
    if (rows.size() >= 2) {
        if (bus)
            reasons << tr("A bus can't' contain another bus.");
        if (mixed)
            reasons << tr("Trigger and data probes can't be mixed in one bus.");
        if (gaps)
            reasons << tr("Bits must be adjacent to create a bus.");
    }
    if (reasons.isEmpty()) {
        emit UserFeedback(tr("Number of selected rows : ") + QString::number(rows.size()));
        return;
    }
    emit UserFeedback(QStringLiteral("<font color='blue'>") + tr("Warning") +
                      (reasons.size() > 1 ? QStringLiteral("s") : QString()) + QStringLiteral(" : ") +
                      reasons.join(QLatin1Char(' ')) + QStringLiteral("</font>"));
}

// Does not consult the valid-action mask: keyPressEvent tests it before calling, and the menu
// relies on its disabled entries. An unknown code returns before ProbesRemapped, so listeners hear
// nothing of it.
void RemapDataGroup::DoAction(int code, const QString *name)
{
    FillRows();
    switch (code) {
    case MakeBusAction:
        MakeBus(name, nullptr);
        break;
    case SplitBusAction:
        SplitBus();
        break;
    case RenameAction:
        EditCurrentItem();
        break;
    case RestoreAction:
        Restore(nullptr, nullptr);
        break;
    default:
        return;
    }
    emit ProbesRemapped();
}

// The current cell moves along with the selection because UpdateValidActions and EditCurrentItem
// look at the current row. NoUpdate keeps that move from selecting the single cell; selectRow then
// takes the whole row. A row out of range only clears the selection.
void RemapDataGroup::SelectRow(int row)
{
    clearSelection();
    if (row >= 0 && row < rowCount()) {
        setCurrentCell(row, TypeColumn, QItemSelectionModel::NoUpdate);
        selectRow(row);
    }
}

// Joins the selected rows into the topmost one. The row count becomes the width and the first
// offset the lowest bit, so the rows must already be known to be adjacent single bits. Four rows
// starting with "d0" at offset 4 give the name "d0[3..0]" and the offset "7..4".
void RemapDataGroup::MakeBus(const QString *name, QString *nameOut)
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    const int b = rows.first();
    const int n = rows.size();
    const RemapProbeRow r = ReadRow(b);
    const QString busName = name ? *name : QStringLiteral("%1[%2%3%4]").arg(r.name).arg(n - 1).arg(QLatin1String("..")).arg(0);
    if (nameOut)
        *nameOut = busName;
    SetRow(b, busName, n, QStringLiteral("%1..%2").arg(r.offset + n - 1).arg(r.offset), r.trigger);
    // The other bits are now part of row b, so their rows go. Rows further down keep their offset
    // texts, as no bit has moved.
    if (n > 1)
        model()->removeRows(b + 1, n - 1);
    SelectRow(b);
    resize(sizeHint());
    emit SizeChanged();

    // Estimates where the new bus lies in the parent from an even row height, with the header
    // counted as one more row. With height 220, 10 rows, b = 2 and the table's top at -100, the
    // step is 20 and y is -60. A negative y means the row starts above the parent's top edge, and
    // only then is a scroll requested.
    const double step = double(height()) / double(rowCount() + 1);
    const QPoint topLeft = contentsRect().topLeft();
    const int y = int(step * b + mapToParent(topLeft).y());
    if (y < 0)
        emit VerticalScroll(y);
}

void RemapDataGroup::SplitBus()
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    // Runs from the bottom up, because each split inserts rows and would shift the indexes of the
    // selected rows below it.
    for (int i = rows.size() - 1; i >= 0; --i) {
        const int at = rows[i];
        const RemapProbeRow r = ReadRow(at);
        const QString pattern = r.name + QStringLiteral("[%1]");
        ExpandRow(at, r, [&pattern](int k) { return pattern.arg(k); });
    }
    SelectRow(rows.first());
    resize(sizeHint());
    emit SizeChanged();
}

void RemapDataGroup::EditCurrentItem()
{
    if (QTableWidgetItem *current = currentItem()) {
        // Only a Name cell is editable: the row's Name cell takes the edit.
        QTableWidgetItem *name = item(current->row(), NameColumn);
        setCurrentItem(name, QItemSelectionModel::NoUpdate);
        editItem(name);
    }
}

// Gives the selected probes names built from capture unit, data group and bit number; a bus is
// broken into its bits on the way. A null index is requested through a signal whose receiver
// writes into the local by reference, and it stays -1 if nobody answers.
void RemapDataGroup::Restore(const qint32 *captureUnitIndex, const qint32 *dataGroupIndex)
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    const qint32 triggerWidth = m_dataGroup ? m_dataGroup->TriggerWidth() : 0;
    for (int i = rows.size() - 1; i >= 0; --i) {
        const int at = rows[i];
        const RemapProbeRow r = ReadRow(at);
        // Data bits are numbered from 0 after the trigger bits: with a trigger width of 4, the
        // data probe at offset 6 becomes bit 2.
        const qint32 d = r.trigger ? r.offset : r.offset - triggerWidth;
        qint32 cu = -1;
        qint32 dg = -1;
        if (captureUnitIndex)
            cu = *captureUnitIndex;
        else
            emit GetCurrentCaptureUnitIndex(cu);
        if (dataGroupIndex)
            dg = *dataGroupIndex;
        else
            emit GetCurrentDataGroupIndex(dg);
        const QString pattern = r.trigger ? QStringLiteral("cu%1_dg%2_Trig[%3]") : QStringLiteral("cu%1_dg%2_Data[%3]");
        if (r.width == 1) {
            item(at, NameColumn)->setText(pattern.arg(cu).arg(dg).arg(d));
            continue;
        }
        ExpandRow(at, r, [&](int k) { return pattern.arg(cu).arg(dg).arg(d + k); });
    }
    emit RequestRedraw();
    SelectRow(rows.first());
}

// A bus of width 3 at offset 4 in row 2 becomes rows 2 to 4 with the offsets 4, 5 and 6. A width
// below 1 leaves the table unchanged.
void RemapDataGroup::ExpandRow(int at, const RemapProbeRow &r, const std::function<QString(int)> &bitName)
{
    if (r.width < 1)
        return;
    // The row becomes bit 0; the other bits are inserted below it, the highest at the bottom.
    if (r.width > 1)
        model()->insertRows(at + 1, r.width - 1);
    for (int k = 0; k < r.width; ++k)
        SetRow(at + k, bitName(k), 1, QString::number(r.offset + k), r.trigger);
}

int RemapDataGroup::RowHolding(int bit) const
{
    for (int row = 0; row < rowCount(); ++row) {
        const RemapProbeRow r = ReadRow(row);
        if (r.offset <= bit && bit < r.offset + r.width)
            return row;
    }
    return -1;
}

// Finds the one-bit rows at both ends of the bit range, selects everything between them and lets
// MakeBus join it. A bus met at the offset or within the range gives InsideBus; an end without a
// row gives NoSuchProbe.
int RemapDataGroup::MakeBusAt(int offset, int width, const QString *name, QString *nameOut)
{
    FillRows();
    const QSignalBlocker blocker(this);
    clearSelection();
    int start = -1;
    for (int row = 0; row < rowCount(); ++row) {
        const RemapProbeRow r = ReadRow(row);
        if (r.offset == offset && r.width == 1) {
            start = row;
            break;
        }
        if (r.width > 1 && r.offset <= offset && offset < r.offset + r.width)
            return InsideBus;
    }
    if (start < 0)
        return NoSuchProbe;
    // The last bit of the range: offset 2 and width 3 give 4.
    const int e = offset + width - 1;
    int end = -1;
    for (int row = start + 1; row < rowCount(); ++row) {
        const RemapProbeRow r = ReadRow(row);
        if (r.width == 1 && r.offset == e) {
            end = row;
            break;
        }
        if (r.width > 1 && r.offset <= e) // a bus between the start row and the end bit, or holding it
            return InsideBus;
    }
    if (end < 0)
        return NoSuchProbe;

    const SelectionMode mode = selectionMode();
    setSelectionMode(QAbstractItemView::MultiSelection);
    // The range spans all columns because MakeBus takes its rows from SelectedRows, which counts
    // only rows selected in full.
    selectionModel()->select(QItemSelection(model()->index(start, 0), model()->index(end, columnCount() - 1)),
                             QItemSelectionModel::Select);
    MakeBus(name, nameOut);
    setSelectionMode(mode);
    return 0;
}

int RemapDataGroup::SplitBusAt(int offset, QString *nameOut)
{
    FillRows();
    const QSignalBlocker blocker(this);
    clearSelection();
    const int row = RowHolding(offset);
    if (row < 0)
        return NoSuchProbe;
    const RemapProbeRow r = ReadRow(row);
    // Set before the width test, so the caller also gets the name when the result is NotABus.
    if (nameOut)
        *nameOut = r.name;
    if (r.width < 2)
        return NotABus;
    SelectRow(row);
    SplitBus();
    return 0;
}

// The offset may be any bit of a bus, and the bus as a whole is then renamed. A null name empties
// the cell.
int RemapDataGroup::RenameAt(int offset, const QString *newName)
{
    FillRows();
    const QSignalBlocker blocker(this);
    clearSelection();
    const int row = RowHolding(offset);
    if (row < 0)
        return NoSuchProbe;
    item(row, NameColumn)->setText(newName ? *newName : QString());
    return 0;
}

int RemapDataGroup::RestoreAt(int offset, QString *nameOut, qint32 captureUnitIndex, qint32 dataGroupIndex)
{
    FillRows();
    const QSignalBlocker blocker(this);
    clearSelection();
    const int row = RowHolding(offset);
    if (row < 0)
        return NoSuchProbe;
    SelectRow(row);
    // Both indexes are passed in, because Restore would otherwise request them through signals,
    // which are blocked here.
    Restore(&captureUnitIndex, &dataGroupIndex);
    // Read after the restore: for a bus this is the name of its bit 0, which stays in this row
    // whichever bit was addressed.
    if (nameOut)
        *nameOut = ReadRow(row).name;
    return 0;
}

// Offsets are not passed on: the row order and the widths carry each probe's position. The list is
// declared before the remapper and so outlives the pointer given to it.
void RemapDataGroup::ApplyRemapping()
{
    FillRows();
    RemapProbeList probes;
    probes.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        const RemapProbeRow r = ReadRow(row);
        probes.append({r.name, r.width, r.trigger});
    }
    DataGroupRemapper remapper(m_dictionary, m_dataGroup);
    remapper.SetProbes(&probes);
    remapper.Apply();
}

void RemapDataGroup::ItemSelectionChangedSlot()
{
    emit Selected(this);
    UpdateValidActions();
}

void RemapDataGroup::ActionTriggeredSlot(QAction *action)
{
    if (action)
        DoAction(action->data().toInt(), nullptr);
}

void RemapDataGroup::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::ControlModifier) {
        // The mask may be out of date, since the offset-addressed operations change rows while the
        // selection signal is blocked.
        UpdateValidActions();
        if (event->key() == Qt::Key_B && (m_validActions & MakeBusAction))
            DoAction(MakeBusAction, nullptr);
        else if (event->key() == Qt::Key_S && (m_validActions & SplitBusAction))
            DoAction(SplitBusAction, nullptr);
    }
    QTableWidget::keyPressEvent(event);
}

void RemapDataGroup::contextMenuEvent(QContextMenuEvent *event)
{
    m_menu->exec(event->globalPos());
}
