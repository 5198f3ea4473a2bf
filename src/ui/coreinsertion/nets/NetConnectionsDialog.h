#pragma once

#include "vendortool/netlist/NetSearch.h"

#include <QDialog>
#include <QList>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class CircularProgressIndicator;
class NetlistCell;
class NetlistExplorer;
class NetlistObject;
class QTreeWidgetItem;
class VivadoIntf;
namespace Ui {
class NetConnectionsDialog;
}

// "Connect Probes": picks nets of the synthesized design open in the linked Vivado, one clock
// (mode 0) or the data signals of a data group (mode 1). The design hierarchy is a tree fetched one
// level ahead of what is expanded; the nets of the current cell are searched on the thread pool
// and filtered by name (plain text, wildcards or a regular expression). Searches run one at a time
// with their inputs taken on the GUI thread; a search asked for while one runs is run next, the
// latest request replacing an earlier waiting one.
class NetConnectionsDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MaxProbes = 2048;
    // Bus rows of wider buses are made when the bus row is expanded.
    static constexpr int EagerBusBits = 1024;
    // Rows of found nets are made in slices of about this time, the GUI taking its events between
    // slices, so that a cell of many nets never freezes the dialog.
    static constexpr int FillSliceMs = 15;
    // How often the GUI thread looks whether a search has ended while it takes events.
    static constexpr int SearchPollMs = 1;
    static const char *const SignalTypeKey;
    static const char *const FilterTypeKey;
    static const char *const CaseSensitiveKey;
    static const char *const SubModulesKey;
    static const char *const FlipFlopsOnlyKey;

    // What one search works on, taken on the GUI thread before it starts.
    struct SearchInput
    {
        NetlistExplorer *explorer = nullptr;
        NetlistCell *cell = nullptr;
        int mode = 0;
        bool markDebugOnly = false;
        bool flipFlopsOnly = false;
        bool searchSubmodules = false;
        NetFilter params;
        int filterType = 0;
        bool caseSensitive = false;
        QString filterText;
        bool hierarchySearch = false;
        bool showHint = false;
    };
    struct SearchResult
    {
        bool hint = false;
        NetlistCell *cell = nullptr;
        int filterKey = 0;
        // The task added nets to the cell's cache or deleted some: rows made before are stale.
        bool cacheChanged = false;
        // Positions in the cell's cache of the nets that pass the name filter, in cache order.
        QVector<int> kept;
    };

    // A search handed to the pool thread.
    struct SearchJob;

    explicit NetConnectionsDialog(QWidget *parent = nullptr);
    ~NetConnectionsDialog() override;

    void SetMode(int mode);
    int Mode() const { return m_mode; }
    void SetVivadoIntf(VivadoIntf *vivado) { m_vivado = vivado; }
    void SetNetlistExplorer(NetlistExplorer *explorer);
    void SetClockSignal(const QString &name);
    QString ClockSignal() const;
    void SetDataSignals(const QStringList &names);
    QStringList DataSignals() const;
    int Result() const { return m_result; }
    bool IsSearching() const { return m_searchRunning; }
    int SearchesRun() const { return m_searchesRun; }
    // Lists made in full, and lists whose making a newer search request cut short.
    int ListsFilled() const { return m_listsFilled; }
    int ListsSuperseded() const { return m_listsSuperseded; }
    void SetFillSliceMs(int ms) { m_fillSliceMs = ms; }
    QMenu *FilterMenu() { return &m_filterMenu; }

    // The names that pass the filter (0 plain text, 1 wildcards, 2 regular expression).
    static QStringList Filter(const QStringList &names, int filterType, bool caseSensitive, const QString &text);
    // The positions of those names.
    static QVector<int> FilterPositions(const QStringList &names, int filterType, bool caseSensitive,
                                        const QString &text);
    // The regular expression of a wildcard filter: only "*" is special.
    static QString WildcardPattern(const QString &text);
    static SearchResult SearchTask(const SearchInput &input);

signals:
    void Log(const QString &text, quint32 level, bool msgBox = false);
    void Status(const QString &text);

public slots:
    int exec() override;
    int InitDesignHierarchy();
    void SetStatus(const QString &text);
    void UpdateNrOfProbes();
    void ShowFilterMenu();
    void FilterMenuEvent();

    void on_DesignHierarchy_treeWidget_itemExpanded(QTreeWidgetItem *item);
    void on_DesignHierarchy_treeWidget_itemSelectionChanged();
    void on_FoundSignals_treeWidget_doubleClicked(const QModelIndex &index);
    void on_filterSignals_lineEdit_textChanged(const QString &text);
    void on_filterSettings_pushButton_clicked();
    void on_hierarchyFilter_pushButton_clicked();
    void on_AddSelection_pushButton_clicked();
    void on_AddAll_pushButton_clicked();
    void on_RemoveSelection_pushButton_clicked();
    void on_RemoveAll_pushButton_clicked();
    void on_Cancel_pushButton_clicked();
    void on_Done_pushButton_clicked();
    void on_hierarchySearch_checkBox_clicked(bool checked);
    void on_hierarchySearch_pushButton_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void BuildFilterMenu();
    void LoadNetFilter();
    void SaveNetFilter();
    void DeleteHierarchyTree();
    void AddChildren(QTreeWidgetItem *item);
    void AddChildCells(const QList<QTreeWidgetItem *> &items);
    static bool IsChildOf(const QString &parentName, const QString &child);
    void RunSearch(bool hierarchySearch, bool showHint);
    SearchInput TakeInputs(bool hierarchySearch, bool showHint) const;
    void ApplyResult(const SearchResult &result);
    bool MakeRows(const SearchResult &result);
    QTreeWidgetItem *MakeRow(NetlistObject *net) const;
    void TakeFoundRows();
    void ReleaseFoundRows();
    void AddBusNets(QTreeWidgetItem *item, const QString &name) const;
    void AddNets(const QList<QTreeWidgetItem *> &items);
    QString NetNameOf(const QTreeWidgetItem *item) const;
    void SetControlsEnabled(bool enabled);
    int ProbeCount() const;
    NetlistCell *CellOf(const QTreeWidgetItem *item) const;

    Ui::NetConnectionsDialog *ui;
    int m_mode = 0;
    VivadoIntf *m_vivado = nullptr;
    NetlistExplorer *m_explorer = nullptr;
    int m_signalType = 0;
    int m_filterType = 0;
    bool m_caseSensitive = false;
    bool m_searchSubmodules = false;
    bool m_flipFlopsOnly = false;
    NetFilter m_params;
    bool m_netsListed = true;
    bool m_selectionPresent = true;
    int m_result = -1;
    bool m_initializing = false;
    bool m_busy = false;
    QMenu m_filterMenu;
    CircularProgressIndicator *m_progress = nullptr;
    // One search at a time; a request made meanwhile waits here (the latest one wins).
    bool m_searchRunning = false;
    bool m_searchPending = false;
    bool m_pendingHierarchySearch = false;
    bool m_pendingShowHint = false;
    int m_searchesRun = 0;
    // The search on the pool (the last one started); kept until it has ended.
    std::shared_ptr<SearchJob> m_job;
    // The rows made for the nets cached under one filter key of one cell, one per net (null until
    // needed), reused while that cache stays: a new filter text only takes rows out of the found
    // list and puts the kept ones back. Rows out of the list are owned here.
    NetlistCell *m_rowsCell = nullptr;
    int m_rowsKey = 0;
    QString m_rowsPrefix;
    QVector<QTreeWidgetItem *> m_rows;
    // The found list holds rows of m_rows (otherwise the hint rows or nothing).
    bool m_rowsListed = false;
    int m_fillSliceMs = FillSliceMs;
    int m_listsFilled = 0;
    int m_listsSuperseded = 0;
};
