#pragma once

#include "vendortool/netlist/NetSearch.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class CfgDBCaptureUnit;
class CfgDBDataGroup;
class CfgDBProbesDictionary;
class DataGroupSignalList;
class NetlistExplorer;
class VivadoIntf;
namespace Ui {
class DataGroup;
}

// The editor of one data group (page 1 of the capture-units page). In the netlist flow it lists
// the group's probed signals with their Data and Trigger use and opens the net connections dialog
// on the design in the linked Vivado ("Edit Probes"); in the RTL flow it only explains that the
// probes are generated from the unit's count. After every edit of the group's signals or flags the
// unit's stored probe counts (the core's port widths) are recomputed.
class DataGroup : public QWidget
{
    Q_OBJECT

public:
    explicit DataGroup(QWidget *parent = nullptr);
    ~DataGroup() override;

    void SetVivadoIntf(VivadoIntf *vivado) { m_vivado = vivado; }
    void SetNetlistExplorer(NetlistExplorer *explorer) { m_explorer = explorer; }
    // Binds the page (all null unbinds it and empties the list) and shows the group.
    void SetConfiguration(CfgDBProbesDictionary *dictionary, CfgDBCaptureUnit *unit, CfgDBDataGroup *group, int flow);
    void Refresh();
    CfgDBDataGroup *Group() const { return m_group; }
    CfgDBCaptureUnit *Unit() const { return m_unit; }
    DataGroupSignalList *SignalList() const;

    // Makes the group's signals the given names, in order: signals of other names go, new names
    // become signals with both flags on, names already listed keep their flags.
    void SetProbes(const QStringList &names);

    // Script accessors: 0, or -1 when refused; the browsing ones return the explorer's status.
    int ProbeNames(QStringList &names) const;
    int SelectedProbeName(QString &name) const;
    int SelectProbe(const QString &name);
    int AddProbe(const QString &name);
    int RemoveProbe(const QString &name);
    int IsSelectedProbeTrigger(bool &trigger) const;
    int SetSelectedProbeTrigger(const bool &trigger);
    int GetTopCell(QString &top);
    int GetCells(const QString &path, QStringList &cells);
    int GetNets(const QString &cellPath, const NetSearchFlags &flags, const NetFilter &filter, QStringList &nets,
                QString &error);
    int GetClockNets(const QString &cellPath, const NetSearchFlags &flags, const NetFilter &filter,
                     QStringList &nets, QString &error);

signals:
    void CfgUpdated();
    void Log(const QString &text, quint32 level, bool msgBox = false);

public slots:
    void on_EditProbes_pushButton_clicked();
    void DeleteSignals();
    void NrOfDataOnlyProbesChanged(qint32 count);
    void SignalFlagsChanged();

private:
    void ShowRtlFlowText();

    Ui::DataGroup *ui;
    VivadoIntf *m_vivado = nullptr;
    NetlistExplorer *m_explorer = nullptr;
    CfgDBProbesDictionary *m_dictionary = nullptr;
    CfgDBCaptureUnit *m_unit = nullptr;
    CfgDBDataGroup *m_group = nullptr;
    qint32 m_flow = 0;
};
