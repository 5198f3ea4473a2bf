/*
 * Lets the user pick one clock net or a list of data nets from a netlist shown as a tree of cells.
 * Opening the dialog queues InitDesignHierarchy, which builds the tree and starts the first
 * search. Selections, filter edits and buttons all go through RunSearch: it copies the inputs into
 * a job, has SearchTask work on a pool thread while events keep flowing, and hands the result to
 * ApplyResult for listing. The cells and their cached nets are shared by both threads, so they may
 * be deleted only when no search runs. List rows are kept per cached net and reused while the same
 * cache is shown.
 */
#include "ui/coreinsertion/nets/NetConnectionsDialog.h"

#include "ui_NetConnectionsDialog.h"

#include "foundation/app/AppPersistentSettings.h"
#include "foundation/text/StringHelpers.h"
#include "probe/widgets/CircularProgressIndicator.h"
#include "vendortool/link/VivadoIntf.h"
#include "vendortool/netlist/NetlistCell.h"
#include "vendortool/netlist/NetlistExplorer.h"
#include "vendortool/netlist/NetlistObject.h"

#include <QAction>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QRunnable>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <numeric>

// Needed to store these pointers in a QVariant, which is how tree items carry their cell or net.
Q_DECLARE_METATYPE(NetlistCell *)
Q_DECLARE_METATYPE(NetlistObject *)

const char *const NetConnectionsDialog::SignalTypeKey = "CoreInsertion/NetFilter/SignalType";
const char *const NetConnectionsDialog::FilterTypeKey = "CoreInsertion/NetFilter/FilterType";
const char *const NetConnectionsDialog::CaseSensitiveKey = "CoreInsertion/NetFilter/CaseSensitive";
const char *const NetConnectionsDialog::SubModulesKey = "CoreInsertion/NetFilter/SubModules";
const char *const NetConnectionsDialog::FlipFlopsOnlyKey = "CoreInsertion/NetFilter/FlipFlopsOnly";

namespace {

// The full net name a found row adds (kept beside the net, so that a row never reads a net that a
// later search of a discarded cache may delete).
constexpr int FullNameRole = Qt::UserRole + 1;

// Makes a full name relative to a cell: with the separator "/" and the cell "cpu/alu",
// "cpu/alu/sum" becomes "sum". An empty cell name leaves the name whole.
QString StripPrefix(QString name, const QString &cellFullName)
{
    const QString separator = NetlistObject::HierarchySeparator();
    if (!cellFullName.isEmpty())
        name.remove(cellFullName + separator);
    return name;
}

// Hands a search to the pool thread: the GUI thread publishes the job under this lock before the
// pool starts it, and the pool thread takes it under the same lock. The standard library's lock
// is one the thread checker sees (Qt's own locks it does not).
std::mutex g_searchHandOff;

} // namespace

// One search: its inputs, set before it starts, and its result, read once it has ended.
struct NetConnectionsDialog::SearchJob
{
    SearchInput input;
    SearchResult result;
    std::mutex lock;
    std::condition_variable ended;
    // Set in the same locked section that stores the result. Whoever has seen it true through Done
    // or Wait may therefore read the result without the lock.
    bool done = false;

    // Looks without waiting for the search, so the GUI thread can ask from a timer.
    bool Done()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return done;
    }
    // Blocks until the search has ended. The condition is tested before sleeping and after each
    // wake-up, so a search that ended earlier or a spurious wake-up does no harm.
    void Wait()
    {
        std::unique_lock<std::mutex> guard(lock);
        ended.wait(guard, [this] { return done; });
    }
};

namespace {

// Carries a job into the thread pool, which deletes the runnable after run. The shared pointer
// keeps the job alive even if the dialog drops its own reference first.
class SearchRunnable : public QRunnable
{
public:
    using Job = std::shared_ptr<NetConnectionsDialog::SearchJob>;
    explicit SearchRunnable(Job job) : m_job(std::move(job)) {}
    void run() override
    {
        Job job;
        {
            const std::lock_guard<std::mutex> guard(g_searchHandOff);
            job = m_job;
        }
        // No lock is held during the search itself; otherwise Done would stall the GUI thread
        // until it ended.
        NetConnectionsDialog::SearchResult result = NetConnectionsDialog::SearchTask(job->input);
        {
            const std::lock_guard<std::mutex> guard(job->lock);
            job->result = std::move(result);
            job->done = true;
        }
        // Notified after the lock is released, so the woken thread can take it at once. The local
        // pointer keeps the condition variable alive until this call returns.
        job->ended.notify_all();
    }

private:
    Job m_job;
};

} // namespace

NetConnectionsDialog::NetConnectionsDialog(QWidget *parent) : QDialog(parent), ui(new Ui::NetConnectionsDialog)
{
    ui->setupUi(this);
    qRegisterMetaType<QTreeWidgetItem *>("QTreeWidgetItem*");
    connect(this, &NetConnectionsDialog::Status, this, &NetConnectionsDialog::SetStatus);
    ui->status_label->setText(QString());
    // Customized window hints without a close button leave Done and Cancel as the ways out, in
    // line with keyPressEvent ignoring Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    BuildFilterMenu();
    m_progress = ui->progress_widget;
    ui->DesignHierarchy_treeWidget->setHeaderItem(new QTreeWidgetItem(QStringList{tr("Module Name")}));
    // The tree stays silent until DeleteHierarchyTree unblocks it at its end, which
    // InitDesignHierarchy calls first.
    ui->DesignHierarchy_treeWidget->blockSignals(true);
    SetMode(0);
    for (QWidget *w : {static_cast<QWidget *>(ui->hierarchySearch_checkBox), static_cast<QWidget *>(ui->hierarchySearch_comboBox),
                       static_cast<QWidget *>(ui->hierarchySearchFilter_lineEdit),
                       static_cast<QWidget *>(ui->hierarchySearchPattern_lineEdit),
                       static_cast<QWidget *>(ui->hierarchySearch_pushButton)}) {
        w->setEnabled(false);
        w->hide();
    }
    ui->hierarchyFilter_pushButton->setEnabled(m_searchSubmodules);
    // Enter in the filter field runs the search button beside it (the hint rows ask for it);
    // otherwise the dialog would take the first button of the focus chain, the filter menu's.
    ui->hierarchyFilter_pushButton->setDefault(true);
    // Wide buses are listed without their bits, and the first expansion adds them here. The child
    // count keeps a second expansion from adding them again, and the parent test leaves bit rows
    // alone.
    connect(ui->FoundSignals_treeWidget, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (item->childCount() == 0 && !item->parent())
            AddBusNets(item, item->text(0));
    });
}

NetConnectionsDialog::~NetConnectionsDialog()
{
    // A search still running works on the cells deleted below.
    if (m_job)
        m_job->Wait();
    // Tree items hold plain pointers to their cells, so deleting the widgets alone would leak the
    // cells.
    DeleteHierarchyTree();
    ui->DataSignals_listWidget->clear();
    delete ui;
}

// ---------------------------------------------------------------------------------------------
// Set-up by the caller.

void NetConnectionsDialog::SetMode(int mode)
{
    // Mode 1 picks data nets into a list, any other value shows the clock field. SearchTask and
    // AddNets read the same member to choose between clocks and nets.
    m_mode = mode;
    const bool data = mode == 1;
    ui->ClockSignal_label->setVisible(!data);
    ui->ClockSignal_lineEdit->setVisible(!data);
    for (QWidget *w : {static_cast<QWidget *>(ui->DataSignals_label), static_cast<QWidget *>(ui->DataSignals_listWidget),
                       static_cast<QWidget *>(ui->AddAll_pushButton), static_cast<QWidget *>(ui->RemoveAll_pushButton),
                       static_cast<QWidget *>(ui->nrOfProbes_label)})
        w->setVisible(data);
    ui->gridLayout->setColumnStretch(2, data ? 0 : 100);
    ui->gridLayout->setColumnStretch(3, data ? 100 : 0);
}

void NetConnectionsDialog::SetNetlistExplorer(NetlistExplorer *explorer)
{
    m_explorer = explorer;
    if (!explorer)
        return;
    // A unique connection, so that setting the same explorer again does not show each message
    // twice. The signals come from the pool thread during a search and are therefore queued to
    // this one, which RunSearch takes into account.
    connect(explorer, &NetlistExplorer::Status, this, &NetConnectionsDialog::SetStatus, Qt::UniqueConnection);
    connect(explorer, &NetlistExplorer::Log, this, &NetConnectionsDialog::Log, Qt::UniqueConnection);
}

void NetConnectionsDialog::SetClockSignal(const QString &name)
{
    ui->ClockSignal_lineEdit->setText(name);
    // Drives the two Remove buttons, whose state SetControlsEnabled refreshes.
    m_selectionPresent = !name.isEmpty();
    SetControlsEnabled(true);
}

QString NetConnectionsDialog::ClockSignal() const
{
    return ui->ClockSignal_lineEdit->text();
}

void NetConnectionsDialog::SetDataSignals(const QStringList &names)
{
    // Adds in front of what the list already holds and does not look for duplicates; AddNets does
    // that for nets picked by the user.
    ui->DataSignals_listWidget->insertItems(0, names);
    UpdateNrOfProbes();
}

QStringList NetConnectionsDialog::DataSignals() const
{
    QStringList names;
    for (int i = 0; i < ui->DataSignals_listWidget->count(); ++i)
        names << ui->DataSignals_listWidget->item(i)->text();
    return names;
}

int NetConnectionsDialog::exec()
{
    m_progress->startAnimation();
    // The zero timer fires once the event loop of exec runs. Called directly, the initialization
    // would hold up the opening of the dialog.
    QTimer::singleShot(0, this, &NetConnectionsDialog::InitDesignHierarchy);
    return QDialog::exec();
}

void NetConnectionsDialog::SetStatus(const QString &text)
{
    ui->status_label->setText(text);
    // Shows the text at once during long work. It also lets other events run, so a caller has to
    // expect that slots of this dialog were entered before this returns.
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------------------------------------
// The filter menu and its saved settings.

void NetConnectionsDialog::BuildFilterMenu()
{
    // SaveNetFilter finds the actions by position, counted without separators: 0 and 1 signal
    // type, 2 to 4 filter type, 5 case, 6 flip-flops, 7 submodules. FilterMenuEvent finds them by
    // text. A new or moved entry needs a change in both.
    const QStringList groups[] = {{tr("All signals"), tr("MARK_DEBUG signals")},
                                  {tr("Plain text"), tr("Plain text with wildcards"), tr("Regular expression")},
                                  {tr("Case sensitive")},
                                  {tr("Flip-Flops only")},
                                  {tr("Search submodules")}};
    bool first = true;
    for (const QStringList &group : groups) {
        if (!first)
            m_filterMenu.addSeparator();
        first = false;
        for (const QString &text : group) {
            auto *action = new QAction(text, this);
            action->setCheckable(true);
            connect(action, &QAction::triggered, this, &NetConnectionsDialog::FilterMenuEvent);
            m_filterMenu.addAction(action);
        }
    }
    // Comes after the loop because loading ends in SaveNetFilter, which ticks the actions made
    // above.
    LoadNetFilter();
}

void NetConnectionsDialog::LoadNetFilter()
{
    AppPersistentSettings settings;
    // One key stands for all five, since SaveNetFilter writes them together. Without it the
    // members keep the values they have.
    if (settings.contains(QLatin1String(SignalTypeKey))) {
        m_signalType = settings.value(QLatin1String(SignalTypeKey)).toInt();
        m_filterType = settings.value(QLatin1String(FilterTypeKey)).toInt();
        m_caseSensitive = settings.value(QLatin1String(CaseSensitiveKey)).toBool();
        m_searchSubmodules = settings.value(QLatin1String(SubModulesKey)).toBool();
        m_flipFlopsOnly = settings.value(QLatin1String(FlipFlopsOnlyKey)).toBool();
    }
    // Values outside the menu's choices read as the first choice.
    if (m_signalType < 0 || m_signalType > 1)
        m_signalType = 0;
    if (m_filterType < 0 || m_filterType > 2)
        m_filterType = 0;
    // Writes corrected values back and brings the menu's ticks in line with the members.
    SaveNetFilter();
}

void NetConnectionsDialog::SaveNetFilter()
{
    const QList<QAction *> actions = m_filterMenu.actions();
    QList<QAction *> checkable;
    for (QAction *a : actions)
        if (!a->isSeparator())
            checkable << a;
    // setChecked does not emit triggered, so setting the ticks here does not lead back into
    // FilterMenuEvent.
    checkable.at(0)->setChecked(m_signalType == 0);
    checkable.at(1)->setChecked(m_signalType == 1);
    for (int i = 0; i < 3; ++i)
        checkable.at(2 + i)->setChecked(m_filterType == i);
    checkable.at(5)->setChecked(m_caseSensitive);
    checkable.at(6)->setChecked(m_flipFlopsOnly);
    checkable.at(7)->setChecked(m_searchSubmodules);
    ui->hierarchyFilter_pushButton->setEnabled(m_searchSubmodules);
    AppPersistentSettings settings;
    settings.setValue(QLatin1String(SignalTypeKey), m_signalType);
    settings.setValue(QLatin1String(FilterTypeKey), m_filterType);
    settings.setValue(QLatin1String(CaseSensitiveKey), m_caseSensitive);
    settings.setValue(QLatin1String(SubModulesKey), m_searchSubmodules);
    settings.setValue(QLatin1String(FlipFlopsOnlyKey), m_flipFlopsOnly);
}

void NetConnectionsDialog::ShowFilterMenu()
{
    m_filterMenu.popup(QCursor::pos());
}

void NetConnectionsDialog::on_filterSettings_pushButton_clicked()
{
    ShowFilterMenu();
}

void NetConnectionsDialog::FilterMenuEvent()
{
    auto *action = qobject_cast<QAction *>(sender());
    // Qt has already flipped the tick when this slot runs. Without a link the members stay
    // unchanged, and SaveNetFilter puts the tick back to match them.
    if (!action || !m_vivado || !m_vivado->CheckLink(true)) {
        SaveNetFilter();
        return;
    }
    SetControlsEnabled(false);
    const QString text = action->text();
    bool hint = m_searchSubmodules;
    if (text == tr("All signals"))
        m_signalType = 0;
    else if (text == tr("MARK_DEBUG signals"))
        m_signalType = 1;
    else if (text == tr("Plain text"))
        m_filterType = 0;
    else if (text == tr("Plain text with wildcards"))
        m_filterType = 1;
    else if (text == tr("Regular expression"))
        m_filterType = 2;
    else if (text == tr("Case sensitive"))
        m_caseSensitive = action->isChecked();
    else if (text == tr("Flip-Flops only"))
        m_flipFlopsOnly = action->isChecked();
    else if (text == tr("Search submodules")) {
        m_searchSubmodules = action->isChecked();
        // The value read before the comparison was the old one; the search below has to follow the
        // new choice.
        hint = m_searchSubmodules;
    }
    // Also gives the first two groups their one-of-several behaviour: clicking the ticked "Plain
    // text" unticks it, m_filterType stays 0, and this call ticks it again.
    SaveNetFilter();
    RunSearch(false, hint);
    SetControlsEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// The hierarchy.

NetlistCell *NetConnectionsDialog::CellOf(const QTreeWidgetItem *item) const
{
    // Gives null for a null item and for one that carries no cell.
    return item ? item->data(0, Qt::UserRole).value<NetlistCell *>() : nullptr;
}

void NetConnectionsDialog::DeleteHierarchyTree()
{
    // The found rows name nets of the cells deleted here.
    ReleaseFoundRows();
    QTreeWidget *tree = ui->DesignHierarchy_treeWidget;
    QList<QTreeWidgetItem *> stack;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        stack << tree->topLevelItem(i);
    // Each parent is added before its children: a root with children a and b gives root, b, a.
    // Reversed, this is a, b, root, the order in which they can be deleted.
    QList<NetlistCell *> cells;
    while (!stack.isEmpty()) {
        QTreeWidgetItem *item = stack.takeLast();
        cells << CellOf(item);
        for (int i = 0; i < item->childCount(); ++i)
            stack << item->child(i);
    }
    // Children before their parents: a cell's full name reads its parent.
    std::reverse(cells.begin(), cells.end());
    {
        // Clearing would otherwise report a changed selection and could start a search on cells
        // about to go.
        const QSignalBlocker blocker(tree);
        tree->clear();
    }
    qDeleteAll(cells);
    // Also ends the blocking begun in the constructor, so it must come after the clearing above.
    tree->blockSignals(false);
}

// Builds the tree anew and runs the first search. Returns 0 when done, -1 without an explorer, or
// the explorer's status when the top module cannot be read; in the latter two cases the tree stays
// empty.
int NetConnectionsDialog::InitDesignHierarchy()
{
    DeleteHierarchyTree();
    SetStatus(tr("Initializing design hierarchy"));
    if (!m_explorer)
        return -1;
    QString top;
    const int status = m_explorer->TopModule(&top);
    if (status != 0)
        return status;
    auto *root = new NetlistCell;
    root->SetName(top);
    // Has to be set before the children are added, because StripPrefix uses it to cut their names.
    NetlistObject::SetHierarchySeparator(m_explorer->HierarchySeparator());
    auto *rootItem = new QTreeWidgetItem(QStringList{top});
    rootItem->setData(0, Qt::UserRole, QVariant::fromValue(root));
    ui->DesignHierarchy_treeWidget->addTopLevelItem(rootItem);
    AddChildren(rootItem);
    root->SetChildrenFetched(true);
    // Expanding runs the itemExpanded slot, which fetches the children of the root's children. The
    // tree is thus loaded one level ahead, and cells that contain others can show as expandable.
    rootItem->setExpanded(true);
    // Keeps the selection slot from starting its own search; the one below runs after the net
    // filter has been reset.
    m_initializing = true;
    ui->DesignHierarchy_treeWidget->setCurrentItem(rootItem);
    m_initializing = false;
    SetControlsEnabled(false);
    m_params = NetFilter();
    RunSearch(false, m_searchSubmodules);
    SetControlsEnabled(true);
    rootItem->setSelected(true);
    return 0;
}

void NetConnectionsDialog::AddChildren(QTreeWidgetItem *item)
{
    NetlistCell *cell = CellOf(item);
    QStringList names;
    if (!m_explorer || m_explorer->ChildCells(cell, &names) != 0)
        return;
    InitNaturalCompare();
    std::sort(names.begin(), names.end(), NaturalLessThan);
    const QString prefix = cell->FullName();
    for (const QString &name : names) {
        if (name.isEmpty())
            continue;
        auto *child = new NetlistCell(cell);
        // The explorer's names hold the whole path, while a cell stores its own part and builds
        // the full name through its parent. Without the cut the path would appear twice.
        child->SetName(StripPrefix(name, prefix));
        auto *childItem = new QTreeWidgetItem(item, QStringList{child->Name()});
        childItem->setData(0, Qt::UserRole, QVariant::fromValue(child));
    }
}

bool NetConnectionsDialog::IsChildOf(const QString &parentName, const QString &child)
{
    const QString separator = NetlistObject::HierarchySeparator();
    const int at = child.lastIndexOf(separator);
    // A name without a separator has no parent part. An empty parent name must be ruled out too,
    // since endsWith is true for an empty text and would claim every cell.
    if (parentName.isEmpty() || separator.isEmpty() || at < 0)
        return false;
    return child.left(at).endsWith(parentName);
}

// Asks once for the children of many cells instead of once per cell. The answer is one flat list,
// so each name is matched to a parent item and goes to the first one that fits.
void NetConnectionsDialog::AddChildCells(const QList<QTreeWidgetItem *> &items)
{
    if (items.isEmpty() || !m_explorer)
        return;
    SetStatus(tr("Finding hierarchy..."));
    QList<NetlistCell *> cells;
    for (QTreeWidgetItem *item : items)
        cells << CellOf(item);
    QStringList names;
    m_explorer->ChildCellsOfMany(cells, &names);
    for (const QString &name : names) {
        if (name.isEmpty())
            continue;
        for (QTreeWidgetItem *item : items) {
            NetlistCell *parentCell = CellOf(item);
            if (!IsChildOf(parentCell->Name(), name))
                continue;
            auto *child = new NetlistCell(parentCell);
            child->SetName(StripPrefix(name, parentCell->FullName()));
            auto *childItem = new QTreeWidgetItem(item, QStringList{child->Name()});
            childItem->setData(0, Qt::UserRole, QVariant::fromValue(child));
            break;
        }
    }
}

void NetConnectionsDialog::on_DesignHierarchy_treeWidget_itemExpanded(QTreeWidgetItem *item)
{
    if (!m_vivado || !m_vivado->CheckLink(true))
        return;
    SetControlsEnabled(false);
    QList<QTreeWidgetItem *> pending;
    for (int i = 0; i < item->childCount(); ++i) {
        NetlistCell *cell = CellOf(item->child(i));
        if (cell && !cell->ChildrenFetched()) {
            // Marked before the request, since AddChildCells lets events run through SetStatus and
            // another expansion must not fetch the same cell twice.
            cell->SetChildrenFetched(true);
            pending << item->child(i);
        }
    }
    AddChildCells(pending);
    SetControlsEnabled(true);
}

void NetConnectionsDialog::on_DesignHierarchy_treeWidget_itemSelectionChanged()
{
    if (m_initializing || !m_vivado || !m_vivado->CheckLink(true))
        return;
    SetControlsEnabled(false);
    RunSearch(false, m_searchSubmodules);
    SetControlsEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Searching.

NetConnectionsDialog::SearchInput NetConnectionsDialog::TakeInputs(bool hierarchySearch, bool showHint) const
{
    // Copies widget texts and settings so the pool thread touches neither widgets nor members. The
    // cell and the explorer remain shared pointers to live objects, not copies.
    SearchInput input;
    input.explorer = m_explorer;
    input.cell = CellOf(ui->DesignHierarchy_treeWidget->currentItem());
    input.mode = m_mode;
    input.markDebugOnly = m_signalType == 1;
    input.flipFlopsOnly = m_flipFlopsOnly;
    input.searchSubmodules = m_searchSubmodules;
    input.params = m_params;
    input.filterType = m_filterType;
    input.caseSensitive = m_caseSensitive;
    input.filterText = ui->filterSignals_lineEdit->text();
    input.hierarchySearch = hierarchySearch;
    input.showHint = showHint;
    return input;
}

QString NetConnectionsDialog::WildcardPattern(const QString &text)
{
    // Stars become ".*" and everything between them is matched literally. "data*" gives "^data.*",
    // "*clk" gives ".*clk$" and "a.b" gives "^a\.b$".
    QString pattern;
    const QStringList parts = text.split(QLatin1Char('*'));
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            pattern += QStringLiteral(".*");
        pattern += QRegularExpression::escape(parts.at(i));
    }
    // An end without a star is anchored; otherwise "clk" would also match "clk_en", because the
    // expression may match anywhere in a name.
    if (!text.startsWith(QLatin1Char('*')))
        pattern.prepend(QLatin1Char('^'));
    if (!text.endsWith(QLatin1Char('*')))
        pattern.append(QLatin1Char('$'));
    return pattern;
}

QVector<int> NetConnectionsDialog::FilterPositions(const QStringList &names, int filterType, bool caseSensitive,
                                                   const QString &text)
{
    // Holds positions in names in ascending order, so callers can pick rows made for those same
    // positions. Type 0 looks for the text anywhere, 1 uses wildcards and any other type a regular
    // expression.
    QVector<int> kept;
    if (text.isEmpty()) {
        kept.resize(names.size());
        // An empty filter keeps everything: three names give 0, 1, 2.
        std::iota(kept.begin(), kept.end(), 0);
        return kept;
    }
    if (filterType == 0) {
        const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
        for (int i = 0; i < names.size(); ++i)
            if (names.at(i).contains(text, cs))
                kept << i;
        return kept;
    }
    const QRegularExpression re(filterType == 1 ? WildcardPattern(text) : text,
                                caseSensitive ? QRegularExpression::NoPatternOption
                                              : QRegularExpression::CaseInsensitiveOption);
    // An incomplete expression such as "(" is common while the user types; it keeps nothing
    // instead of failing.
    if (!re.isValid())
        return kept;
    for (int i = 0; i < names.size(); ++i)
        if (re.match(names.at(i)).hasMatch())
            kept << i;
    return kept;
}

QStringList NetConnectionsDialog::Filter(const QStringList &names, int filterType, bool caseSensitive,
                                         const QString &text)
{
    QStringList kept;
    for (int i : FilterPositions(names, filterType, caseSensitive, text))
        kept << names.at(i);
    return kept;
}

// Runs on the pool thread and touches no widget, but it does change the cell's filter and cache.
// It brings the cache up to date if needed and then returns which cached nets pass the text
// filter. Without a cell or explorer the result names no cell, and ApplyResult empties the list.
NetConnectionsDialog::SearchResult NetConnectionsDialog::SearchTask(const SearchInput &input)
{
    SearchResult result;
    NetlistCell *cell = input.cell;
    if (!cell || !input.explorer)
        return result;
    result.cell = cell;
    // Through submodules the cache of the key in force is deleted and read again.
    result.cacheChanged = input.searchSubmodules;
    cell->SetFilter(input.markDebugOnly, input.flipFlopsOnly, input.searchSubmodules, input.searchSubmodules);
    result.filterKey = cell->FilterKey();
    // With the net filter enabled, the explorer is asked just when a search button started this
    // run. Otherwise it is asked when the cell has no cache for the filter set above, so typing
    // further letters can work on cached nets.
    const bool query = input.params.enabled ? input.hierarchySearch : !cell->HasCachedChildren();
    if (query) {
        result.cacheChanged = true;
        NetSearchFlags flags;
        flags.markDebugOnly = input.markDebugOnly;
        flags.flipFlopsOnly = input.flipFlopsOnly;
        const QList<NetlistObject *> *found = nullptr;
        const int status = input.mode == 0
                               ? input.explorer->FindClocksInCell(cell, &flags, &input.params, &found)
                               : input.explorer->FindNetsInCell(cell, &flags, &input.params, &found);
        if (status == 0 && found) {
            const QString prefix = cell->FullName();
            for (const NetlistObject *item : *found) {
                if (item->Name().isEmpty())
                    continue;
                // The cell gets net objects of its own, named relative to it; the explorer's list
                // is only read.
                auto *net = new NetlistObject(cell);
                net->SetName(StripPrefix(item->Name(), prefix));
                cell->AddCachedChild(net);
            }
        }
    }
    if (input.showHint) {
        result.hint = true;
        return result;
    }
    const QList<NetlistObject *> *cached = cell->CachedChildren();
    if (!cached)
        return result;
    // Built in cache order, so position i in names, in kept and in the row list all mean the same
    // net.
    QStringList names;
    names.reserve(cached->size());
    for (const NetlistObject *net : *cached)
        names << net->Name();
    result.kept = FilterPositions(names, input.filterType, input.caseSensitive, input.filterText);
    return result;
}

void NetConnectionsDialog::RunSearch(bool hierarchySearch, bool showHint)
{
    // Events run during a search, so this can be entered again. The nested call just notes its
    // request, replacing an earlier one, and the outer call runs it: three keystrokes during one
    // search lead to one further search, not three.
    if (m_searchRunning) {
        m_searchPending = true;
        m_pendingHierarchySearch = hierarchySearch;
        m_pendingShowHint = showHint;
        return;
    }
    m_searchRunning = true;
    for (;;) {
        // Read anew in each round, so a pending request uses the text and selection of now, not of
        // when it was made.
        const SearchInput input = TakeInputs(hierarchySearch, showHint);
        ++m_searchesRun;
        auto job = std::make_shared<SearchJob>();
        job->input = input;
        auto *runnable = new SearchRunnable(job);
        {
            const std::lock_guard<std::mutex> guard(g_searchHandOff);
            // Kept so that the destructor can wait for the search before it deletes the cells.
            m_job = job;
        }
        QThreadPool::globalInstance()->start(runnable);
        // Events are taken while the search runs; a look every millisecond sees it end.
        QEventLoop loop;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &loop, [&loop, job] {
            if (job->Done())
                loop.quit();
        });
        poll.start(SearchPollMs);
        // A search that has already ended skips the event loop.
        if (!job->Done())
            loop.exec();
        poll.stop();
        // The explorer's status lines of this search reach us queued from its thread: show them
        // now, so that none of them lands over the list's own status while the list is made.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        // Applied even with a newer request waiting; MakeRows then stops at its next pause.
        ApplyResult(job->result);
        if (!m_searchPending)
            break;
        m_searchPending = false;
        hierarchySearch = m_pendingHierarchySearch;
        showHint = m_pendingShowHint;
    }
    m_searchRunning = false;
    emit Status(QString());
}

void NetConnectionsDialog::ApplyResult(const SearchResult &result)
{
    QTreeWidget *tree = ui->FoundSignals_treeWidget;
    SetStatus(tr("Updating list..."));
    // Hint rows are made for the occasion and do not belong to m_rows. m_rowsListed stays false,
    // which makes the next TakeFoundRows delete them, and m_netsListed false keeps the Add buttons
    // off.
    if (result.hint) {
        TakeFoundRows();
        m_netsListed = false;
        tree->addTopLevelItems({new QTreeWidgetItem(QStringList{QString()}),
                                new QTreeWidgetItem(QStringList{tr("Press 'Enter' key in the 'Signal filter' field")}),
                                new QTreeWidgetItem(QStringList{tr("or click on the 'Search' button to update.")})});
        return;
    }
    if (!result.cell) {
        TakeFoundRows();
        m_netsListed = false;
        return;
    }
    const QList<NetlistObject *> *cached = result.cell->CachedChildren();
    // Rows are reused while cell, filter key and cache are the same, so a changed text filter
    // merely picks other rows. Any difference, the number of nets included, means rows could point
    // to the wrong net, and all are dropped.
    if (result.cell != m_rowsCell || result.filterKey != m_rowsKey || result.cacheChanged ||
        m_rows.size() != (cached ? cached->size() : 0)) {
        ReleaseFoundRows();
        m_rowsCell = result.cell;
        m_rowsKey = result.filterKey;
        // One empty slot per cached net; MakeRows fills a slot when its net first passes the
        // filter.
        m_rows.fill(nullptr, cached ? cached->size() : 0);
        const QString cellName = result.cell->FullName();
        m_rowsPrefix = cellName.isEmpty() ? QString() : cellName + NetlistObject::HierarchySeparator();
    }
    // The list changes in one step once its rows are made, so that it is never partial (rows of
    // another cell's list have gone above); a newer request ends the making here and lists its own
    // rows, reusing those made so far.
    if (!MakeRows(result)) {
        ++m_listsSuperseded;
        return;
    }
    QList<QTreeWidgetItem *> rows;
    rows.reserve(result.kept.size());
    for (int at : result.kept)
        rows << m_rows.at(at);
    tree->setUpdatesEnabled(false);
    // The old rows must leave the tree first, since some of them may be in the new list and an
    // item cannot be added while it is still in a tree.
    TakeFoundRows();
    tree->addTopLevelItems(rows);
    // Tells TakeFoundRows that the listed items belong to m_rows and must not be deleted. It has
    // to follow that call, which resets the flag.
    m_rowsListed = true;
    m_netsListed = !rows.isEmpty();
    // A busy dialog keeps painting off until SetControlsEnabled turns it on again.
    tree->setUpdatesEnabled(!m_busy);
    ++m_listsFilled;
}

// Makes the missing rows in slices of m_fillSliceMs, letting events run in between so that a long
// list does not freeze the window. False means the work was overtaken; rows finished so far stay
// in m_rows.
bool NetConnectionsDialog::MakeRows(const SearchResult &result)
{
    const QList<NetlistObject *> *cached = m_rowsCell->CachedChildren();
    if (!cached)
        return true;
    QElapsedTimer slice;
    slice.start();
    for (int at : result.kept) {
        if (m_rows.at(at))
            continue;
        if (slice.elapsed() >= m_fillSliceMs) {
            // These events can release the rows and even delete the cell. The test after them
            // therefore compares m_rowsCell before it reads the cached list, which may no longer
            // exist.
            QCoreApplication::processEvents();
            // A newer request, or rows let go meanwhile: the next search lists its own.
            if (m_searchPending || m_rowsCell != result.cell || m_rows.size() != cached->size())
                return false;
            slice.restart();
        }
        m_rows[at] = MakeRow(cached->at(at));
    }
    return true;
}

QTreeWidgetItem *NetConnectionsDialog::MakeRow(NetlistObject *net) const
{
    auto *item = new QTreeWidgetItem;
    const QString name = net->Name();
    item->setText(0, name);
    item->setData(0, Qt::UserRole, QVariant::fromValue(net));
    item->setData(0, FullNameRole, m_rowsPrefix + name);
    // Three cases by bus width: up to EagerBusBits the bit rows are made now, a wider bus gets
    // just the expand arrow and its bits on first expansion, and the rest are plain rows without
    // children.
    const int width = BusNameWidth(name);
    if (width > 1 && width <= EagerBusBits)
        AddBusNets(item, name);
    else if (width > EagerBusBits)
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    else
        // Spares the view a look-up per row each time it lays out a long list.
        item->setFlags(item->flags() | Qt::ItemNeverHasChildren);
    return item;
}

void NetConnectionsDialog::TakeFoundRows()
{
    QTreeWidget *tree = ui->FoundSignals_treeWidget;
    const QList<QTreeWidgetItem *> rows = tree->invisibleRootItem()->takeChildren();
    // takeChildren hands the items over without deleting them. Rows owned by m_rows live on for
    // reuse; anything else, such as hint rows, is deleted here.
    if (!m_rowsListed)
        qDeleteAll(rows);
    m_rowsListed = false;
}

// Drops all rows and forgets their cell, so the next ApplyResult starts afresh. Must run before
// the cell or its nets are deleted.
void NetConnectionsDialog::ReleaseFoundRows()
{
    {
        const QSignalBlocker blocker(ui->FoundSignals_treeWidget);
        TakeFoundRows();
    }
    // Slots not yet filled are null, which delete accepts.
    qDeleteAll(m_rows);
    m_rows.clear();
    m_rowsCell = nullptr;
    m_netsListed = false;
    m_rowsPrefix.clear();
}

void NetConnectionsDialog::AddBusNets(QTreeWidgetItem *item, const QString &name) const
{
    QStringList indices;
    // For the base "data" and the index "3" the row reads "data[3]". A name that does not split as
    // a bus gets no children.
    QString base;
    if (!SplitBusName(name, indices, base))
        return;
    QList<QTreeWidgetItem *> bits;
    bits.reserve(indices.size());
    for (const QString &index : indices)
        bits << new QTreeWidgetItem(QStringList{QStringLiteral("%1%2%3%4").arg(base, QStringLiteral("["), index,
                                                                              QStringLiteral("]"))});
    item->addChildren(bits);
}

void NetConnectionsDialog::on_filterSignals_lineEdit_textChanged(const QString &text)
{
    Q_UNUSED(text)
    if (!m_vivado || !m_vivado->CheckLink(true))
        return;
    // Unlike the other handlers this one does not make the dialog busy, because disabling the
    // field would interrupt the typing. Further keystrokes therefore arrive during the search and
    // become pending requests.
    m_progress->startAnimation();
    RunSearch(false, m_searchSubmodules);
    // Still running means this call was a nested one that left a request; the outer call does the
    // tidying up.
    if (m_searchRunning)
        return;
    // A search asked for meanwhile by a control that makes the dialog busy ends here.
    if (m_busy)
        SetControlsEnabled(true);
    m_progress->stopAnimation();
    ui->AddSelection_pushButton->setEnabled(m_netsListed);
    ui->AddAll_pushButton->setEnabled(m_netsListed);
    ui->filterSignals_lineEdit->setFocus();
}

void NetConnectionsDialog::on_hierarchyFilter_pushButton_clicked()
{
    if (m_initializing || !m_vivado || !m_vivado->CheckLink(true))
        return;
    SetControlsEnabled(false);
    // Enabled for this one search: together with the first argument of RunSearch it makes
    // SearchTask ask the explorer. The pattern "*" lets every name through, and the text in the
    // filter field narrows the list afterwards.
    m_params.enabled = true;
    m_params.hierarchical = true;
    m_params.matchKind = NetFilter::Glob;
    m_params.filterPattern = QStringLiteral("*");
    m_params.namePattern.clear();
    RunSearch(true, false);
    // Left enabled, the filter would stop later searches from filling an empty cache, as
    // SearchTask then queries for the search buttons alone.
    m_params.enabled = false;
    m_params.hierarchical = false;
    m_params.filterPattern.clear();
    SetControlsEnabled(true);
}

void NetConnectionsDialog::on_hierarchySearch_checkBox_clicked(bool checked)
{
    for (QWidget *w : {static_cast<QWidget *>(ui->hierarchySearch_comboBox),
                       static_cast<QWidget *>(ui->hierarchySearchFilter_lineEdit),
                       static_cast<QWidget *>(ui->hierarchySearchPattern_lineEdit),
                       static_cast<QWidget *>(ui->hierarchySearch_pushButton)})
        w->setEnabled(checked);
    m_params.enabled = checked;
    RunSearch(false, m_searchSubmodules);
}

void NetConnectionsDialog::on_hierarchySearch_pushButton_clicked()
{
    if (m_initializing || !m_vivado || !m_vivado->CheckLink(true))
        return;
    // The index is used directly as the match kind, so the order of the box's entries matters.
    m_params.matchKind = ui->hierarchySearch_comboBox->currentIndex();
    m_params.filterPattern = ui->hierarchySearchFilter_lineEdit->text();
    m_params.namePattern = ui->hierarchySearchPattern_lineEdit->text();
    m_params.hierarchical = true;
    SetControlsEnabled(false);
    RunSearch(true, false);
    SetControlsEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Picking.

QString NetConnectionsDialog::NetNameOf(const QTreeWidgetItem *item) const
{
    if (!item->parent())
        return item->data(0, FullNameRole).toString();
    // A bit row is named like its bus row, relative to the cell searched (through submodules the
    // name holds the path below the cell): the bus's full name with its row text replaced.
    const QTreeWidgetItem *bus = item->parent();
    const QString busName = bus->data(0, FullNameRole).toString();
    const QString busText = bus->text(0);
    if (!busName.endsWith(busText))
        return item->text(0);
    // Row text "u1/data[7:0]" with the full name "top/u1/data[7:0]" leaves the first 4 characters,
    // "top/", and the bit row "u1/data[3]" makes it "top/u1/data[3]".
    return busName.left(busName.size() - busText.size()) + item->text(0);
}

void NetConnectionsDialog::AddNets(const QList<QTreeWidgetItem *> &items)
{
    QStringList present = DataSignals();
    // Holds the names listed before and those added in this call, so neither kind comes in twice.
    // Whole texts are compared: a bus and one of its bits are two entries.
    QSet<QString> known(present.begin(), present.end());
    QStringList added;
    for (const QTreeWidgetItem *item : items) {
        // Hint rows carry no net and add nothing.
        if (!item->parent() && item->data(0, FullNameRole).toString().isEmpty())
            continue;
        const QString name = NetNameOf(item);
        // Each row replaces the clock set by the one before, so with several rows the last one
        // remains.
        if (m_mode == 0) {
            SetClockSignal(name);
        } else if (!known.contains(name)) {
            known.insert(name);
            added << name;
        }
    }
    if (!added.isEmpty())
        ui->DataSignals_listWidget->addItems(added);
    UpdateNrOfProbes();
}

void NetConnectionsDialog::on_AddSelection_pushButton_clicked()
{
    AddNets(ui->FoundSignals_treeWidget->selectedItems());
}

void NetConnectionsDialog::on_FoundSignals_treeWidget_doubleClicked(const QModelIndex &index)
{
    Q_UNUSED(index)
    AddNets(ui->FoundSignals_treeWidget->selectedItems());
}

void NetConnectionsDialog::on_AddAll_pushButton_clicked()
{
    QTreeWidget *tree = ui->FoundSignals_treeWidget;
    QList<QTreeWidgetItem *> items;
    items.reserve(tree->topLevelItemCount());
    // Takes top-level rows alone, so a bus goes in once as a whole and not again bit by bit.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        items << tree->topLevelItem(i);
    AddNets(items);
}

void NetConnectionsDialog::on_RemoveSelection_pushButton_clicked()
{
    // For data nets, deleting a list item also removes it from its widget.
    if (m_mode == 0)
        SetClockSignal(QString());
    else
        qDeleteAll(ui->DataSignals_listWidget->selectedItems());
    UpdateNrOfProbes();
}

void NetConnectionsDialog::on_RemoveAll_pushButton_clicked()
{
    if (m_mode == 0)
        SetClockSignal(QString());
    else
        ui->DataSignals_listWidget->clear();
    UpdateNrOfProbes();
}

int NetConnectionsDialog::ProbeCount() const
{
    // A bus counts with its width, not as one entry: two 8-bit buses take 16 probes.
    int count = 0;
    for (int i = 0; i < ui->DataSignals_listWidget->count(); ++i)
        count += BusNameWidth(ui->DataSignals_listWidget->item(i)->text());
    return count;
}

void NetConnectionsDialog::UpdateNrOfProbes()
{
    const int count = ProbeCount();
    if (count <= MaxProbes)
        ui->nrOfProbes_label->setText(tr("Number of probes : %1").arg(count));
    else
        ui->nrOfProbes_label->setText(
            tr("<font color='red'>Number of probes : %1. Maximum allowed is %2!</font>").arg(count).arg(MaxProbes));
    // In clock mode SetClockSignal keeps this flag instead.
    if (m_mode == 1)
        m_selectionPresent = ui->DataSignals_listWidget->count() > 0;
    // Passes on the present state, so the buttons are refreshed without ending or starting a busy
    // phase.
    SetControlsEnabled(!m_busy);
}

// Switches between busy and idle and recomputes the state of the buttons. A request for idle is
// ignored while a search runs in a busy dialog, for instance when a net is added meanwhile.
void NetConnectionsDialog::SetControlsEnabled(bool enabled)
{
    // A search still running ends by making the dialog idle itself.
    if (enabled && m_searchRunning && m_busy)
        return;
    m_busy = !enabled;
    ui->DesignHierarchy_treeWidget->setUpdatesEnabled(enabled);
    ui->FoundSignals_treeWidget->setUpdatesEnabled(enabled);
    if (enabled)
        m_progress->stopAnimation();
    else
        m_progress->startAnimation();
    ui->status_label->setVisible(!enabled);
    // Cancel is disabled too, so the buttons cannot close the dialog in the middle of busy work.
    for (QWidget *w : {static_cast<QWidget *>(ui->filterSignals_lineEdit),
                       static_cast<QWidget *>(ui->DesignHierarchy_treeWidget),
                       static_cast<QWidget *>(ui->FoundSignals_treeWidget),
                       static_cast<QWidget *>(ui->ClockSignal_lineEdit),
                       static_cast<QWidget *>(ui->DataSignals_listWidget),
                       static_cast<QWidget *>(ui->Cancel_pushButton)})
        w->setEnabled(enabled);
    // Too many probes keep Done off even when idle, so an oversized list cannot be confirmed.
    ui->Done_pushButton->setEnabled(enabled && ProbeCount() <= MaxProbes);
    ui->hierarchyFilter_pushButton->setEnabled(m_searchSubmodules);
    ui->AddSelection_pushButton->setEnabled(m_netsListed);
    ui->AddAll_pushButton->setEnabled(m_netsListed);
    ui->RemoveSelection_pushButton->setEnabled(m_selectionPresent);
    ui->RemoveAll_pushButton->setEnabled(m_selectionPresent);
    if (enabled)
        repaint();
}

// ---------------------------------------------------------------------------------------------
// Closing.

void NetConnectionsDialog::on_Done_pushButton_clicked()
{
    // The outcome is kept in m_result, 0 for Done and 1 for Cancel. Both close the dialog the same
    // way, so the return value of exec does not tell them apart.
    m_result = 0;
    close();
}

void NetConnectionsDialog::on_Cancel_pushButton_clicked()
{
    m_result = 1;
    close();
}

void NetConnectionsDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog would close on Escape, and then m_result would be set by neither button.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}
