#pragma once

#include "ui/coreinsertion/capture/IPTreeItem.h"

#include <QString>
#include <QTreeWidget>

class CfgDBCaptureUnit;
class CfgDBCaptureUnits;
class CfgDBDataGroup;
class QAction;
class QLineEdit;
class QMenu;

// The tree of the capture-units page: the capture units of the project, each expanded with its
// data groups, every level ending with a hint row that the user double-clicks to add a unit or a
// group. Rows are named in place (double click, F2), removed through their close icon, the Delete
// key or the context menu (after a confirmation that can be switched off), and the selection tells
// the page which editor to show. Unit and group numbers in signals are 1-based.
class IPTree : public QTreeWidget
{
    Q_OBJECT

public:
    static constexpr int MaxCaptureUnits = 16;
    static constexpr int MaxDataGroups = 16;
    static const char *const CaptureUnitKind;
    static const char *const DataGroupKind;
    static const char *const CaptureUnitConfirmKey;
    static const char *const DataGroupConfirmKey;

    explicit IPTree(QWidget *parent = nullptr);
    ~IPTree() override;

    void SetConfiguration(CfgDBCaptureUnits *units, int flow);
    void Rebuild();
    // Takes every unit row out (the add row stays); the records are not touched.
    void RemoveAllUnitRows();

    // The 0-based unit and group position of the row whose widget is the given one (group -1 for a
    // unit row; both -1 when no row has that widget).
    void ItemIndex(const QWidget *widget, int &unit, int &group, bool skipAddRows) const;
    bool IsCaptureUnitSelected(bool addRowsCount) const;
    bool IsDataGroupSelected(bool addRowsCount) const;
    void SetNrOfDataGroups(int count);

    void StartEditing();
    void CancelEditing();
    bool IsEditing() const { return m_lineEdit != nullptr; }
    QLineEdit *EditLine() const { return m_lineEdit; }
    void RemoveCurrentItem();

    // The script operations: 0, or -1 when refused.
    int AddCaptureUnit(const QString &name);
    int RemoveCaptureUnit(const QString &name);
    int SelectCaptureUnit(const QString &name);
    int RenameCurrentItem(const QString &name);
    int CurrentItemName(QString &name) const;
    QString CaptureUnitNames() const;
    int AddDataGroup(const QString &name);
    int RemoveDataGroup(const QString &name);
    int SelectDataGroup(const QString &name);
    int RenameCurrentDataGroup(const QString &name) { return RenameCurrentItem(name); }
    int CurrentDataGroupName(QString &name) const { return CurrentItemName(name); }
    QString DataGroupNames() const;

    // The widget of a row (null while the row is being named).
    IPTreeItem *RowWidget(QTreeWidgetItem *item) const;

    // Wide enough for its rows (the form's 250 pixels at least, 400 at most: a longer name scrolls).
    QSize minimumSizeHint() const override;
    QTreeWidgetItem *UnitRow(int unit) const { return topLevelItem(unit); }

signals:
    void CfgUpdated();
    void CaptureUnitSelected(int unit);
    void DataGroupSelected(int unit, int group);
    void NrOfCaptureUnitsChanged(int count);
    void NewNrOfDataGroups(int count);
    // Sent before the record goes, so that whoever shows it lets it go first.
    void CaptureUnitRemoving(CfgDBCaptureUnit *unit);
    void DataGroupRemoving(CfgDBDataGroup *group);
    // A unit or group row was given a new name (the record holds it already).
    void RowRenamed();

public slots:
    void LineEditingFinished();
    void LineEditingCancelled() { CancelEditing(); }
    void AddItem(const QString &name);
    void AddItem() { AddItem(QString()); }
    void RemoveItem();
    void IsItemSelected(bool &selected);
    void CanRemove(IPTreeItem *item, bool &canRemove);
    void CustomContextMenuRequested(const QPoint &pos);
    void ActionTriggered(QAction *action);

protected:
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    IPTreeItem *NewRowWidget(const QString &kind, const QString &text, bool hint);
    void AddUnitRow();
    QTreeWidgetItem *InsertGroupRow(QTreeWidgetItem *unitRow, CfgDBDataGroup *group);
    QTreeWidgetItem *ItemOfWidget(const QWidget *widget) const;
    CfgDBCaptureUnit *UnitOf(const QTreeWidgetItem *item) const;
    CfgDBDataGroup *GroupOf(const QTreeWidgetItem *item) const;
    bool IsAddRow(const QTreeWidgetItem *item) const;
    // The unit row of the first selected row (nothing for the unit add row); the first unit row is
    // made current when nothing is selected.
    QTreeWidgetItem *SelectedUnitRow();
    QTreeWidgetItem *SelectedUnitRowConst() const;
    bool MayRemove(const QTreeWidgetItem *item) const;
    bool AskConfirmRemove(const QString &key, const QString &noun);
    void RemoveRow(QTreeWidgetItem *item);
    void RemoveCaptureUnitItem(QTreeWidgetItem *item);
    void RemoveDataGroupItem(QTreeWidgetItem *item);
    void DeleteRow(QTreeWidgetItem *item);
    void EndEditing();
    int NrOfUnitsInRecords() const;
    void SetCurrentWithoutSignals(QTreeWidgetItem *item);
    static QString QuotedNames(const QStringList &names);

    CfgDBCaptureUnits *m_units = nullptr;
    int m_flow = 0;
    QTreeWidgetItem *m_editedItem = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    IPTreeItem m_saved;
    QMenu *m_menu = nullptr;
};
