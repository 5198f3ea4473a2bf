#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

class CfgDBCaptureUnitSignal;
class CfgDBDataGroup;
class QMenu;

// The probed signals of a data group, one row each with a "Data" and a "Trigger" box (check boxes
// of the rows themselves: a group of thousands of signals binds without a widget per cell). The boxes
// and the context menu ("Data", "Data && Trigger", "Delete") edit the signal records in place; the
// Data flag cannot be cleared here. The list mirrors the group: adding and removing signals is the
// owner's job.
class DataGroupSignalList : public QTreeWidget
{
    Q_OBJECT

public:
    explicit DataGroupSignalList(QWidget *parent = nullptr);
    ~DataGroupSignalList() override;

    void Clear();
    // Rows for the group's signals that have none (at the end), rows of names the group no longer
    // has removed; existing rows keep their boxes.
    void SyncWithDataGroup(CfgDBDataGroup *group);
    void AddSignalItem(CfgDBCaptureUnitSignal *signal);
    QStringList Names() const;
    QString NameAt(int row) const;
    int SelectByName(const QString &name);
    void RemoveItemByName(const QString &name);
    QList<CfgDBCaptureUnitSignal *> SelectedSignals() const;
    bool IsSelectedTrigger();
    void SetSelectedTrigger(const bool &trigger);
    void RecountDataOnlyProbes();
    // The Data (column 1) or Trigger (column 2) box of a row.
    bool IsChecked(int row, int column) const;
    // A click on that box, as the user gives it.
    void ClickBox(int row, int column);
    QMenu *ContextMenu() const { return m_menu; }
    static CfgDBCaptureUnitSignal *SignalOf(const QTreeWidgetItem *item);

signals:
    void DeleteSignals();
    void Log(const QString &text, quint32 level, bool msgBox = false);
    void UpdateNrOfDataOnlyProbes(qint32 count);
    // The flags of selected signals changed through the menu or the trigger accessor.
    void FlagsChanged();

public slots:
    void IsEnabled(bool &data, bool &trigger, bool &isSigned, bool &swapBus);
    void Enable(bool data, bool trigger, bool isSigned, bool swapBus);
    void EnableData();
    void EnableDataAndTrigger();
    void ItemClicked(QTreeWidgetItem *item, int column);
    void SectionResized(int section, int oldSize, int newSize);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QTreeWidgetItem *NewRow(CfgDBCaptureUnitSignal *signal) const;
    void SetBox(QTreeWidgetItem *item, int column, bool checked);
    void BoxChanged(QTreeWidgetItem *item, int column);

    int m_widths[5] = {0, 70, 70, 0, 0};
    bool m_firstResize = true;
    QMenu *m_menu = nullptr;
    // Set while the list sets boxes itself: only the user's clicks are edits.
    bool m_settingBoxes = false;
};
