#pragma once

#include "insertion/base/RunSettingsChecks.h"

#include <QString>
#include <QWidget>

#include <atomic>
#include <memory>

class CfgDB;
class CfgDBCoreInsertion;
class CfgDBRunInsertion;
class InsertionProgress;
class InsertionProgressImpl;
class QProgressDialog;
class QPushButton;
class QThread;
class RunInsertionThread;
class VivadoIntf;
class chCiRunInsertion;
namespace Ui {
class RunInsertion;
}

// The run-insertion page: the settings of an insertion run (tool folder, IP cache, instance name
// of the debug core, output folder of the RTL flow), the list of the run's steps with their
// options, and the insert button. Insert shows the summary and checks the instance name and the
// output folder, then runs a RunInsertionThread worker on a thread of its own; the same button
// cancels the run.
class RunInsertion : public QWidget
{
    Q_OBJECT

public:
    // Status codes of the checks.
    static constexpr quint32 NoInstanceName = RunSettingsChecks::NoInstanceName;
    static constexpr quint32 NoOutputFolder = RunSettingsChecks::NoOutputFolder;
    static constexpr quint32 OutputFolderMissing = RunSettingsChecks::OutputFolderMissing;
    static constexpr quint32 OutputFolderNotCreated = RunSettingsChecks::OutputFolderNotCreated;
    static constexpr quint32 OutputFolderNotEmptied = RunSettingsChecks::OutputFolderNotEmptied;
    static constexpr quint32 OutputFolderNotEmpty = RunSettingsChecks::OutputFolderNotEmpty;
    static constexpr quint32 ProjectNotSaved = 0x80010004;

    explicit RunInsertion(QWidget *parent = nullptr);
    ~RunInsertion() override;

    void SetConfiguration(CfgDB *project);
    void SetVivadoIntf(VivadoIntf *vivado);
    void AllowDrcCheck(bool allow);
    void Refresh();
    void Select();
    // The page's script context "run_insertion", made by this page and gone with it.
    chCiRunInsertion *ScriptHandler() const { return m_scriptHandler.get(); }

    // Insert unless a run exists: 0 when a run started (or one exists), else the status of the
    // check that refused it (LastFailure tells why).
    quint32 Start();
    // Cancels a run when one exists; 0.
    int Stop();
    bool IsRunning() const { return m_worker != nullptr; }
    // Cancels a run when one exists and returns once it has ended (events go on meanwhile, user
    // input aside): the project the run works on may be closed or replaced afterwards.
    void CancelAndWait();
    QString Status() const;
    // Why the last insert ran no run, or how the last run failed or was cancelled (the text of its
    // message); empty before any and after a run that completed. A new insert clears it.
    QString LastFailure() const { return m_lastFailure; }
    // Whether the last run ended because it was asked to stop (the Cancel button, the script's stop,
    // the window's close): it did what was asked of it, though LastFailure says it was cancelled.
    bool LastRunCancelled() const { return m_lastCancelled; }
    // How many runs this page has started (a refused insert starts none).
    quint64 RunsStarted() const { return m_runsStarted; }
    // The bound project's flow: 0 netlist (a run inserts the core), 1 RTL (a run generates it).
    int Flow() const;

    void SetInstallationFolder(const QString &folder);
    QString InstallationFolder() const;
    void SetInstanceName(const QString &name);
    QString InstanceName() const;
    void SetOutputFolder(const QString &folder);
    QString OutputFolder() const;
    void SetUseIpCache(bool on);
    bool UseIpCache() const;
    void SetAllowDrcCheck(bool allow);
    bool AllowDrcCheckSetting() const;
    void SetDesignRulesCheck(bool on);
    bool DesignRulesCheck() const;
    InsertionProgressImpl *ImplementationItem() const;

    InsertionProgress *Progress() const;
    QPushButton *InsertButton() const;
    // The wait dialog shown while a cancel is pending; null otherwise.
    QProgressDialog *CancelWaitDialog() const { return m_waitDialog; }

    // What the workers of later runs get: the DbgCfg.ini they read (empty: the one beside the
    // program), the synthesis's start time-out and the implementation's poll interval (0: the
    // production values). For tests.
    void SetRunOptions(const QString &dbgCfgPath, int synthesisStartMs, int implementationPollMs);

    // The checks before a run (public for the script handlers and tests).
    quint32 CheckInstanceName();
    quint32 CheckOutputFolder();
    // The FPGA: a part the database holds, of a family Quartus builds, and with the I2C link, SCL
    // and SDA pins the part takes (IPInsert::I2cPinRefusal).
    quint32 CheckDevice();

signals:
    void SaveProjectFile(bool *saved = nullptr);
    void Log(const QString &text, quint32 type, bool msgBox = false);
    void RequestSelect();
    // The answer to a design-rules report: true goes on with the insertion.
    void DrcReportClosed(bool ignore);
    // The auto-save hand-shake's answer to the worker; a failed save is told first.
    void AutoSaveProjectFileFailed();
    void AutoSaveProjectFileDone();
    void StartThread();
    void StopThread();
    // A run generated the project's debug core and completed its steps.
    void CoreGenerated();
    // A run has ended and is gone (IsRunning is false); LastFailure tells how it ended.
    void RunEnded();

public slots:
    void SetButtonInsert();
    void SetButtonCancel();
    void DeviceChanged();
    // Shows the report file (cut at its first NUL byte) and answers with DrcReportClosed; with
    // boxes off the report goes to the log as a warning and the answer is abort.
    void DisplayDrcReport(const QString &reportFile);
    // Saves the project for the worker (through SaveProjectFile) and answers it; 0, or
    // ProjectNotSaved when the save failed, which ends the run.
    quint32 AutoSaveProjectFile();
    void CancelInsertionDone();
    // The worker has ended its run: its thread's loop returns, then both go.
    void ThreadDone();
    // The run's one error box (its text is in the log already).
    void ShowErrorBox(const QString &text);

    void on_insert_pushButton_clicked();
    void on_vivadoInstallationFolder_lineEdit_textChanged(const QString &text);
    void on_vivadoInstallationFolder_pushButton_clicked();
    void on_useIpCache_checkBox_stateChanged(int state);
    void on_manageCache_pushButton_clicked();
    void on_veldrixIpInstanceName_lineEdit_textChanged(const QString &text);
    void on_outputFolder_lineEdit_textChanged(const QString &text);
    void on_outputFolder_pushButton_clicked();

private:
    quint32 InsertClicked();
    quint32 StartInsertion();
    // Logs a line of the checks before a run; an error's text is kept as the refusal.
    void LogCheck(const QString &text, quint32 type, bool box);
    // Logs the reason with the code's text and id as a check's error; returns the code.
    quint32 Refuse(const QString &reason, quint32 code);
    void CancelInsertion();
    void EndCancelWait();
    // Ends the worker's thread after its run and deletes both.
    void EndThread();
    // Colours the tool folder field: plain when the text names a folder (true), else red.
    bool MarkToolFolder(const QString &text);

    Ui::RunInsertion *ui;
    CfgDB *m_project = nullptr;                 // not owned
    CfgDBCoreInsertion *m_coreInsertion = nullptr; // not owned
    CfgDBRunInsertion *m_runInsertion = nullptr;   // not owned
    VivadoIntf *m_vivado = nullptr;                // not owned
    std::unique_ptr<chCiRunInsertion> m_scriptHandler;
    // A run exists exactly while the worker is set; it lives on m_thread.
    RunInsertionThread *m_worker = nullptr;
    QThread *m_thread = nullptr;
    QProgressDialog *m_waitDialog = nullptr;
    std::atomic<bool> m_runEnded{false}; // set on the worker's thread by its Done
    QString m_lastFailure;
    bool m_lastCancelled = false;
    QString m_refusal; // the last error the checks before a run logged
    QString m_dbgCfgPath;
    quint64 m_runsStarted = 0;
    int m_synthesisStartMs = 0;
    int m_implementationPollMs = 0;
};
