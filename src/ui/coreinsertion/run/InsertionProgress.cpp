/*
 * Lays out the steps of an insertion run as list rows and routes step reports to them. Setting a
 * project rebuilds the rows for its flow, hands the option rows their records and resets the list.
 * From then on a report names its row by index, makes that row the list's current one and passes
 * its values to the row widget. The list's current row thus doubles as the run's status, with -1
 * meaning that nothing has been reported yet.
 */
#include "ui/coreinsertion/run/InsertionProgress.h"

#include "ui_InsertionProgress.h"

#include "insertion/base/InsertionStepIds.h"
#include "project/CfgDB.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBRunInsertion.h"
#include "ui/coreinsertion/run/InsertionProgressDrcCheck.h"
#include "ui/coreinsertion/run/InsertionProgressImpl.h"
#include "ui/coreinsertion/run/InsertionProgressItem.h"

InsertionProgress::InsertionProgress(QWidget *parent) : QWidget(parent), ui(new Ui::InsertionProgress)
{
    const QString name = objectName();
    ui->setupUi(this);
    if (!name.isEmpty())
        setObjectName(name);
}

InsertionProgress::~InsertionProgress()
{
    delete ui;
}

QListWidget *InsertionProgress::ListWidget() const
{
    return ui->listWidget;
}

InsertionProgressItem *InsertionProgress::Row(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row] : nullptr;
}

void InsertionProgress::Rebuild()
{
    ui->listWidget->clear(); // deletes the row widgets with their items
    m_rows.clear();
    // These pointed at widgets deleted with the list items. Flows without an option row leave them
    // null, so each use has to check first.
    m_implItem = nullptr;
    m_drcItem = nullptr;
    m_statusMessages.clear();

    // Without a project the layout is that of flow 0, but with no run record the design rules row
    // is left out.
    const int flow = m_project ? m_project->Flow() : 0;
    const CfgDBRunInsertion *run = m_project ? m_project->CoreInsertion()->RunInsertion() : nullptr;
    const bool drcRow = flow == 0 && run && run->AllowDrcCheck();
    // The step ids are laid out from the same flow and drcRow as the rows below, so the two have
    // to change together: a row added or moved here alone would receive another step's reports.
    LayOutStepIds(flow, drcRow);

    for (const QString &title : {tr("Checking configuration"), tr("Generating memories"),
                                 tr("Configuring debug core"), tr("Synthesising debug core")})
        AddRow(new InsertionProgressItem, title);
    if (flow == 1) {
        AddRow(new InsertionProgressItem, tr("Generating constraints"));
        AddRow(new InsertionProgressItem, tr("Exporting files"));
    } else if (flow == 0) {
        AddRow(new InsertionProgressItem, tr("Inserting debug core"));
        AddRow(new InsertionProgressItem, tr("Connecting probes"));
        AddRow(new InsertionProgressItem, tr("Generating constraints"));
        // This optional row shifts the one after it: the four common rows and the three above take
        // 0 to 6, so "Implement design" is row 8 with the check and row 7 without it.
        if (drcRow) {
            m_drcItem = new InsertionProgressDrcCheck;
            AddRow(m_drcItem, tr("Design rules check"));
        }
        m_implItem = new InsertionProgressImpl;
        m_implItem->SetVivadoIntf(m_vivado);
        AddRow(m_implItem, tr("Implement design"));
        // Queued, so the message is passed on from the event loop after the row's emitting
        // function has moved on, not in the middle of it.
        connect(m_implItem, &InsertionProgressImpl::Log, this,
                [this](const QString &text, quint32 type, bool box) { emit Log(text, type, box); },
                Qt::QueuedConnection);
    }
}

// Appends to m_rows and to the list at the same index, which is what lets a list row serve as an
// index into m_rows. The view takes over the widget, so m_rows holds borrowed pointers.
void InsertionProgress::AddRow(InsertionProgressItem *item, const QString &title)
{
    item->SetTitle(title);
    const int at = m_rows.size();
    m_rows.append(item);
    auto *listItem = new QListWidgetItem;
    ui->listWidget->insertItem(at, listItem);
    ui->listWidget->setItemWidget(listItem, item);
    listItem->setSizeHint(item->sizeHint() + QSize(0, 5));
    // Without flags the item is neither enabled nor selectable, so a click on the list does not
    // move the current row that Status() relies on.
    listItem->setFlags(Qt::NoItemFlags);
}

void InsertionProgress::SetConfiguration(CfgDB *project)
{
    m_project = project;
    // Has to come before the binding below, because it replaces the option rows. Binding hands
    // over the records without redrawing; the boxes show them after Refresh().
    Rebuild();
    CfgDBRunInsertion *run = m_project ? m_project->CoreInsertion()->RunInsertion() : nullptr;
    if (m_drcItem)
        m_drcItem->SetRunInsertion(run);
    if (m_implItem)
        m_implItem->SetImplementation(run ? run->Implementation() : nullptr);
    Reset();
}

// Goes through a full rebuild because the row indexes change with the option. Row pointers
// obtained earlier are invalid afterwards, and shown progress is lost.
void InsertionProgress::AllowDrcCheck(bool allow)
{
    Q_UNUSED(allow)
    SetConfiguration(m_project);
    Refresh();
}

void InsertionProgress::Refresh()
{
    if (m_drcItem)
        m_drcItem->Refresh();
    if (m_implItem)
        m_implItem->Refresh();
}

void InsertionProgress::Reset()
{
    m_statusMessages.clear();
    for (InsertionProgressItem *row : qAsConst(m_rows))
        row->Reset();
    // A new run's status is its own from its first report on, not the last run's last step.
    ui->listWidget->setCurrentRow(-1);
}

void InsertionProgress::SetVivadoIntf(VivadoIntf *vivado)
{
    // Kept as well as passed on, since a later rebuild creates a new implementation row that needs
    // it.
    m_vivado = vivado;
    if (m_implItem)
        m_implItem->SetVivadoIntf(vivado);
}

void InsertionProgress::SetDesignRulesCheck(bool on)
{
    if (m_project)
        m_project->CoreInsertion()->RunInsertion()->SetBypassDrcCheck(!on);
    Refresh();
}

bool InsertionProgress::DesignRulesCheck() const
{
    return m_project && !m_project->CoreInsertion()->RunInsertion()->BypassDrcCheck();
}

QString InsertionProgress::Status() const
{
    if (!HasCurrentStep())
        return QStringLiteral("Idle");
    return m_rows[ui->listWidget->currentRow()]->Title();
}

bool InsertionProgress::HasCurrentStep() const
{
    const int current = ui->listWidget->currentRow();
    return current >= 0 && current < m_rows.size();
}

void InsertionProgress::SetStepError(const QString &text, int row)
{
    InsertionProgressItem *item = Row(row);
    if (!item)
        return;
    item->SetErrorTitle(text);
    // The hint is read again after the text change, with 20 pixels of extra height instead of the
    // 5 that AddRow gives.
    ui->listWidget->item(row)->setSizeHint(item->sizeHint() + QSize(0, 20));
}

InsertionProgressItem *InsertionProgress::ReportRow(uint row)
{
    // The unsigned comparison also rejects a negative id: -1 arrives as 4294967295. A rejected
    // report leaves the current row, and so the status, as it was.
    if (row >= uint(m_rows.size()))
        return nullptr;
    ui->listWidget->setCurrentRow(int(row));
    return m_rows[int(row)];
}

void InsertionProgress::ProgressUpdate(uint row, int kind, qint64 value, qint64 maximum)
{
    if (InsertionProgressItem *item = ReportRow(row))
        item->ProgressUpdate(kind, value, maximum);
}

void InsertionProgress::ProgressUpdate(uint row, int kind, qint64 value)
{
    // NoValue marks the missing argument; a range report without a maximum, for example, makes the
    // row fall back to 0 to 100.
    ProgressUpdate(row, kind, value, NoValue);
}

void InsertionProgress::ProgressUpdate(uint row, int kind)
{
    ProgressUpdate(row, kind, NoValue, NoValue);
}

void InsertionProgress::StatusUpdate(uint row, const QString &text)
{
    InsertionProgressItem *item = ReportRow(row);
    if (!item)
        return;
    // A stored message becomes the prefix of later texts: with "Run 1" stored, the text "placing"
    // is shown as "Run 1 - placing".
    const auto message = m_statusMessages.constFind(int(row));
    item->StatusUpdate(message == m_statusMessages.constEnd() ? text : *message + QStringLiteral(" - ") + text);
}

void InsertionProgress::SetStatusMessage(uint row, const QString &message)
{
    if (row >= uint(m_rows.size()))
        return;
    m_statusMessages.insert(int(row), message);
    StatusUpdate(row, message);
}
