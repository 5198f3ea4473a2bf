/*
 * Shows the data groups of one capture unit as stacked tables in a tree and routes work to the
 * current one. SetConfiguration builds the rows and wires the tables' signals; a table's Selected
 * signal then moves m_current, which the actions, script operations and resize handling go by.
 * Before a selection m_current is -1, so actions do nothing and script operations return
 * NoDataGroup. Wheel events over the tree are intercepted and turned into steps derived from the
 * first table's row height.
 */
#include "ui/coreinsertion/remap/RemapCaptureUnit.h"

#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBDataGroup.h"
#include "ui/coreinsertion/remap/RemapDataGroup.h"

#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

RemapCaptureUnit::RemapCaptureUnit(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("RemapCaptureUnit"));
    resize(300, 313);
    setWindowTitle(tr("Form"));
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_groupBox = new QGroupBox(tr("Data Group Probes Remapping"), this);
    m_groupBox->setObjectName(QStringLiteral("probesRemapping_groupBox"));
    m_layout->addWidget(m_groupBox);
    m_groupLayout = new QVBoxLayout(m_groupBox);
    m_groupLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    m_tree = new QTreeWidget(m_groupBox);
    m_tree->setObjectName(QStringLiteral("probesRemapping_treeWidget"));
    m_tree->setColumnCount(1);
    m_tree->headerItem()->setText(0, QStringLiteral("1"));
    m_tree->setHeaderHidden(true);
    m_tree->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    m_tree->setAutoScroll(false);
    // The scroll bar then counts in pixels, which the wheel step and VerticalScroll rely on.
    m_tree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_groupLayout->addWidget(m_tree);
    m_scrollBar = m_tree->verticalScrollBar();
}

void RemapCaptureUnit::SetConfiguration(CfgDBProbesDictionary *dictionary, CfgDBCaptureUnit *captureUnit)
{
    m_captureUnit = captureUnit;
    // Data group i, top-level item i and m_tables[i] share one index, and m_current is used for
    // all of them, so the order must stay the same. Rows are appended and nothing is cleared, so
    // this is meant to be called once per page. A null capture unit adds no rows.
    for (qint32 i = 0; captureUnit && i < captureUnit->NrOfDataGroups(); ++i) {
        CfgDBDataGroup *group = captureUnit->DataGroup(i);
        auto *title = new QTreeWidgetItem(m_tree);
        title->setFlags(title->flags() & ~Qt::ItemIsSelectable);
        auto *label = new QLabel(group->Name(), this);
        label->setMargin(5);
        m_tree->setItemWidget(title, 0, label);

        auto *row = new QTreeWidgetItem(title);
        row->setFlags(row->flags() & ~Qt::ItemIsSelectable);
        auto *table = new RemapDataGroup;
        table->SetConfiguration(dictionary, group);
        // The tree takes ownership of the widget, so m_tables only refers to the tables and must
        // not delete them.
        m_tree->setItemWidget(row, 0, table);
        // Taken after SetConfiguration, when the table has its content; DataGroupSizeChanged
        // renews it later.
        row->setSizeHint(0, table->sizeHint());

        connect(table, &RemapDataGroup::SizeChanged, this, &RemapCaptureUnit::DataGroupSizeChanged);
        connect(table, &RemapDataGroup::VerticalScroll, this, &RemapCaptureUnit::VerticalScroll);
        connect(table, &RemapDataGroup::ValidActionsChanged, this, &RemapCaptureUnit::ValidActionsChanged);
        connect(table, &RemapDataGroup::RequestRedraw, this, &RemapCaptureUnit::DataGroupRequestRedraw);
        connect(table, &RemapDataGroup::UserFeedback, this, &RemapCaptureUnit::UserFeedback);
        connect(table, &RemapDataGroup::Selected, this, &RemapCaptureUnit::DataGroupSelectionChanged);
        connect(table, &RemapDataGroup::ProbesRemapped, this, &RemapCaptureUnit::ProbesRemappedSlot);
        connect(table, &RemapDataGroup::GetCurrentDataGroupIndex, this, &RemapCaptureUnit::GetCurrentDataGroupIndex);
        connect(table, &RemapDataGroup::GetCurrentCaptureUnitIndex, this, &RemapCaptureUnit::GetCurrentCaptureUnitIndex);
        m_tables.append(table);
    }
    connect(m_scrollBar, &QScrollBar::rangeChanged, this, &RemapCaptureUnit::VerticalSliderRangeChanged);
}

RemapDataGroup *RemapCaptureUnit::CurrentTable() const
{
    return m_current >= 0 && m_current < m_tables.size() ? m_tables[m_current] : nullptr;
}

int RemapCaptureUnit::ValidActions() const
{
    const RemapDataGroup *table = CurrentTable();
    return table ? table->ValidActions() : 0;
}

void RemapCaptureUnit::DoAction(int code)
{
    RemapDataGroup *table = CurrentTable();
    if (!table)
        return;
    table->DoAction(code, nullptr);
    // The table can report the same change through ProbesRemappedSlot; the dialog keeps only one
    // entry per pair.
    emit ProbesRemapped(m_current);
}

int RemapCaptureUnit::MakeBusAt(int offset, int width, const QString *name, QString *nameOut)
{
    RemapDataGroup *table = CurrentTable();
    return table ? table->MakeBusAt(offset, width, name, nameOut) : NoDataGroup;
}

int RemapCaptureUnit::SplitBusAt(int offset, QString *nameOut)
{
    RemapDataGroup *table = CurrentTable();
    return table ? table->SplitBusAt(offset, nameOut) : NoDataGroup;
}

int RemapCaptureUnit::RenameAt(int offset, const QString *newName)
{
    RemapDataGroup *table = CurrentTable();
    return table ? table->RenameAt(offset, newName) : NoDataGroup;
}

int RemapCaptureUnit::RestoreAt(int offset, QString *nameOut, qint32 captureUnitIndex)
{
    RemapDataGroup *table = CurrentTable();
    // Restore is given the indexes of both the capture unit and the data group. The page knows
    // only its own m_current, so the caller supplies the other.
    return table ? table->RestoreAt(offset, nameOut, captureUnitIndex, m_current) : NoDataGroup;
}

void RemapCaptureUnit::SetCurrentDataGroup(int index)
{
    // An index out of range is ignored, and the group that was current before stays current.
    if (index < 0 || index >= m_tables.size())
        return;
    QTreeWidgetItem *title = m_tree->topLevelItem(index);
    title->setExpanded(true);
    m_tree->setCurrentItem(title);
    // Called directly because making the title row current selects nothing in a table, so
    // m_current would not follow.
    DataGroupSelectionChanged(m_tables[index]);
}

void RemapCaptureUnit::ApplyRemapping()
{
    for (RemapDataGroup *table : qAsConst(m_tables))
        table->ApplyRemapping();
}

void RemapCaptureUnit::DataGroupSelectionChanged(RemapDataGroup *table)
{
    // Keeps the selection in a single table: with three tables and the last one selected,
    // m_current becomes 2 and tables 0 and 1 are cleared.
    for (int i = 0; i < m_tables.size(); ++i) {
        if (m_tables[i] == table) {
            m_current = i;
            continue;
        }
        // Without the blocker, a table being cleared could report its selection change and make
        // itself current in the middle of the loop.
        const QSignalBlocker blocker(m_tables[i]);
        m_tables[i]->clearSelection();
    }
}

void RemapCaptureUnit::GetCurrentDataGroupIndex(qint32 &index)
{
    // The signal connected here works as a query: the table reads the index right after its emit,
    // so the connection must be direct.
    index = m_current;
}

void RemapCaptureUnit::ProbesRemappedSlot()
{
    emit ProbesRemapped(m_current);
}

void RemapCaptureUnit::DataGroupSizeChanged()
{
    RemapDataGroup *table = CurrentTable();
    if (!table)
        return;
    // The table sits in the title's only child, so that row's size hint is the one to update.
    m_tree->topLevelItem(m_current)->child(0)->setSizeHint(0, table->sizeHint());
    // A one-pixel resize and back makes the tree lay its rows out again.
    const QSize size = m_tree->size();
    m_tree->resize(size + QSize(1, 1));
    m_tree->resize(size);
}

void RemapCaptureUnit::DataGroupRequestRedraw()
{
    if (m_current < 0 || m_current >= m_tree->topLevelItemCount())
        return;
    QTreeWidgetItem *title = m_tree->topLevelItem(m_current);
    // Collapsing and expanding makes the tree lay out the group's row again; the group always ends
    // up expanded.
    title->setExpanded(false);
    title->setExpanded(true);
}

void RemapCaptureUnit::VerticalScroll(int y)
{
    // A positive y moves down. No bounds check is needed, as setValue clamps to the scroll bar's
    // range.
    m_scrollBar->setValue(m_scrollBar->value() + y);
}

void RemapCaptureUnit::VerticalSliderRangeChanged(int, int)
{
    if (!m_captureUnit)
        return;
    m_wheelStep = m_scrollBar->singleStep();
    if (!m_tables.isEmpty()) {
        const RemapDataGroup *first = m_tables.first();
        // Three rows of the first table, in pixels: a height of 205 with 10 rows gives 3 * 20 =
        // 60, because the inner division drops the remainder. A table without rows gives 0, which
        // avoids dividing by zero and leaves the wheel without effect. Without tables the scroll
        // bar's own single step is used.
        m_wheelStep = first->rowCount() > 0 ? 3 * (first->height() / first->rowCount()) : 0;
    }
    // The range can change many times; Qt does not stack a filter that is installed again on the
    // same object.
    m_tree->viewport()->installEventFilter(this);
}

bool RemapCaptureUnit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return QWidget::eventFilter(watched, event);
    auto *wheel = static_cast<QWheelEvent *>(event);
    // A negative delta means scrolling down. Only the sign counts, so each event moves by one
    // step, limited to the range: at 950 with a step of 60 and a maximum of 1000, the bar stops at
    // 1000.
    if (wheel->angleDelta().y() < 0)
        m_scrollBar->setValue(qMin(m_scrollBar->value() + m_wheelStep, m_scrollBar->maximum()));
    else
        m_scrollBar->setValue(qMax(m_scrollBar->value() - m_wheelStep, 0));
    event->accept();
    // Returning true consumes the event, so the tree does not scroll a second time by its own
    // step.
    return true;
}
