#pragma once

#include <QWidget>

#include <memory>

class CaptureUnit;
class CfgDB;
class CfgDBCaptureUnit;
class CfgDBCaptureUnits;
class CfgDBDataGroup;
class CfgDBLinkSettings;
class CfgDBProbesDictionary;
class DataGroup;
class IPTree;
class NetlistExplorer;
class VivadoIntf;
class chCiCaptureCfg;
namespace Ui {
class CaptureUnits;
}

// The capture-configuration page of core insertion: the tree of capture units and their data
// groups on the left, the editor of the selected unit or group on the right. It edits the
// project's records in place and keeps the limits of the debug core (16 units, 16 groups per unit,
// never fewer than one of each).
class CaptureUnits : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaxCaptureUnits = 16;

    explicit CaptureUnits(QWidget *parent = nullptr);
    ~CaptureUnits() override;

    void SetVivadoIntf(VivadoIntf *vivado);
    void SetNetlistExplorer(NetlistExplorer *explorer);
    // Binds the page to the project; a project without units gets one with one data group.
    void SetConfiguration(CfgDB *project);
    void Refresh();
    // Lets both editors go and removes every unit row; the records are not touched (the caller
    // has removed them already).
    void Clear();
    void Select();
    // The page's script context "capture_configuration", made by this page and gone with it.
    chCiCaptureCfg *ScriptHandler() const { return m_scriptHandler.get(); }

    IPTree *Tree() const;
    CaptureUnit *CaptureUnitPage() const;
    DataGroup *DataGroupPage() const;
    int CurrentPage() const;

signals:
    void CfgUpdated();
    void Log(const QString &text, quint32 level, bool msgBox = false);
    void RequestSelect();

public slots:
    void NrOfCaptureUnitsChanged(int count);
    void CaptureUnitSelected(int unit);
    void DataGroupSelected(int unit, int group);
    void NewNrOfDataGroups(int count);

private:
    void CaptureUnitRemoving(CfgDBCaptureUnit *unit);
    void DataGroupRemoving(CfgDBDataGroup *group);

    Ui::CaptureUnits *ui;
    CfgDBProbesDictionary *m_dictionary = nullptr;
    CfgDBLinkSettings *m_link = nullptr;
    CfgDBCaptureUnits *m_units = nullptr;
    int m_flow = 0;
    std::unique_ptr<chCiCaptureCfg> m_scriptHandler;
};
