#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

class CfgDB;
class CfgDBCoreInsertion;
class CfgDBRunInsertion;
class InsertionProgress;
class IPConstraintsAlt;
class IPExport;
class IPGenAlt;
class IPInsertAlt;
class RunImplementation;
class VivadoIntf;
class WorkFolder;

// One insertion run on its own thread ("RunInsertionThread"): builds the steps of the installed
// Quartus edition, checks the configuration, generates the core (or takes it from the IP cache),
// then inserts it and runs the implementation (netlist flow) or writes the constraints and exports
// the user's files (RTL flow). The page drives it through queued signals and deletes it after Done.
class RunInsertionThread : public QObject
{
    Q_OBJECT

public:
    explicit RunInsertionThread(InsertionProgress *progress, const QString &dbgCfgPath = QString());
    ~RunInsertionThread() override;

    void SetConfiguration(CfgDB *project) { m_project = project; }
    void SetVivadoIntf(VivadoIntf *vivado) { m_vivado = vivado; }
    // The synthesis's start time-out and the implementation's poll interval, for tests.
    void SetTimings(int synthesisStartMs, int implementationPollMs);

    // The folder a kept work folder is copied to: "<path>-saved", else "<path>-saved-2", -3, ...
    static QString SavedFolderName(const QString &path);

signals:
    void SetButtonInsert();
    void SetButtonCancel();
    void AutoSaveProjectFile();
    void DisplayDrcReport(const QString &report);
    void CancelDone();
    void Done();
    // The run generated the debug core and completed its steps (before any implementation).
    void CoreGenerated();
    // Before Done: empty when the run completed, else the text of its failed or cancelled message;
    // cancelled when the run ended because it was asked to stop.
    void Ended(const QString &failure, bool cancelled);
    // The one error box of a run: the errors its steps asked a box for and, on a failure, how it ended.
    void ErrorBox(const QString &text);
    void Log(const QString &text, quint32 type, bool msgBox);

public slots:
    void Start();
    void Cancel();
    void AutoSaveProjectFileDone();
    // Comes before AutoSaveProjectFileDone when the save failed: the run ends with that failure.
    void AutoSaveProjectFileFailed();
    void DrcReportClosed(bool goOn);
    // Relays a step's log line. While a run goes on, each error text is logged once and the box
    // a step asks for waits for the run's end, whose one box shows the run's errors.
    void StepLog(const QString &text, uint type, bool msgBox);

private:
    void CreateSteps();
    void DeleteSteps();
    quint32 CreateTempFolder();
    void RemoveTempFolder();
    bool KeepTempDir() const;
    void SaveProject();
    // The steps of one run; the project takes the new core's Uuid once the generation made it.
    quint32 RunSteps(int flow);
    // True when an error line of the run already holds every line of the text.
    bool ErrorLogged(const QString &text) const;
    // The errors a step asked a box for, in the order they came; the run's errors start afresh.
    QString TakeBoxErrors();

    InsertionProgress *m_progress;
    QString m_dbgCfgPath;
    CfgDB *m_project = nullptr;
    VivadoIntf *m_vivado = nullptr;
    CfgDBCoreInsertion *m_coreInsertion = nullptr;
    CfgDBRunInsertion *m_runInsertion = nullptr;
    WorkFolder *m_tempDir = nullptr;
    IPGenAlt *m_gen = nullptr;
    IPInsertAlt *m_insert = nullptr;
    IPConstraintsAlt *m_constraints = nullptr;
    IPExport *m_export = nullptr;
    RunImplementation *m_implementation = nullptr;
    QUuid m_newUuid;
    QStringList m_errors;    // the error texts the run's steps logged, each once
    QStringList m_boxErrors; // those of them the steps asked a box for
    bool m_running = false;
    bool m_cancelled = false;
    bool m_autoSaveDone = false;
    quint32 m_autoSaveStatus = 0;
    int m_synthesisStartMs = 0;
    int m_implementationPollMs = 0;
};
