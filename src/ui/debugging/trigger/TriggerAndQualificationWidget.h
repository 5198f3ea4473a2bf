#pragma once

#include <QWidget>

class CfgDB;
class CfgDBEquation;
class DualEquationWidget;
class chDdDualEquationWidget;
class chDdTriggerAndQualificationWidget;

namespace Ui {
class TriggerAndQualificationWidget;
}

// The trigger and qualification editors of a capture-unit tab: the tab "Trigger" edits the
// selected data group's trigger equation, the tab "Qualification" its qualification equation,
// which only a unit inserted with storage qualification can use.
class TriggerAndQualificationWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TriggerAndQualificationWidget(QWidget *parent = nullptr);
    ~TriggerAndQualificationWidget() override;

    // Binds both pages (refreshed by Reload) and enables the Qualification tab exactly when the
    // unit has storage qualification.
    void SetEquations(CfgDB *project, int unitIndex, int dataGroupIndex, CfgDBEquation *trigger,
                      CfgDBEquation *qualification);
    void Reload();
    // Docks the Trigger tab's floating panels.
    void DockTriggerPanels();
    int CurrentTab() const;
    // The index when that tab exists and is enabled (it becomes current), else -1 (with the
    // notice when the unit has no storage qualification).
    int SelectTab(int index);

    DualEquationWidget *TriggerPage() const { return m_triggerPair; }
    DualEquationWidget *QualificationPage() const { return m_qualificationPair; }

    // The panel's script contexts trigger and qualification, and those of the two equation pairs.
    chDdTriggerAndQualificationWidget *ScriptHandler() const { return m_scriptHandler; }
    chDdDualEquationWidget *TriggerScriptHandler() const;
    chDdDualEquationWidget *QualificationScriptHandler() const;

signals:
    void SetOtherCaptureUnitsCommonClock(int mask);
    void GetOtherCaptureUnitsCommonClock(qint32 &mask);

public slots:
    void TabBarClicked(int index);

private:
    Ui::TriggerAndQualificationWidget *ui;
    DualEquationWidget *m_triggerPair;
    DualEquationWidget *m_qualificationPair;
    bool m_storageQualification = false;
    chDdTriggerAndQualificationWidget *m_scriptHandler;
};
