#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class CaptureUnits;
class CfgDB;
class LinkCfg;
class NetlistExplorer;
class QPushButton;
class RunInsertion;
class VivadoIntf;
class chCoreInsertion;
namespace Ui {
class CoreInsertion;
}

// The core-insertion page: a bar of four step buttons (Link Configuration, Capture
// Configuration, Run Insertion, Debug Design) above a stack of the core-insertion sub-pages. The
// host marks the active step, forwards the main window's project and requests to the sub-pages
// and their reports and requests to the main window.
class CoreInsertion : public QWidget
{
    Q_OBJECT

public:
    explicit CoreInsertion(QWidget *parent = nullptr);
    ~CoreInsertion() override;

    // Binds the project (never null from the main window) and marks Link Configuration; the
    // shown sub-page stays. fillLinkPage reloads the link page's widgets from the project.
    void SetConfiguration(CfgDB *project, bool fillLinkPage);
    // Hands the Vivado link (not owned) to the sub-pages.
    void SetVivadoIntf(VivadoIntf *vivado);
    // Hands the netlist explorer (not owned) to the capture-configuration page.
    void SetNetlistExplorer(NetlistExplorer *explorer);
    void Refresh();
    void Clear();
    CfgDB *Project() const { return m_project; }
    // The script context "core_insertion" with the sub-pages' contexts as its children.
    chCoreInsertion *ScriptHandler() const { return m_scriptHandler.get(); }

    // Marks the active step: orange caption and checked; the other two steps plain and
    // unchecked. The Run Insertion caption follows the bound project's flow.
    void SelectButton(QPushButton *button);

    // The sub-page at stack position 0.
    LinkCfg *LinkCfgPage() const { return m_linkCfg; }
    // The sub-page at stack position 2.
    RunInsertion *RunInsertionPage() const { return m_runInsertion; }
    // The sub-page at stack position 1.
    CaptureUnits *CaptureUnitsPage() const { return m_captureUnits; }
    QPushButton *LinkCfgButton() const;
    QPushButton *CaptureUnitsButton() const;
    QPushButton *RunInsertionButton() const;
    QPushButton *DesignDebuggingButton() const;
    int CurrentPage() const;

signals:
    void CfgUpdated();
    void Log(const QString &text, quint32 type, bool msgBox = false);
    void SaveProjectFile(bool *saved = nullptr);
    void SelectCoreInsertion();
    void SelectDesignDebugging();
    // Relays RunInsertion::CoreGenerated.
    void CoreGenerated();

public slots:
    void on_linkCfg_pushButton_clicked();
    void on_captureUnits_pushButton_clicked();
    void on_runInsertion_pushButton_clicked();
    void on_designDebugging_pushButton_clicked();
    void AllowDrcCheck(bool allow);

private:
    void ShowStep(int page, QPushButton *button);

    Ui::CoreInsertion *ui;
    CfgDB *m_project = nullptr;
    LinkCfg *m_linkCfg = nullptr;
    RunInsertion *m_runInsertion = nullptr;
    CaptureUnits *m_captureUnits = nullptr;
    QString m_highlightStyle;
    QString m_plainStyle;
    std::unique_ptr<chCoreInsertion> m_scriptHandler;
};
