/*
 * Edits two bit masks of an equation, enable and invert, and the common-clock mask, as a table of
 * check boxes. SetEquation binds the dialog to one unit and equation and fills the table from the
 * stored masks; StoreChoices turns the boxes back into masks when Done is clicked. Rows carry no
 * unit number that is read back, so filling and storing both walk the units in ascending order and
 * skip by the same HasRow test. The common-clock mask is fetched and handed over through signals,
 * not through the equation object.
 */
#include "ui/debugging/trigger/OtherCaptureUnitsDialog.h"
#include "ui_OtherCaptureUnitsDialog.h"

#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBOtherCaptureUnits.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpacerItem>
#include <QScrollBar>
#include <QStandardItemModel>

namespace {

// The masks are ints: bit 31 would make them negative, and no core has that many units.
constexpr int MaskBits = 31;

// Takes 0 to 30 and gives that unit's mask bit: unit 0 gives 1, unit 3 gives 8.
int Bit(int unit)
{
    return 1 << unit;
}

} // namespace

OtherCaptureUnitsDialog::OtherCaptureUnitsDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::OtherCaptureUnitsDialog), m_model(new QStandardItemModel(0, 5, this))
{
    ui->setupUi(this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("CU"), QStringLiteral("Capture Unit Name"),
                                        QStringLiteral("Enable"), QStringLiteral("Invert"),
                                        QStringLiteral("Common Clock")});
    m_model->horizontalHeaderItem(UnitColumn)->setToolTip(QStringLiteral("Capture Unit"));
    ui->tableView->setModel(m_model);
    // With no rows yet this fits the titles alone; FillTable fits again once there are cells.
    FitColumns();
}

OtherCaptureUnitsDialog::~OtherCaptureUnitsDialog()
{
    delete ui;
}

// The pointers are kept, not owned, and are used again on Done, so both objects must outlive that
// click. With either one null the table stays empty and Done writes nothing.
void OtherCaptureUnitsDialog::SetEquation(int unitIndex, CfgDBCaptureUnits *captureUnits,
                                          CfgDBOtherCaptureUnits *otherUnits, int leftOut)
{
    m_unitIndex = unitIndex;
    m_captureUnits = captureUnits;
    m_otherUnits = otherUnits;
    m_leftOut = leftOut;
    FillTable();
}

bool OtherCaptureUnitsDialog::HasRow(int unit) const
{
    // The range test stands before Bit, so a unit of 31 or more is never shifted.
    return unit != m_unitIndex && unit < MaskBits && (m_leftOut & Bit(unit)) == 0;
}

void OtherCaptureUnitsDialog::FillTable()
{
    // Old rows go first, so a call with null pointers leaves an empty table rather than the last
    // equation's rows.
    m_model->removeRows(0, m_model->rowCount());
    if (m_captureUnits == nullptr || m_otherUnits == nullptr)
        return;
    qint32 common = 0;
    // The receiver fills the mask through the reference, so it must be connected directly; with
    // none connected the mask stays 0 and the boxes start unchecked.
    emit GetOtherCaptureUnitsCommonClock(common);
    const int enable = m_otherUnits->CaptureUnitEnable();
    const int invert = m_otherUnits->CaptureUnitInvert();
    for (int i = 0; i < m_captureUnits->NrOfCaptureUnits(); ++i)
        if (HasRow(i))
            AddRow(i, m_captureUnits->CaptureUnit(i)->Name(), enable & Bit(i), invert & Bit(i), common & Bit(i));
    ui->tableView->resizeRowsToContents();
    FitColumns();
}

void OtherCaptureUnitsDialog::FitColumns()
{
    // A column is as wide as the form makes it, or as its title or its widest cell needs in the
    // font of the moment; the table, and with it the dialog, as wide as all columns together.
    QTableView *table = ui->tableView;
    const QHeaderView *header = table->horizontalHeader();
    // One width per model column, so a new column needs an entry here. The form's widths add up to
    // 600; a title needing 110 in a 90 column raises that to 620.
    const int formWidths[] = {30, 300, 90, 90, 90};
    int total = 0;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        int width = qMax(formWidths[column], header->sectionSizeHint(column));
        for (int row = 0; row < m_model->rowCount(); ++row)
            if (const QWidget *cell = table->indexWidget(m_model->index(row, column)))
                width = qMax(width, cell->sizeHint().width());
        table->setColumnWidth(column, width);
        total += width;
    }
    // Room for the vertical scroll bar is reserved even while it is hidden, so its appearance does
    // not cover the last column.
    table->setMinimumWidth(total + table->verticalHeader()->sizeHint().width() + 2 * table->frameWidth()
                           + table->verticalScrollBar()->sizeHint().width());
}

void OtherCaptureUnitsDialog::AddRow(int unit, const QString &name, bool enable, bool invert, bool common)
{
    const int row = m_model->rowCount();
    QList<QStandardItem *> items;
    for (int column = 0; column < 5; ++column)
        items.append(new QStandardItem);
    // The empty items exist to give each cell a valid model index; the row must be in the model
    // before setIndexWidget can place a widget there.
    m_model->appendRow(items);

    // Units count from 0 in the masks and from 1 on screen.
    auto *number = new QLabel(QString::number(unit + 1));
    number->setAlignment(Qt::AlignCenter);
    ui->tableView->setIndexWidget(m_model->index(row, UnitColumn), number);
    auto *label = new QLabel(name);
    label->setContentsMargins(9, 0, 0, 0);
    ui->tableView->setIndexWidget(m_model->index(row, NameColumn), label);
    ui->tableView->setIndexWidget(m_model->index(row, EnableColumn), MakeCheckCell(enable));
    ui->tableView->setIndexWidget(m_model->index(row, InvertColumn), MakeCheckCell(invert));
    ui->tableView->setIndexWidget(m_model->index(row, CommonClockColumn), MakeCheckCell(common));
}

QWidget *OtherCaptureUnitsDialog::MakeCheckCell(bool checked)
{
    auto *cell = new QWidget;
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Equal expanding spacers on both sides keep the box centred at whatever width the column
    // gets.
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *box = new QCheckBox(cell);
    box->setChecked(checked);
    layout->addWidget(box);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return cell;
}

QCheckBox *OtherCaptureUnitsDialog::CellCheckBox(int row, int column) const
{
    QWidget *cell = ui->tableView->indexWidget(m_model->index(row, column));
    // The box is found as a child of the cell's container; the number and name cells are plain
    // labels and so give null.
    return cell ? cell->findChild<QCheckBox *>() : nullptr;
}

void OtherCaptureUnitsDialog::StoreChoices()
{
    if (m_captureUnits == nullptr || m_otherUnits == nullptr)
        return;
    // The common-clock mask is the unit's, shared by all its equations' dialogs: the bits of the
    // units without a row here are kept as they are now.
    qint32 common = 0;
    emit GetOtherCaptureUnitsCommonClock(common);
    // Enable and invert are rebuilt from 0, so units without a row end up with both bits clear,
    // unlike in the common-clock mask.
    int enable = 0;
    int invert = 0;
    int row = 0;
    // Row n belongs to the nth unit that passes HasRow: with four units and unit 1 edited, rows 0,
    // 1 and 2 stand for units 0, 2 and 3. The row limit keeps CellCheckBox from returning null if
    // units were added since the table was filled.
    for (int i = 0; i < m_captureUnits->NrOfCaptureUnits() && row < m_model->rowCount(); ++i) {
        if (!HasRow(i))
            continue;
        if (CellCheckBox(row, EnableColumn)->isChecked())
            enable |= Bit(i);
        if (CellCheckBox(row, InvertColumn)->isChecked())
            invert |= Bit(i);
        if (CellCheckBox(row, CommonClockColumn)->isChecked())
            common |= Bit(i);
        else
            common &= ~Bit(i);
        ++row;
    }
    m_otherUnits->SetCaptureUnitEnable(enable);
    m_otherUnits->SetCaptureUnitInvert(invert);
    emit SetOtherCaptureUnitsCommonClock(common);
}

void OtherCaptureUnitsDialog::on_done_pushButton_clicked()
{
    // Stored before accept, so whoever reacts to the acceptance already finds the new masks.
    StoreChoices();
    accept();
}

void OtherCaptureUnitsDialog::on_cancel_pushButton_clicked()
{
    reject();
}
