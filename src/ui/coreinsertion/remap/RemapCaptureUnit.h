#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class CfgDBCaptureUnit;
class CfgDBProbesDictionary;
class QGroupBox;
class QScrollBar;
class QTreeWidget;
class QVBoxLayout;
class RemapDataGroup;

// One capture unit in the probe remapping dialog: a tree with a title row per data group and, under
// it, that group's remapping table. The page tracks which table is current (the one last selected
// in), forwards actions and script operations to it, relays the tables' reports and scrolls the
// stacked tables by whole rows.
class RemapCaptureUnit : public QWidget
{
    Q_OBJECT

public:
    // No data group is current.
    static constexpr int NoDataGroup = 0x80010702;

    explicit RemapCaptureUnit(QWidget *parent = nullptr);

    void SetConfiguration(CfgDBProbesDictionary *dictionary, CfgDBCaptureUnit *captureUnit);

    int ValidActions() const;
    void DoAction(int code);
    int MakeBusAt(int offset, int width, const QString *name, QString *nameOut);
    int SplitBusAt(int offset, QString *nameOut);
    int RenameAt(int offset, const QString *newName);
    int RestoreAt(int offset, QString *nameOut, qint32 captureUnitIndex);
    void SetCurrentDataGroup(int index);
    void ApplyRemapping();

    int CurrentDataGroup() const { return m_current; }
    QList<RemapDataGroup *> Tables() const { return m_tables; }
    QTreeWidget *Tree() const { return m_tree; }
    int WheelStep() const { return m_wheelStep; }

signals:
    void ValidActionsChanged();
    void UserFeedback(const QString &text);
    void GetCurrentCaptureUnitIndex(qint32 &index);
    void ProbesRemapped(int dataGroup);

public slots:
    void DataGroupSizeChanged();
    void VerticalScroll(int y);
    void DataGroupSelectionChanged(RemapDataGroup *table);
    void DataGroupRequestRedraw();
    void GetCurrentDataGroupIndex(qint32 &index);
    void VerticalSliderRangeChanged(int minimum, int maximum);
    void ProbesRemappedSlot();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    RemapDataGroup *CurrentTable() const;

    QVBoxLayout *m_layout;
    QGroupBox *m_groupBox;
    QVBoxLayout *m_groupLayout;
    QTreeWidget *m_tree;
    QScrollBar *m_scrollBar;
    CfgDBCaptureUnit *m_captureUnit = nullptr; // not owned
    int m_wheelStep = 0;
    QList<RemapDataGroup *> m_tables;
    int m_current = -1;
};
