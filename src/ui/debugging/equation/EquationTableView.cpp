/*
 * Shows the conditions of an equation as table rows: an enable box, the signal name and an
 * EquationOperation editor. The model holds only a pointer to each condition, in column 0, while
 * the visible cells are index widgets that InsertCondition creates. Operations on the selection go
 * through HandledRows and run in two passes: a check over the handled rows that changes nothing,
 * then the change itself. When an editor turns to a range operator, its question arrives in
 * RangeOperationSelectedSlot, which counts the ranges in this table and passes the question on if
 * there is no second one.
 */
#include "ui/debugging/equation/EquationTableView.h"

#include "ui/debugging/equation/EquationOperation.h"

#include "foundation/widgets/UnscrolledWidth.h"
#include "project/CfgDBEquationSignal.h"
#include "project/CfgDBProbe.h"
#include "script/ScriptCmdHandler.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QSpacerItem>
#include <QStandardItemModel>

#include <algorithm>

namespace {

const QString kEnableTip = QStringLiteral("Enable line");

} // namespace

EquationTableView::EquationTableView(QWidget *parent) : QTableView(parent)
{
    FollowVerticalScrollBar(this, this);
    // Created without a parent, so the destructor deletes it.
    tableModel = new QStandardItemModel(0, 3);
    setModel(tableModel);
    tableModel->setHorizontalHeaderLabels({QString(), tr("Signal Name"), tr("Operation")});
    tableModel->horizontalHeaderItem(0)->setToolTip(kEnableTip);
    setColumnWidth(0, 30);
    setColumnWidth(1, 300);
    setColumnWidth(2, 200);
    // The operation column is as wide as its widest editor and the names take the rest of the
    // view: in a narrow view the operations and their values stay in sight.
    QHeaderView *header = horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
}

QSize EquationTableView::minimumSizeHint() const
{
    const QHeaderView *header = horizontalHeader();
    // The wider of the header text and the widest editor. The name column adds only its header's
    // width to the sum below, so long signal names do not widen the minimum.
    const int operations = qMax(header->sectionSizeHint(2), sizeHintForColumn(2));
    const int width = 2 * frameWidth() + verticalHeader()->sizeHint().width() + columnWidth(0)
                      + header->sectionSizeHint(1) + operations + VerticalScrollBarWidth(this);
    return QSize(width, QTableView::minimumSizeHint().height());
}

bool EquationTableView::eventFilter(QObject *watched, QEvent *event)
{
    // An editor gets a LayoutRequest when its contents change size, for instance when the second
    // value appears. The rows and the minimum width are then worked out anew; the event still goes
    // on to the base class. InsertCondition installs this filter on each editor.
    if (event->type() == QEvent::LayoutRequest && qobject_cast<EquationOperation *>(watched) != nullptr) {
        doItemsLayout();
        updateGeometry();
    }
    return QTableView::eventFilter(watched, event);
}

EquationTableView::~EquationTableView()
{
    // The view lets go of the model before it is deleted.
    setModel(nullptr);
    delete tableModel;
}

int EquationTableView::RowCount() const
{
    return tableModel->rowCount();
}

QWidget *EquationTableView::MakeEnableCell(QCheckBox *&box)
{
    // Created without a parent: setIndexWidget hands the cell to the view, which deletes it with
    // its row.
    auto *cell = new QWidget;
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    box = new QCheckBox(cell);
    box->setChecked(true);
    // Equal stretching spacers on both sides keep the box in the middle of the column.
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(box);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    cell->setToolTip(kEnableTip);
    // The clicked signal comes from the user only, not from setChecked. Code that sets the box
    // therefore has to call SetRowEnabled itself, as InsertCondition and SetSelectedEnabled do.
    connect(box, &QCheckBox::clicked, this, &EquationTableView::EnableClicked);
    return cell;
}

void EquationTableView::InsertCondition(int row, CfgDBEquationSignal *c)
{
    auto *item = new QStandardItem;
    // The condition is not owned: it must outlive the row, and removing the row does not delete
    // it.
    item->setData(QVariant::fromValue(static_cast<void *>(c)), Qt::UserRole);
    tableModel->insertRow(row, QList<QStandardItem *>{item, new QStandardItem, new QStandardItem});

    QCheckBox *box = nullptr;
    setIndexWidget(tableModel->index(row, 0), MakeEnableCell(box));
    box->setChecked(c->Enable());

    const CfgDBProbe *probe = c->Probe();
    auto *name = new QLabel(probe ? probe->Name() : QString());
    name->setContentsMargins(3, 0, 0, 0);
    setIndexWidget(tableModel->index(row, 1), name);

    auto *operation = new EquationOperation;
    // Bound before the signal is connected: SetCondition also asks the range question, and with no
    // receiver a stored range operator is kept instead of being refused while the table is filled.
    operation->SetCondition(c);
    connect(operation, &EquationOperation::RangeOperationSelected, this,
            &EquationTableView::RangeOperationSelectedSlot);
    setIndexWidget(tableModel->index(row, 2), operation);
    operation->installEventFilter(this);

    // Comes after the widgets are in place, since the row height depends on them.
    resizeRowsToContents();
    // Greys out the name and the editor of a disabled condition; it also emits SignalsChanged for
    // the new row.
    SetRowEnabled(row, c->Enable());
}

void EquationTableView::AppendCondition(CfgDBEquationSignal *c)
{
    InsertCondition(tableModel->rowCount(), c);
}

void EquationTableView::Clear()
{
    // Takes the rows and their widgets away; the conditions stay with their owner.
    while (tableModel->rowCount() > 0)
        tableModel->removeRow(0);
}

CfgDBEquationSignal *EquationTableView::Condition(int row) const
{
    // A row outside the table has no item and gives a null condition, which RowName turns into an
    // empty name and ProbeWidth into 0.
    const QStandardItem *item = tableModel->item(row, 0);
    return item ? static_cast<CfgDBEquationSignal *>(item->data(Qt::UserRole).value<void *>()) : nullptr;
}

QString EquationTableView::RowName(int row) const
{
    const CfgDBEquationSignal *c = Condition(row);
    const CfgDBProbe *probe = c ? c->Probe() : nullptr;
    return probe ? probe->Name() : QString();
}

int EquationTableView::ProbeWidth(int row) const
{
    const CfgDBEquationSignal *c = Condition(row);
    const CfgDBProbe *probe = c ? c->Probe() : nullptr;
    return probe ? probe->Width() : 0;
}

CfgDBEquationSignal *EquationTableView::ConditionByName(const QString &name) const
{
    // When several rows carry the same name, the first one answers.
    for (int row = 0; row < tableModel->rowCount(); ++row)
        if (RowName(row) == name)
            return Condition(row);
    return nullptr;
}

QCheckBox *EquationTableView::EnableCheckBox(int row) const
{
    QWidget *cell = indexWidget(tableModel->index(row, 0));
    return cell ? cell->findChild<QCheckBox *>() : nullptr;
}

EquationOperation *EquationTableView::OperationWidget(int row) const
{
    return qobject_cast<EquationOperation *>(indexWidget(tableModel->index(row, 2)));
}

bool EquationTableView::ContainsSignal(const CfgDBProbe *probe) const
{
    if (probe == nullptr)
        return false;
    for (int row = 0; row < tableModel->rowCount(); ++row) {
        const CfgDBEquationSignal *c = Condition(row);
        const CfgDBProbe *own = c ? c->Probe() : nullptr;
        // Compared by Id, so two probe objects with the same Id count as one signal.
        if (own && own->Id() == probe->Id())
            return true;
    }
    return false;
}

QStringList EquationTableView::SignalNames() const
{
    QStringList names;
    for (int row = 0; row < tableModel->rowCount(); ++row)
        names.append(RowName(row));
    return names;
}

bool EquationTableView::CheckSignalNames(const QStringList &names, QStringList &invalid) const
{
    invalid.clear();
    const QStringList own = SignalNames();
    // An unknown name is reported once, however often it was asked for, in the order of the
    // request.
    for (const QString &name : names)
        if (!own.contains(name) && !invalid.contains(name))
            invalid.append(name);
    return invalid.isEmpty();
}

int EquationTableView::SelectSignals(const QStringList &names)
{
    clearSelection();
    const SelectionMode mode = selectionMode();
    // In this mode selectRow adds a row to the selection instead of replacing it. It toggles,
    // which is why the selection is cleared first. The view's own mode is put back afterwards.
    // Names without a row are passed over; CheckSignalNames is what reports them.
    setSelectionMode(QAbstractItemView::MultiSelection);
    for (int row = 0; row < tableModel->rowCount(); ++row)
        if (names.contains(RowName(row)))
            selectRow(row);
    setSelectionMode(mode);
    return 0;
}

QModelIndexList EquationTableView::SelectedIndexes() const
{
    return selectedIndexes();
}

QStringList EquationTableView::SelectedSignalNames() const
{
    QStringList names;
    // The selection lists cells, so a fully selected row turns up three times; the name is kept
    // once.
    for (const QModelIndex &index : selectedIndexes()) {
        const QString name = RowName(index.row());
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

QList<int> EquationTableView::HandledRows() const
{
    // Rows are taken by name, in table order: if row 2 is selected and row 5 has the same name,
    // the result is {2, 5}. RemoveSelectedRows goes by row number instead and would remove only
    // row 2.
    const QStringList names = SelectedSignalNames();
    QList<int> rows;
    for (int row = 0; row < tableModel->rowCount(); ++row)
        if (names.contains(RowName(row)))
            rows.append(row);
    return rows;
}

void EquationTableView::RemoveSelectedRows()
{
    QList<int> rows;
    for (const QModelIndex &index : selectedIndexes())
        if (!rows.contains(index.row()))
            rows.append(index.row());
    // Removed from the bottom up, because a removal shifts the rows below it: with rows 1 and 3,
    // removing 1 first would turn 3 into 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows)
        tableModel->removeRow(row);
}

void EquationTableView::SetSelectedEnabled(bool on)
{
    for (int row : HandledRows()) {
        if (QCheckBox *box = EnableCheckBox(row))
            box->setChecked(on);
        SetRowEnabled(row, on);
    }
}

int EquationTableView::SelectedEnabledStates(QVector<bool> &states) const
{
    states.clear();
    for (const QString &name : SelectedSignalNames()) {
        const CfgDBEquationSignal *c = ConditionByName(name);
        // A name without a condition ends the walk with -1, and states then holds only the entries
        // before it.
        if (c == nullptr)
            return -1;
        states.append(c->Enable());
    }
    return 0;
}

int EquationTableView::CheckSelectedOperation(const QString &op, const QString &value1, const QString &value2,
                                              QString *reason) const
{
    int ranges = 0;
    for (int row : HandledRows()) {
        const EquationOperation *operation = OperationWidget(row);
        if (operation == nullptr)
            continue;
        // OffersOperation sets range for the operator asked for, not for the one the row has now.
        // The second value is checked only if the first one passes, the signal has a width and
        // that operator is a range.
        bool range = false;
        QString why;
        if (!operation->OffersOperation(op, &range))
            why = QStringLiteral("The operator \"%1\" is not offered for this signal; it offers %2.")
                      .arg(op.trimmed(), ScriptCmdHandler::ValueList(operation->OfferedOperations()));
        else if (operation->CheckValue(0, value1, &why) == 0 && ProbeWidth(row) != 0 && range)
            operation->CheckValue(1, value2, &why);
        // An empty text means that the row passed; the results of the checks reach this point only
        // through their reasons.
        if (!why.isEmpty()) {
            if (reason)
                *reason = QStringLiteral("%1: %2").arg(RowName(row), why);
            return -1;
        }
        // Counts only the handled rows. A range in another row comes to light when the operator is
        // set, through RangeOperationSelectedSlot.
        ranges += range ? 1 : 0;
    }
    // One row at a time, the second of them would be refused (RangeOperationSelectedSlot) after
    // the first had changed.
    return ranges >= 2 ? EquationOperation::RangeRefused : 0;
}

int EquationTableView::SetSelectedOperation(const QString &op, const QString &value1, const QString &value2,
                                            QString *reason)
{
    // A wrong operator or value in any handled row ends the call here, before the first row is
    // changed.
    const int checked = CheckSelectedOperation(op, value1, value2, reason);
    if (checked != 0)
        return checked;
    for (int row : HandledRows()) {
        EquationOperation *operation = OperationWidget(row);
        if (operation == nullptr)
            continue;
        // A refusal leaves the editor at operator 0, so the old text is remembered to select it
        // again. The check lets a range operator through for one row at most, so no earlier row
        // has been changed by then.
        const QString previous = operation->OperationText();
        int rc = operation->SetOperationText(op);
        // Refused by the equation pair: the row keeps the operator it had.
        if (rc == EquationOperation::RangeRefused)
            operation->SetOperationText(previous);
        if (rc != 0)
            return rc;
        rc = operation->SetValue(0, value1);
        if (rc != 0)
            return rc;
        // The same condition as in the check, now read from the editor, which already shows the
        // new operator.
        if (ProbeWidth(row) != 0 && operation->IsRangeOperation()) {
            rc = operation->SetValue(1, value2);
            if (rc != 0)
                return rc;
        }
    }
    return 0;
}

template <typename Entry>
QString EquationTableView::JoinHandled(Entry entry) const
{
    QString text;
    for (int row : HandledRows()) {
        const EquationOperation *operation = OperationWidget(row);
        if (operation == nullptr)
            continue;
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        // Each row gives one quoted entry: the radices hex and bin of two rows become "hex",
        // "bin". The callback supplies only the text between the quotes.
        text += QLatin1Char('"') + entry(row, operation) + QLatin1Char('"');
    }
    return text;
}

void EquationTableView::SelectedOperations(QString &text) const
{
    text = JoinHandled([this](int row, const EquationOperation *operation) {
        // Both texts go into one arg call, so a percent sign in the first is not taken as a place
        // for the second.
        QString entry = QStringLiteral("%1, %2").arg(operation->OperationText(), operation->Value(0));
        // A signal of one bit is listed with its first value only, even under a range operator.
        if (ProbeWidth(row) > 1 && operation->IsRangeOperation())
            entry += QStringLiteral(", %1").arg(operation->Value(1));
        return entry;
    });
}

int EquationTableView::CheckSelectedRadix(const QString &radix1, const QString &radix2, QString *reason) const
{
    for (int row : HandledRows()) {
        const EquationOperation *operation = OperationWidget(row);
        if (operation == nullptr)
            continue;
        QString why;
        int rc = operation->CheckRadix(0, radix1, &why);
        // An empty radix2 means the same radix for both values. The second value counts only under
        // the range operator that the row has now, as a change of radix leaves the operator alone.
        if (rc == 0 && ProbeWidth(row) != 0 && operation->IsRangeOperation())
            rc = operation->CheckRadix(1, radix2.isEmpty() ? radix1 : radix2, &why);
        if (rc != 0) {
            if (reason)
                *reason = QStringLiteral("%1: %2").arg(RowName(row), why);
            return rc;
        }
    }
    return 0;
}

int EquationTableView::SetSelectedRadix(const QString &radix1, const QString &radix2, QString *reason)
{
    // Every conversion is tried over the handled rows before any editor is changed, so a value
    // that cannot be written in the new radix stops the call early.
    const int checked = CheckSelectedRadix(radix1, radix2, reason);
    if (checked != 0)
        return checked;
    for (int row : HandledRows()) {
        EquationOperation *operation = OperationWidget(row);
        if (operation == nullptr)
            continue;
        int rc = operation->SetRadix(0, radix1);
        if (rc != 0)
            return rc;
        if (ProbeWidth(row) != 0 && operation->IsRangeOperation()) {
            rc = operation->SetRadix(1, radix2.isEmpty() ? radix1 : radix2);
            if (rc != 0)
                return rc;
        }
    }
    return 0;
}

void EquationTableView::SelectedRadix(QString &text) const
{
    text = JoinHandled([this](int row, const EquationOperation *operation) {
        QString entry = operation->Radix(0);
        // The second radix is named only where it differs: "hex" stands for both values, "hex,
        // bin" for a first value in hex and a second in bin.
        if (ProbeWidth(row) > 1 && operation->IsRangeOperation() && operation->Radix(1) != operation->Radix(0))
            entry += QStringLiteral(", %1").arg(operation->Radix(1));
        return entry;
    });
}

void EquationTableView::SetRowEnabled(int row, bool on)
{
    // Only the name and the editor are greyed out. The enable cell stays active so that the user
    // can switch the row on again, and its box is left to the caller.
    if (QWidget *name = indexWidget(tableModel->index(row, 1)))
        name->setEnabled(on);
    if (EquationOperation *operation = OperationWidget(row))
        operation->setEnabled(on);
    if (CfgDBEquationSignal *c = Condition(row))
        c->SetEnable(on);
    emit SignalsChanged();
}

void EquationTableView::EnableClicked(bool checked)
{
    const QObject *box = sender();
    for (int row = 0; row < tableModel->rowCount(); ++row) {
        // The row is looked up by its box at the time of the click, because insertions and
        // removals shift row numbers.
        if (EnableCheckBox(row) == box) {
            SetRowEnabled(row, checked);
            return;
        }
    }
}

void EquationTableView::RangeOperationSelectedSlot(bool &inUse)
{
    int count = 0;
    for (int row = 0; row < tableModel->rowCount(); ++row) {
        const EquationOperation *operation = OperationWidget(row);
        if (operation && operation->IsRangeOperation())
            ++count;
    }
    // The asking row already shows its new range operator and is counted too, so one is allowed
    // and two mean a conflict. With no conflict here the question goes on to the receivers of this
    // table's own signal, which may still set inUse.
    if (count >= 2)
        inUse = true;
    else
        emit RangeOperationSelected(inUse);
}
