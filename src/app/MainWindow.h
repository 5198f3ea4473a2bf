#pragma once

#include "probe/widgets/StatusIndicators.h"
#include "foundation/app/DbgCfgIni.h"
#include "foundation/messages/VelMsgBox.h"
#include "project/CfgDB.h"
#include "vendortool/link/VivadoIntf.h"
#include "vendortool/netlist/NetlistExplorer.h"
#include "vendortool/udp/InitClt.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppArguments;
class ConnectProbeDialog;
class CoreInsertion;
class DesignDebugging;
class LinkTransceivers;
class LogWindow;
class ProbeBench;
class ProbeIntf;
class RunInsertion;
class SystemControl;
class TclConsoleWidget;
class VersionCheck;
class WelcomePane;
class chMain;
class chProject;
namespace Ui {
class MainWindow;
}

// The spine of the program: it owns the project model and the subsystems' objects, hosts the
// pages (welcome, core insertion, design debugging) above the log tabs, carries the menus, the
// tool bar and the status bar, and wires the subsystems to each other.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Page indices of the stack.
    enum Page { WelcomePage = 0, CoreInsertionPage = 1, DesignDebuggingPage = 2 };

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The title "VELDRIX Dashboard for Zevod", followed by " - <file>" when file is not empty.
    void SetTitle(const QString &file);
    void EnableProjectActions(bool enable);
    // Binds the pages to the project; fillLinkPage reloads the link page's widgets.
    void SetConfiguration(bool fillLinkPage);
    // False (after the "Application Corrupted" box) when the device database is missing.
    bool CheckFpgaDatabase();

    // The command line the start-up handling reads; the process's own when none is set.
    void SetCommandLine(const AppArguments *arguments);

    // Reads the project file into the model and binds the window to it. A file that cannot be
    // read leaves the open project as it was. Returns the reader's status (0 on success).
    quint32 OpenProjectFile(const QString &path, bool addToRecent, bool quiet);
    // The text of a failed open's status with its reason (a missing file, a folder, no right to
    // read, a document that is no project, ...), then the message id.
    QString OpenFailureText(quint32 status) const;
    // The text of a failed save's status with the system's reason, then the message id.
    QString SaveFailureText(quint32 status) const;
    void CloseProject();
    // What the open project still runs (a generation, captures), one text each: closing it, or
    // opening or creating another, stops them.
    QStringList ProjectRuns() const;
    // Makes the file's folder the current directory and stores "Project/Name|Path|FilePath".
    void SetProjectPaths(const QString &path);
    static QString ProjectFileFilter();

    // How long a close waits for the runs it stops before the window goes on closing.
    static constexpr int CloseStopWaitMs = 30000;

    // The quiet version check runs this long after start-up.
    static constexpr int VersionCheckDelayMs = 1000;

    // How long the shortcut installer may run before it is stopped.
    static constexpr int ShortcutInstallerTimeoutMs = 60000;
    void SetShortcutInstallerTimeout(int ms) { m_installerTimeoutMs = ms; }

    CfgDB *Project() { return &m_project; }
    QString ProjectFile() const { return m_projectFile; }
    LogWindow *Log() const { return m_logWindow; }
    StatusIndicators *Indicators() { return &m_statusIndicators; }
    ConnectProbeDialog *ProbeDialog() const { return m_connectProbeDialog; }
    ProbeIntf *Probe() const { return m_probeIntf; }
    SystemControl *CaptureEngine() const { return m_systemControl; }
    DesignDebugging *DebuggingPage() const { return m_designDebuggingPage; }
    // The run-insertion page; null when the window has no pages.
    RunInsertion *InsertionRun() const;
    // True once the destructor runs: the pages and the engine may be half gone, though the
    // destructor still serves events while they stop their threads.
    bool IsBeingDestroyed() const { return m_closing; }
    TclConsoleWidget *Console() const { return m_console; }
    VivadoIntf *Vivado() { return &m_vivadoIntf; }
    InitClt *UdpEndpoint() { return &m_initClt; }
    NetlistExplorer *Explorer() { return &m_netlistExplorer; }

    // A note for the log when the link to the debug core does not come up in the first rounds of
    // its check (empty text: nothing to note). The simulated bench sets one.
    void SetLinkLateNote(std::function<QString()> note) { m_linkLateNote = std::move(note); }

    // True where no window the program shows can be seen: the Qt platform "offscreen" or
    // "minimal", or the environment's VELDRIX_UNSEEN_DISPLAY=1 (./run.sh sets it when it starts a
    // virtual X server). A shell-mode run there, and a run of a script named on the command line in
    // either mode, answers no box itself (VelMsgBox::SetUnattended): the console's texts also go
    // to the standard streams, and the program ends with that script. Its "exit" or an error ends
    // it at once with the exit's status or 1, stopping what the script left going; at its plain
    // end the runs it left going are waited for, and the status is 1 when one of them failed or
    // could not run, else 0.
    static bool NobodySees();

    // The script of the command line while it runs (HandleCommandLineSource); empty otherwise.
    QString RunningScript() const { return m_runningScript; }

    // The version checks still going (each goes once it has ended).
    QList<VersionCheck *> VersionChecks() const;

    // "gui" while the console is a tab of this window, "shell" while it is a window of its own.
    QString UiMode() const;
    // "shell" shows the console alone (centred) and hides this window; "gui" puts it back as
    // the tab "Console" and shows this window. Any other text, or the current mode, does nothing.
    void SetUiMode(const QString &mode);

public slots:
    void RaiseWindow();
    void Getting_Started_triggered();
    void KnowledgeBase_triggered();
    void UpdateCfg();
    void UpdateDesignDebuggingCfg();
    void ReadFlashParams();
    void HandleCommandLineArguments();
    bool CheckSingleInstance();
    void HandleCommandLineSource();
    // A box nobody could see (VelMsgBox::Unanswered), and one of the program's own dialogs that did
    // not open there: its text in the log and on the standard error (the standard output is the
    // script's own); one that took another answer than Ok (it asked something) says that answer.
    void ReportUnansweredBox(QWidget *parent, const QString &title, const QString &text, VelMsgBox::Kind kind,
                             QMessageBox::StandardButton answer);
    bool ConfirmClose();

    int CreateProject(const QString &flow, const QString &folder, const QString &name);
    // The file CreateProject writes for the name in the folder.
    static QString NewProjectFilePath(const QString &folder, const QString &name);
    int SaveProjectFile(bool *saved = nullptr);
    int SaveProjectFileAs(bool *saved = nullptr);
    int SaveProjectFileAs(const QString &path, bool *saved = nullptr);
    // Why a path names no project file to save as, as a sentence: it ends in a folder ("x/", "x/.",
    // "x/..") or its name is the project extension alone (either would be written as the hidden
    // file of the extension); empty when it names a file.
    static QString NoProjectFileName(const QString &path);
    QString GetProjectFile() const { return m_projectFile; }
    bool ProjectFileChanged() const;

    void on_action_New_Project_triggered();
    void on_action_Open_Project_triggered();
    void on_action_Open_Recent_Project_triggered();
    void on_action_Save_Project_triggered();
    void on_action_Save_Project_As_triggered();
    void on_action_Close_Project_triggered();
    void on_action_About_triggered();
    void on_action_Options_triggered();
    void on_action_Project_Archive_Manager_triggered();
    void on_action_Check_for_updates_triggered();
    // Starts a version check and returns at once; the check shows its outcome when its download
    // has ended.
    void CheckNewSwVersion(bool interactive);
    void CheckNewSwVersion();
    void on_action_Install_Dashboard_Shortcut_triggered();

    void on_tabWidget_currentChanged(int index);
    void on_action_Close_triggered();
    // "exit" of the script console, with its status.
    void ConsoleExit(int status);
    void on_action_User_Guide_triggered();
    void on_action_Knowledge_Base_triggered();
    void on_action_Whats_this_triggered();
    void on_action_Core_Insertion_triggered();
    void on_action_Design_Debugging_triggered();
    void on_action_Connect_Probe_triggered();
    void on_action_Firmware_Upgrade_triggered();
    void on_action_Probe_Bench_triggered();
    void ProbeBenchClosed();
    ProbeBench *Bench() const;
    // Shows the Help menu's "Probe Bench" entry when DbgCfg.ini beside the program has the line
    // "ShowProbeBench = true"; hides it otherwise.
    void ShowProbeBenchEntry();
    // The switch file read for it (tests give their own).
    void SetSwitchFile(const QString &path) { m_switchFile = path; }

signals:
    // A run of the core-insertion page generated the open project's debug core.
    void CoreGenerated();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Before a write: the design-debugging settings follow the capture units and fit what each
    // unit now is, as the pages make them when the project is opened, so that the file opens
    // again as it was written.
    void SettleForWrite();
    const AppArguments *CommandLine() const;
    // True when the system opens the command line's script; else says why (on the standard error
    // where nobody sees, which ends the run with 1) and the script does not run.
    bool CommandLineScriptReadable(const QString &file);
    // Opens the project named on the command line. False when it could not be opened where nobody
    // sees: the reason is on the standard error and the program ends with the status 1.
    bool OpenCommandLineProject(const QString &file);
    // The confirm-close question (when the option asks for it), naming what closing would stop.
    // True when the close may go on.
    bool AskBeforeClosing();
    // Before the open project goes (closed, or another opened or created) while it still runs
    // something: the question names the runs ("stops" takes their list as %1), No its default.
    // True when nothing runs or the user lets them be stopped.
    bool AskToStopProjectRuns(const QString &stops, const QString &question);
    static QString OpeningStops();
    static QString OpeningQuestion();
    // Ends what the open project runs, before it goes: the generation is cancelled, the captures
    // stopped, a download writing a database is waited for (at most CloseStopWaitMs).
    void StopProjectRuns();
    // Writes the new project's file (the extension added when missing), then opens it in place of
    // the open project, whose runs end first. A file that cannot be written leaves the open project
    // as it was. Returns the write's or the open's status.
    int MakeProject(CfgDB *created, const QString &path, bool quiet);
    // Takes the console out of the tab widget; it becomes a (hidden) window of its own.
    void DetachConsole();
    // Closes the modal dialogs open now, innermost first, as their close buttons would.
    void CloseModalDialogs();

    Ui::MainWindow *ui = nullptr;
    WelcomePane *m_welcomePage = nullptr;
    CoreInsertion *m_coreInsertionPage = nullptr;
    DesignDebugging *m_designDebuggingPage = nullptr;
    StatusIndicators m_statusIndicators;
    QString m_projectFile;
    std::function<QString()> m_linkLateNote;
    QString m_switchFile = DbgCfgIni::DefaultPath();
    CfgDB m_project;
    // The process-wide transceiver models, bound to the project's link settings; not owned.
    LinkTransceivers *m_linkTransceivers = nullptr;
    LogWindow *m_logWindow = nullptr;
    ConnectProbeDialog *m_connectProbeDialog = nullptr;
    ProbeIntf *m_probeIntf = nullptr;
    // The open probe bench, from its creation until it reports Closed.
    QPointer<ProbeBench> m_probeBench;
    SystemControl *m_systemControl = nullptr;
    // Tab 1, or a window of its own in the shell mode (then deleted by this window).
    TclConsoleWidget *m_console = nullptr;
    // The process-wide root of the script handlers; not owned.
    chMain *m_scriptRoot = nullptr;
    // The script context "project".
    std::unique_ptr<chProject> m_projectHandler;
    // The endpoint of the Vivado-side package, the link to the user's Vivado and its netlist.
    InitClt m_initClt;
    VivadoIntf m_vivadoIntf{&m_project};
    NetlistExplorer m_netlistExplorer{&m_vivadoIntf};
    const AppArguments *m_commandLine = nullptr;
    int m_installerTimeoutMs = ShortcutInstallerTimeoutMs;
    // Set once the destructor runs.
    bool m_closing = false;
    // Set while the File menu's Close closes the window.
    bool m_userCloses = false;
    // Set while the command-line script runs where nobody sees: its end ends the program.
    bool m_scriptEndsProgram = false;
    // The script of the command line while it runs.
    QString m_runningScript;
    // The status an "exit" of that script asked for.
    std::optional<int> m_exitStatus;
};
