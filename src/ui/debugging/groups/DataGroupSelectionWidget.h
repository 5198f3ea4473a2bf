#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class CfgDB;
class CfgDBCaptureUnit;
class DataProbesRemapping;
class chDdDataGroupSelection;

namespace Ui {
class DataGroupSelectionWidget;
}

// The data-group selector of a capture-unit tab: one combo item per data group of the unit (the
// item's position is the group's index everywhere else), and for the RTL flow "Edit Probes",
// which opens the probe remapping dialog on the tab's unit and the shown group. The script's
// remapping commands run the dialog's operations without showing it; their result is applied
// only when the viewer has deleted the group's wave files.
class DataGroupSelectionWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DataGroupSelectionWidget(QWidget *parent = nullptr);
    ~DataGroupSelectionWidget() override;

    // Binds the panel to the unit at that position; the items stay until Refresh.
    void SetConfiguration(CfgDB *project, int unitIndex);
    // Brings the items in step with the unit's data groups (by number, never by name) and selects
    // the recorded group, without a DataGroupChanged; shows "Edit Probes" for the RTL flow only.
    void Refresh();

    // 0 after selecting the first item of exactly that text, -1 when there is none.
    int SelectDataGroup(const QString &name);
    QString DataGroupName() const;
    // The remapping operations on the shown group: 0, the operation's own failure status, or
    // 0x80010706 when the viewer could not delete the group's wave files (nothing applied then).
    int MakeBus(int offset, int width, const QString &name, QString &result);
    int SplitBus(int offset, QString &result);
    int Rename(int offset, QString &name);
    int Restore(int offset, QString &result);

    chDdDataGroupSelection *ScriptHandler() const { return m_scriptHandler; }

    // The data-group numbers of the items, in item order.
    QList<int> ShownNumbers() const { return m_shownNumbers; }

signals:
    void DataGroupChanged(int index);
    void BackupWavesFiles(QString folder, qint32 *result);
    void DeleteWaveFilesReq(qint32 *result);
    void DeleteWaveFilesReq(int unit, int dataGroup, qint32 *result);
    void Log(QString text, quint32 level, bool showBox);

public slots:
    void on_dataGroup_comboBox_currentIndexChanged(int index);
    void on_editProbes_pushButton_clicked();

private:
    void UpdateDataGroups();
    int RunRemapping(const std::function<int(DataProbesRemapping &)> &operation);

    Ui::DataGroupSelectionWidget *ui;
    CfgDB *m_project = nullptr;
    int m_unitIndex = 0;
    CfgDBCaptureUnit *m_captureUnit = nullptr;
    QList<int> m_shownNumbers;
    chDdDataGroupSelection *m_scriptHandler;
};
