#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class CfgDBCaptureUnit;
class CfgDBDataGroup;
class CfgDBLinkSettings;
class CfgDBProbesDictionary;
class NetlistExplorer;
class VivadoIntf;
namespace Ui {
class CaptureUnit;
}

// The editor of one capture unit (page 0 of the capture-units page): trigger logic, data path and
// sampling clock, with the bandwidth advice below. Every edit goes straight into the bound unit and
// is announced with CfgUpdated. In the RTL flow the user types the counts and the editor generates
// every probe of every group as a 1-bit probe named cu<unit>_dg<group>_Trig[n] (trigger bits) or
// cu<unit>_dg<group>_Data[n] (data-only bits, from the trigger boundary on).
//
// The Get/Set accessors are the script interface: 0, or -1 when the value is refused (then
// nothing changes); setters act on the form, so the form's slots write the unit as a user's edit
// does.
class CaptureUnit : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaxDataGroups = 16;
    static constexpr int MaxDataProbes = 2048;
    // The lists' choices: counter widths 0 (disabled) to 32, pipes 0 (disabled) to 8, the FIFO
    // depths.
    static constexpr int MaxCounterWidth = 32;
    static constexpr int MaxDataPipes = 8;
    static QList<int> FifoDepths();

    explicit CaptureUnit(QWidget *parent = nullptr);
    ~CaptureUnit() override;

    // The page's height at its present width (see the definition).
    QSize minimumSizeHint() const override;

    void SetVivadoIntf(VivadoIntf *vivado) { m_vivado = vivado; }
    void SetNetlistExplorer(NetlistExplorer *explorer) { m_explorer = explorer; }
    // Binds the editor (all null unbinds it) and shows the unit.
    void SetConfiguration(CfgDBProbesDictionary *dictionary, CfgDBLinkSettings *link, CfgDBCaptureUnit *unit,
                          int flow);
    void Refresh();
    CfgDBCaptureUnit *Unit() const { return m_unit; }
    void ShowNrOfDataGroups(int count);

    // A 1-bit-or-wider probe added to the group (appended, or inserted at position when it is not
    // negative) with the Data and Trigger flags set; the dictionary gets the net when it lacks it.
    void AddProbe(CfgDBDataGroup *group, const QString &name, int width, int position = -1);

    int GetTriggerUnitType(int &value) const;
    int SetTriggerUnitType(const int &value);
    int GetStorageQualification(bool &value) const;
    int SetStorageQualification(const bool &value);
    int GetCounterWidth(int &value) const;
    int SetCounterWidth(const int &value);
    int GetNrOfDataPipes(int &value) const;
    int SetNrOfDataPipes(const int &value);
    int GetFifoDepth(int &value) const;
    int SetFifoDepth(const int &value);
    int GetNrOfDataGroups(int &value) const;
    int SetNrOfDataGroups(const int &value);
    int GetNrOfDataProbes(int &value) const;
    int SetNrOfDataProbes(const int &value);
    int GetNrOfDataOnlyProbes(int &value) const;
    int SetNrOfDataOnlyProbes(const int &value);
    int GetSamplingClock(QString &value) const;
    int SetSamplingClock(const QString &value);

signals:
    void CfgUpdated();
    void NewNrOfDataGroups(int count);
    void Log(const QString &text, quint32 level, bool msgBox = false);

public slots:
    void on_TriggerUnitType_comboBox_currentIndexChanged(int index);
    void on_CounterWidth_comboBox_currentIndexChanged(int index);
    void on_SequencerDepth_comboBox_currentIndexChanged(int index);
    void on_StorageQualification_checkBox_clicked(bool checked);
    void on_NrOfDataPipes_comboBox_currentIndexChanged(int index);
    void NrOfDataGroupsChanged(int count);
    void NrOfDataProbesChanged(int count);
    void on_NrOfDataOnlyProbes_checkBox_clicked(bool checked);
    void NrOfDataOnlyProbesChanged(int count);
    void on_FifoDepth_comboBox_currentIndexChanged(int index);
    void on_SamplingClock_pushButton_clicked();
    void on_SamplingClock_lineEdit_editingFinished();
    void on_SamplingClockFrequency_lineEdit_editingFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowOperators(int type);
    void ReadFrequencyAndUpdateStatus();
    // The data-only layout of every group against the unit's trigger boundary: straddling signals
    // split into bits, Trigger flags set below the boundary, generated names renumbered.
    void LayOutDataOnlyProbes();
    void SplitAtBoundary(CfgDBDataGroup *group, int g, int boundary);
    void SetTriggerAndRename(CfgDBDataGroup *group, int signalIndex, bool trigger);
    void RenumberGroup(CfgDBDataGroup *group, int g, int boundary);

    Ui::CaptureUnit *ui;
    VivadoIntf *m_vivado = nullptr;
    NetlistExplorer *m_explorer = nullptr;
    CfgDBProbesDictionary *m_dictionary = nullptr;
    CfgDBLinkSettings *m_link = nullptr;
    CfgDBCaptureUnit *m_unit = nullptr;
    int m_flow = 0;
};
