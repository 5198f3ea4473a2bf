#pragma once

#include "ui/coreinsertion/remap/RemapProbe.h"

#include <QMap>
#include <QString>
#include <QTableWidget>

#include <functional>

class CfgDBDataGroup;
class CfgDBProbesDictionary;
class QAction;
class QMenu;

// One row of the table read back: the Name cell, the width, the Offset text with its lowest bit,
// and whether it is a trigger probe.
struct RemapProbeRow
{
    QString name;
    qint32 width = 0;
    QString offsetText;
    qint32 offset = 0;
    bool trigger = false;
};

// The probes of one data group in bit order, in which the user joins adjacent one-bit probes into
// a bus, splits a bus into bits, renames probes and gives them back their default per-bit names.
// The table edits only its rows; ApplyRemapping writes them to the data group.
//
// The offset-addressed operations (the script commands) run with the table's signals blocked.
class RemapDataGroup : public QTableWidget
{
    Q_OBJECT

public:
    // The actions, also the bits of the valid-action mask.
    enum Action { MakeBusAction = 1, SplitBusAction = 2, RenameAction = 4, RestoreAction = 8 };
    // Result codes of the offset-addressed operations.
    static constexpr int InsideBus = 0x80010703;
    static constexpr int NoSuchProbe = 0x80010704;
    static constexpr int NotABus = 0x80010705;

    explicit RemapDataGroup(QWidget *parent = nullptr);

    void SetConfiguration(CfgDBProbesDictionary *dictionary, CfgDBDataGroup *dataGroup);
    CfgDBDataGroup *DataGroup() const { return m_dataGroup; }

    int ValidActions() const { return m_validActions; }
    void DoAction(int code, const QString *name = nullptr);

    int MakeBusAt(int offset, int width, const QString *name, QString *nameOut);
    int SplitBusAt(int offset, QString *nameOut);
    int RenameAt(int offset, const QString *newName);
    int RestoreAt(int offset, QString *nameOut, qint32 captureUnitIndex, qint32 dataGroupIndex);

    void ApplyRemapping();

    RemapProbeRow ReadRow(int row) const;
    QList<int> SelectedRows() const;
    QMenu *ContextMenu() const { return m_menu; }
    QAction *MenuAction(int code) const { return m_actions.value(code); }

signals:
    void ProbesRemapped();
    void SizeChanged();
    void VerticalScroll(int y);
    void ValidActionsChanged();
    void RequestRedraw();
    void UserFeedback(const QString &text);
    void Selected(RemapDataGroup *table);
    void GetCurrentDataGroupIndex(qint32 &index);
    void GetCurrentCaptureUnitIndex(qint32 &index);

public slots:
    void ItemSelectionChangedSlot();
    void ActionTriggeredSlot(QAction *action);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void BuildContextMenu();
    void Populate();
    // Fills the rows after the first; every reader and every operation asks for it first.
    void FillRows();
    // Places the four cells of a row that exists.
    void SetRow(int row, const QString &name, qint32 width, const QString &offsetText, bool trigger);
    void UpdateValidActions();
    void ShowSelectionFeedback(const QList<int> &rows, bool bus, bool mixed, bool gaps);
    void MakeBus(const QString *name, QString *nameOut);
    void SplitBus();
    void EditCurrentItem();
    void Restore(const qint32 *captureUnitIndex, const qint32 *dataGroupIndex);
    void SelectRow(int row);
    // Replaces the row by one row per bit, named by bitName(bit).
    void ExpandRow(int at, const RemapProbeRow &r, const std::function<QString(int)> &bitName);
    // The first row that holds the bit; -1 when none does.
    int RowHolding(int bit) const;

    CfgDBProbesDictionary *m_dictionary = nullptr; // not owned
    CfgDBDataGroup *m_dataGroup = nullptr;         // not owned
    qint32 m_position = 0;
    QMenu *m_menu = nullptr;
    QMap<int, QAction *> m_actions;
    qint32 m_validActions = 0;
    bool m_filled = false;
};
