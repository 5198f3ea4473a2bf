#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "app/About.h"
#include "app/CoreInsertion.h"
#include "app/LogWindow.h"
#include "app/OptionsDialog.h"
#include "app/PendingRuns.h"
#include "app/RecentCfgFileDialog.h"
#include "app/RecentCfgFiles.h"
#include "app/SingleInstanceGuard.h"
#include "app/version/VersionCheck.h"
#include "app/WebAddresses.h"
#include "app/WelcomePane.h"
#include "app/shutdown/RunningWork.h"
#include "app/script/chCoreInsertion.h"
#include "app/script/chMain.h"
#include "app/script/chProject.h"
#include "devices/FpgaDbFilePath.h"
#include "devices/transceivers/link/LinkTransceivers.h"
#include "foundation/app/AppArguments.h"
#include "foundation/files/ReadableFile.h"
#include "foundation/app/DbgCfgIni.h"
#include "foundation/app/AppPersistentSettings.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "foundation/app/ImageResources.h"
#include "foundation/app/ServeEventsUntil.h"
#include "foundation/messages/MainAppDbgLog.h"
#include "foundation/app/ProductInfo.h"
#include "foundation/messages/ReturnMessages.h"
#include "foundation/widgets/InputWheelGuard.h"
#include "foundation/widgets/StyleHelpers.h"
#include "foundation/messages/UserFeedback.h"
#include "foundation/messages/VelMsgBox.h"
#include "maintenance/FirmwarePackageCheck.h"
#include "maintenance/bench/ProbeBench.h"
#include "probe/connection/ConnectProbeDialog.h"
#include "probe/connection/ProbeIntf.h"
#include "probe/connection/chProbe.h"
#include "capture/control/SystemControl.h"
#include "capture/control/CaptureProgress.h"
#include "capture/download/BlocksToSamples.h"
#include "capture/download/SystemGetData.h"
#include "capture/link/SystemConfiguration.h"
#include "project/ArchiveManagerDialog.h"
#include "project/NewProjectDialog.h"
#include "project/SaveChangesDialog.h"
#include "script/ConsoleStreams.h"
#include "script/QtclConsole.h"
#include "script/TclConsoleWidget.h"
#include "ui/coreinsertion/run/RunInsertion.h"
#include "ui/debugging/download/CaptureSampleExport.h"
#include "ui/debugging/download/DataDownloadProgressDialog.h"
#include "ui/debugging/page/DesignDebugging.h"
#include "ui/debugging/page/chDesignDebugging.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTabBar>
#include <QTimer>
#include <QUrl>
#include <QWhatsThis>

namespace {

const char *const kProjectExtension = ".vpj";
#ifdef Q_OS_WIN
const char *const kShortcutInstaller = "Brevlar.exe";
#else
const char *const kShortcutInstaller = "Brevlar";
#endif

// The project file with the project extension, unless it has it already (case matters).
QString WithProjectExtension(const QString &file)
{
    if (file.size() > 3 && file.endsWith(QLatin1String(kProjectExtension)))
        return file;
    return file + QLatin1String(kProjectExtension);
}

void OpenWebPage(const char *address)
{
    QDesktopServices::openUrl(QUrl(QLatin1String(address), QUrl::TolerantMode));
}

// Where nobody sees the log, its warnings go to the standard error too.
void WarnWhereNobodySees(const QStringList &warnings)
{
    if (!VelMsgBox::Unattended())
        return;
    for (const QString &warning : warnings)
        ConsoleStreams::WriteLine(ConsoleStreams::Error, QStringLiteral("Warning : ") + warning);
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui::MainWindow())
{
    ImageResources::Load();
    // The wheel changes no setting whose input the user has not clicked or tabbed into.
    InputWheelGuard::Install();
    // Where nobody sees this window or its console, their texts go to the standard streams too.
    if (VelMsgBox::Unattended())
        ConsoleStreams::SetEnabled(true);
    connect(VelMsgBox::instance(), &VelMsgBox::Unanswered, this, &MainWindow::ReportUnansweredBox);

    // Without the device database nothing can be configured: the window closes again unseen.
    if (!CheckFpgaDatabase())
        return;

    ui->setupUi(this);
    m_welcomePage = ui->Welcome_page;
    m_coreInsertionPage = ui->CoreInsertion_page;
    m_console = ui->tclConsole_Widget;
    m_designDebuggingPage = ui->DesignDebugging_page;
    ui->statusBar->addPermanentWidget(&m_statusIndicators, 0);
    ui->action_Firmware_Upgrade->setVisible(false);
    ui->action_Whats_this->setVisible(false);
    // The probe bench is an engineering tool: its entry shows only while the switch file turns it
    // on ("ShowProbeBench = true"), read again each time the Help menu opens.
    ShowProbeBenchEntry();
    connect(ui->menu_Help, &QMenu::aboutToShow, this, &MainWindow::ShowProbeBenchEntry);
    EnableProjectActions(false);
    // An action whose handler this window does not have stays disabled.
    for (QAction *action : findChildren<QAction *>()) {
        const QByteArray slot = "on_" + action->objectName().toLatin1() + "_triggered()";
        if (action->objectName().startsWith(QLatin1String("action_")) &&
            metaObject()->indexOfSlot(slot.constData()) < 0)
            action->setEnabled(false);
    }

    // Reporting: the log window is the sink of every Log signal and of the user-feedback relay.
    m_logWindow = ui->logWindow_Widget;
    m_logWindow->ConnectUserFeedback(ui->statusBar);
    connect(MainAppDbgLog::instance(),
            qOverload<const QString &, uint, bool>(&MainAppDbgLog::Log), m_logWindow,
            qOverload<const QString &, uint, bool>(&LogWindow::Log));

    // The probe connection dialog: its connection state goes to the status strip.
    m_connectProbeDialog = new ConnectProbeDialog(this);
    connect(m_connectProbeDialog, qOverload<QString, quint32, bool>(&ConnectProbeDialog::Log), m_logWindow,
            qOverload<const QString &, uint, bool>(&LogWindow::Log));
    connect(m_connectProbeDialog, &ConnectProbeDialog::Connection, &m_statusIndicators,
            &StatusIndicators::SetDeviceConnected);
    connect(m_connectProbeDialog, &ConnectProbeDialog::ReadFlashParams, this, &MainWindow::ReadFlashParams);

    m_logWindow->Log(QStringLiteral("Welcome to %1 for %2 v%3 (%4)\n")
                         .arg(QLatin1String(ProductInfo::Title),
                              QLatin1String(ProductInfo::VendorEdition),
                              ProductInfo::VersionString(), ProductInfo::BuildText()));

    connect(m_coreInsertionPage, &CoreInsertion::CfgUpdated, this,
            &MainWindow::UpdateDesignDebuggingCfg);
    connect(m_coreInsertionPage, &CoreInsertion::Log, m_logWindow,
            qOverload<const QString &, uint, bool>(&LogWindow::Log));
    connect(m_coreInsertionPage, &CoreInsertion::CoreGenerated, this, &MainWindow::CoreGenerated);
    connect(m_coreInsertionPage, &CoreInsertion::SaveProjectFile, this,
            qOverload<bool *>(&MainWindow::SaveProjectFile));
    connect(m_coreInsertionPage, &CoreInsertion::SelectCoreInsertion, this,
            &MainWindow::on_action_Core_Insertion_triggered);
    connect(m_coreInsertionPage, &CoreInsertion::SelectDesignDebugging, this,
            &MainWindow::on_action_Design_Debugging_triggered);

    // One probe connection for the window's life; no probe is open until the dialog opens one.
    m_probeIntf = new ProbeIntf(this);
    connect(m_probeIntf, qOverload<QString, quint32, bool>(&ProbeIntf::Log), m_logWindow,
            qOverload<const QString &, uint, bool>(&LogWindow::Log));
    m_connectProbeDialog->SetProbe(m_project.CoreInsertion()->LinkSettings(), m_probeIntf->GetDriver(),
                                   m_probeIntf->GetMMRAccess(), m_probeIntf->GetSPIFlash(),
                                   m_probeIntf->GetPacketIntf(), m_probeIntf->GetOscillator());

    // The capture engine, right after the probe connection; channel-7 packets go to its download
    // from the first probe opened on.
    m_systemControl = new SystemControl(&m_project, m_probeIntf);
    m_probeIntf->SetSampleDataReceiver(m_systemControl->GetSystemGetData()->GetSampleQueue());
    connect(m_systemControl, qOverload<QString, quint32, bool>(&SystemControl::Log), m_logWindow,
            qOverload<const QString &, uint, bool>(&LogWindow::Log));
    connect(m_systemControl, &SystemControl::UpdateCfg, this, &MainWindow::UpdateCfg);
    connect(m_systemControl, &SystemControl::LinkLate, this, [this] {
        const QString note = m_linkLateNote ? m_linkLateNote() : QString();
        if (!note.isEmpty())
            m_logWindow->Log(note, 1);
    });
    connect(m_connectProbeDialog, &ConnectProbeDialog::ProbeStartup, m_systemControl, &SystemControl::ProbeStartup);
    connect(m_connectProbeDialog, &ConnectProbeDialog::DisableCheckIpLink, m_systemControl,
            &SystemControl::DisableCheckIpLink);
    connect(m_systemControl, &SystemControl::DisconnectDevice, m_connectProbeDialog,
            &ConnectProbeDialog::UsbDisconnected);
    connect(m_systemControl, &SystemControl::IpLinkStateChange, &m_statusIndicators,
            &StatusIndicators::SetFpgaConnected);
    connect(m_probeIntf, &ProbeIntf::Message, m_systemControl, &SystemControl::Message);

    // The design-debugging page asks the capture engine for runs, stops and downloads, and shows
    // what it reports; a download shows its progress dialog and writes the unit's automatic export.
    connect(m_designDebuggingPage, &DesignDebugging::UpdateCfgReq, this, &MainWindow::UpdateCfg);
    connect(m_designDebuggingPage, qOverload<bool, QList<quint32>>(&DesignDebugging::StartCapture), m_systemControl,
            &SystemControl::StartCapture);
    connect(m_designDebuggingPage, qOverload<QList<quint32>>(&DesignDebugging::StopCapture), m_systemControl,
            qOverload<QList<quint32>>(&SystemControl::StopCapture));
    connect(m_designDebuggingPage, qOverload<QList<quint32>>(&DesignDebugging::DownloadData), m_systemControl,
            &SystemControl::DownloadData);
    connect(m_designDebuggingPage, qOverload<QString, quint32, bool>(&DesignDebugging::Log), m_logWindow,
            qOverload<const QString &, uint, bool>(&LogWindow::Log));
    connect(m_systemControl, &SystemControl::CaptureOffReason, m_designDebuggingPage,
            &DesignDebugging::SetCaptureOffReason);
    connect(m_systemControl, &SystemControl::SetCaptureEnable, m_designDebuggingPage, &DesignDebugging::EnableDebugging);
    connect(m_systemControl, &SystemControl::Progress, m_designDebuggingPage, &DesignDebugging::Progress);
    connect(m_systemControl, &SystemControl::CloseSdfDataBase, m_designDebuggingPage, &DesignDebugging::CloseSdfDataBase);
    connect(m_systemControl, &SystemControl::SdfEncodingDone, m_designDebuggingPage, &DesignDebugging::SdfEncodingDone);
    connect(m_systemControl, &SystemControl::AutoExportFailed, m_designDebuggingPage, &DesignDebugging::AutoExportFailed);
    // Where nobody sees, a lost export and a failed capture are said as they happen, whatever ends
    // the script afterwards.
    connect(m_designDebuggingPage, &DesignDebugging::AutoExportNotWritten, this,
            [](const QString &text) { ConsoleStreams::WriteLine(ConsoleStreams::Error, text); });
    connect(m_designDebuggingPage, &DesignDebugging::RunFailed, this,
            [](const QString &text) { ConsoleStreams::WriteLine(ConsoleStreams::Error, text); });
    connect(m_designDebuggingPage, &DesignDebugging::RequestSelect, m_coreInsertionPage,
            &CoreInsertion::on_designDebugging_pushButton_clicked);
    m_systemControl->GetSystemGetData()->SetProgressViewMaker(DataDownloadProgressDialog::Maker());
    m_systemControl->GetSystemGetData()->Converter()->SetExportMaker(CaptureSampleExport::Maker());

    // The Vivado link: the one named on the command line first (it sends no acknowledgement
    // datagram), then the endpoint through which the Vivado-side package asks for links.
    m_vivadoIntf.ConnectFromArguments(*CommandLine());
    connect(&m_vivadoIntf, qOverload<const QString &, quint32, bool>(&VivadoIntf::Log), m_logWindow,
            qOverload<const QString &, uint, bool>(&LogWindow::Log));
    connect(&m_vivadoIntf, qOverload<bool, const QString &, bool>(&VivadoIntf::VivadoConnected),
            &m_statusIndicators, &StatusIndicators::SetVivadoConnected);
    connect(&m_initClt, &InitClt::RaiseWindow, this, &MainWindow::RaiseWindow, Qt::QueuedConnection);
    connect(&m_initClt, &InitClt::LinkToVivado, &m_vivadoIntf, &VivadoIntf::Connect);
    connect(&m_vivadoIntf, &VivadoIntf::ConnectAck, &m_initClt, &InitClt::LinkToVivadoAckSlot);
    m_initClt.Start();
    m_coreInsertionPage->SetVivadoIntf(&m_vivadoIntf);
    m_coreInsertionPage->SetNetlistExplorer(&m_netlistExplorer);

    // The log tabs ("Logging" and "Console", one above the other on the left) never get less
    // than their tab bar needs, so both are there at any window size; the splitter can still
    // fold them away.
    ui->tabWidget->setMinimumHeight(ui->tabWidget->tabBar()->sizeHint().height());
    ui->splitter->setSizes({8, 2});
    ui->splitter->setStretchFactor(0, 1);
    ui->splitter->setStretchFactor(1, 0);

    connect(m_welcomePage, &WelcomePane::NewProjectFile, this,
            &MainWindow::on_action_New_Project_triggered);
    connect(m_welcomePage, &WelcomePane::OpenProjectFile, this,
            &MainWindow::on_action_Open_Project_triggered);
    connect(m_welcomePage, &WelcomePane::OpenRecentProjectFile, this,
            &MainWindow::on_action_Open_Recent_Project_triggered);
    connect(m_welcomePage, &WelcomePane::UserGuide, this,
            &MainWindow::on_action_User_Guide_triggered);
    connect(m_welcomePage, &WelcomePane::GettingsStarted, this,
            &MainWindow::Getting_Started_triggered);
    connect(m_welcomePage, &WelcomePane::KnowledgeBase, this,
            &MainWindow::KnowledgeBase_triggered);

    // Script handlers: the root answers the application-wide properties and relays the texts of
    // suppressed message boxes to the console.
    m_scriptRoot = chMain::Instance(this, m_probeIntf->GetMMRAccess(), m_probeIntf->GetOscillator(),
                                    &m_statusIndicators);
    connect(VelMsgBox::instance(), &VelMsgBox::MessageChannel, m_scriptRoot,
            &chMain::MessageChannel, Qt::UniqueConnection);
    // Its children, in this order: the project, the probe connection, the core-insertion page.
    m_projectHandler = std::make_unique<chProject>(this);
    m_scriptRoot->AddChild(m_projectHandler.get());
    m_scriptRoot->AddChild(m_connectProbeDialog->ScriptHandler());
    m_scriptRoot->AddChild(m_coreInsertionPage->ScriptHandler());
    m_console->SetRootHandler(m_scriptRoot);
    // "exit" typed in the window's console closes the window the way File > Exit does, with
    // the question about unsaved changes, and the program ends with the exit's status once it has
    // closed; the console window of the shell mode ends the program at once with that status.
    m_console->Console()->Interp()->SetOwnerHandlesExit(true);
    connect(m_console->Console(), &QtclConsole::ExitRequested, this, &MainWindow::ConsoleExit);
    // The design-debugging page's context is the root's last child.
    m_scriptRoot->AddChild(m_designDebuggingPage->ScriptHandler());

    setWindowIcon(QIcon(QStringLiteral(":/images/VeldrixIcon-I.png")));
    ApplyMainWindowStyles(this);
    SetTitle(QString());

    m_linkTransceivers = &LinkTransceivers::Instance();
    m_project.Clear();
    m_coreInsertionPage->Clear();
    SetConfiguration(true);
    UpdateCfg();
    ui->stackedWidget->setCurrentIndex(WelcomePage);

    QTimer::singleShot(0, this, &MainWindow::HandleCommandLineArguments);
    QTimer::singleShot(VersionCheckDelayMs, this, qOverload<>(&MainWindow::CheckNewSwVersion));
}

MainWindow::~MainWindow()
{
    // Pages stop worker threads while they go and process events meanwhile: the start-up timers
    // that are still due must not run on the half-destroyed window.
    m_closing = true;
    // A version check still downloading ends unseen: the program's end waits for no server.
    qDeleteAll(VersionChecks());
    // An insertion run still going ends first, while everything it reports to exists: it is
    // cancelled and waited for, and what it queued for the windows (log lines, its box) arrives
    // before its end does.
    if (m_coreInsertionPage)
        m_coreInsertionPage->RunInsertionPage()->CancelAndWait();
    // The link to Vivado closes first: keep-alive stopped, "close_server" sent while it is up.
    m_vivadoIntf.Disconnect();
    // No script command reaches this window or its pages from here on.
    if (m_scriptRoot)
        m_scriptRoot->Detach();
    // The console goes first, tab or window of its own (then no child of this window): its
    // interpreter thread stops while everything a queued event may reach still exists, and before
    // the application object goes.
    delete m_console;
    m_console = nullptr;
    // The transceiver models outlive the window: they must not keep reading its project.
    if (m_linkTransceivers)
        m_linkTransceivers->SetLinkCfg(nullptr);
    // The capture engine goes before the probe connection it uses; packets no longer reach it.
    if (m_probeIntf)
        m_probeIntf->SetSampleDataReceiver(nullptr);
    delete m_systemControl;
    m_systemControl = nullptr;
    // The dialog releases an open probe while the connection it uses still exists.
    delete m_connectProbeDialog;
    m_connectProbeDialog = nullptr;
    delete m_probeIntf;
    m_probeIntf = nullptr;
    // The log window goes with the pages: a box reported from here on reaches the standard output
    // alone.
    if (m_logWindow)
        m_logWindow->close();
    m_logWindow = nullptr;
    // The pages go first, while the project model they are bound to still exists.
    if (ui->centralWidget)
        delete ui->centralWidget;
    delete ui;
}

bool MainWindow::CheckFpgaDatabase()
{
    if (QFile::exists(FpgaDbFilePath()))
        return true;
    VelMsgBox::critical(nullptr, tr("Application Corrupted"),
                        tr("FPGA database components are missing.\n") +
                            tr("Please re-install %1.").arg(QLatin1String(ProductInfo::Title)),
                        QMessageBox::Ok);
    QTimer::singleShot(0, this, &QWidget::close);
    return false;
}

void MainWindow::ShowProbeBenchEntry()
{
    ui->action_Probe_Bench->setVisible(
        DbgCfgIni(m_switchFile).Switch(QStringLiteral("ShowProbeBench"), DbgCfgIni::KeyMatch::FirstWord).value_or(false));
}

void MainWindow::SetCommandLine(const AppArguments *arguments)
{
    m_commandLine = arguments;
}

const AppArguments *MainWindow::CommandLine() const
{
    return m_commandLine ? m_commandLine : AppArguments::instance();
}

void MainWindow::SetTitle(const QString &file)
{
    QString title = QStringLiteral("%1 for %2").arg(QLatin1String(ProductInfo::Title),
                                                    QLatin1String(ProductInfo::VendorEdition));
    if (!file.isEmpty())
        title += QStringLiteral(" - %1").arg(file);
    setWindowTitle(title);
    if (m_console)
        m_console->setWindowTitle(title);
}

void MainWindow::EnableProjectActions(bool enable)
{
    ui->action_Save_Project->setEnabled(enable);
    ui->action_Save_Project_As->setEnabled(enable);
    ui->action_Close_Project->setEnabled(enable);
    ui->action_Project_Archive_Manager->setEnabled(enable);
    ui->action_Options->setEnabled(enable);
    // Connecting needs the probe connection dialog, which the constructor makes after this first call.
    ui->action_Connect_Probe->setEnabled(enable && m_connectProbeDialog);
    ui->action_Core_Insertion->setEnabled(enable);
    ui->action_Design_Debugging->setEnabled(enable);
    if (enable && !m_project.CoreInsertion()->Enable()) {
        ui->action_Core_Insertion->setEnabled(false);
        on_action_Design_Debugging_triggered();
    }
}

void MainWindow::SetConfiguration(bool fillLinkPage)
{
    if (m_linkTransceivers)
        m_linkTransceivers->SetLinkCfg(m_project.CoreInsertion()->LinkSettings());
    m_coreInsertionPage->SetConfiguration(&m_project, fillLinkPage);
    m_designDebuggingPage->SetConfiguration(&m_project);
}

void MainWindow::UpdateDesignDebuggingCfg()
{
    m_project.DesignDebugging()->Synchronize(m_project.CoreInsertion()->CaptureUnits());
}

void MainWindow::SettleForWrite()
{
    UpdateDesignDebuggingCfg();
    m_designDebuggingPage->Refresh();
}

void MainWindow::UpdateCfg()
{
    UpdateDesignDebuggingCfg();
    m_coreInsertionPage->Refresh();
    m_designDebuggingPage->Refresh();
}

void MainWindow::ReadFlashParams()
{
    m_designDebuggingPage->Refresh();
}

void MainWindow::RaiseWindow()
{
    activateWindow();
    raise();
}

void MainWindow::on_tabWidget_currentChanged(int index)
{
    if (QWidget *tab = ui->tabWidget->widget(index))
        tab->setFocus(Qt::OtherFocusReason);
}

void MainWindow::on_action_Core_Insertion_triggered()
{
    ui->stackedWidget->setCurrentIndex(CoreInsertionPage);
}

void MainWindow::on_action_Design_Debugging_triggered()
{
    m_designDebuggingPage->Refresh();
    ui->stackedWidget->setCurrentIndex(DesignDebuggingPage);
    if (m_systemControl)
        m_systemControl->GetSystemConfiguration()->HandleEvent(SystemConfiguration::PageShown);
}

void MainWindow::on_action_Close_triggered()
{
    // The user's own close, as one through the window frame.
    m_userCloses = true;
    close();
    m_userCloses = false;
}

void MainWindow::CloseModalDialogs()
{
    // Innermost first, each as its title bar's close button would: a dialog decides itself what
    // closing unanswered means (no archive restored, no firmware written). One that refuses (it is
    // writing the probe's flash) stays, and so do those below it.
    while (QWidget *modal = QApplication::activeModalWidget()) {
        if (modal == this || !modal->close() || modal->isVisible())
            return;
    }
}

void MainWindow::ConsoleExit(int status)
{
    // A dialog that something other than the script opened while it ran (the link's archive offer,
    // a tool's question, a box the user left open) must not hold the end: its nested loop would
    // keep the script's own caller from ever going on.
    CloseModalDialogs();
    // The script of the command line where nobody sees ends the program itself, in either mode,
    // once it has returned (HandleCommandLineSource).
    if (m_scriptEndsProgram) {
        m_exitStatus = status;
        return;
    }
    // The window closes as File > Close does, asking about unsaved changes; once it has closed, the
    // program ends with the status the script asked for, as in the shell mode. (The last window's
    // close has queued a quit with 0, which would come first.)
    if (UiMode() != QLatin1String("shell")) {
        if (!close())
            return;
        QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
    }
    QCoreApplication::exit(status);
}

void MainWindow::on_action_User_Guide_triggered()
{
    OpenWebPage(WebAddresses::UserGuide);
}

void MainWindow::Getting_Started_triggered()
{
    OpenWebPage(WebAddresses::GettingStarted);
}

void MainWindow::KnowledgeBase_triggered()
{
    OpenWebPage(WebAddresses::KnowledgeBase);
}

void MainWindow::on_action_Knowledge_Base_triggered()
{
    KnowledgeBase_triggered();
}

void MainWindow::on_action_Whats_this_triggered()
{
    QWhatsThis::enterWhatsThisMode();
}

void MainWindow::HandleCommandLineArguments()
{
    if (m_closing)
        return;
    const AppArguments *arguments = CommandLine();
    if (arguments->ExitRequested()) {
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    // The single-instance test comes before anything that touches files: a second copy must
    // not restart the project log of the first one.
    if (!CheckSingleInstance())
        return;
    if (!arguments->ErrorMessage().isEmpty())
        m_logWindow->Log(arguments->ErrorMessage(), 2);
    if (!arguments->ProjectFile().isEmpty() && !OpenCommandLineProject(arguments->ProjectFile()))
        return;
    if (arguments->UiMode() == QLatin1String("shell")) {
        // Only the console shows; this window stays hidden.
        DetachConsole();
        m_console->show();
    } else {
        show();
    }
    QTimer::singleShot(0, this, &MainWindow::HandleCommandLineSource);
}

bool MainWindow::OpenCommandLineProject(const QString &file)
{
    const quint32 status = OpenProjectFile(file, false, false);
    // On a screen someone sees, the window has said why and stays, without the project.
    if (status == 0 || !VelMsgBox::Unattended())
        return true;
    // Nobody sees: the script must not run on without the project it was given.
    ConsoleStreams::WriteLine(ConsoleStreams::Error, QStringLiteral("The project file \"%1\" could not be opened: %2")
                                                         .arg(QDir::toNativeSeparators(file), OpenFailureText(status)));
    QCoreApplication::exit(1);
    return false;
}

bool MainWindow::CheckSingleInstance()
{
    if (SingleInstanceGuard::instance().TryToRun())
        return true;
    const QString title = tr("Instance Limit Reached");
    const QString text = tr("Another instance of %1 is already running.\n").arg(QLatin1String(ProductInfo::Title)) +
                         tr("The application will now close.");
    if (!VelMsgBox::Unattended()) {
        VelMsgBox::information(this, title, text, QMessageBox::Ok);
        close();
        return false;
    }
    // A run nobody watches is refused on the standard error, as every other refusal there is, and
    // its status says that its script did not run.
    ConsoleStreams::WriteLine(ConsoleStreams::Error, QStringLiteral("%1: %2").arg(title, text));
    m_logWindow->Log(text, 2);
    close();
    QCoreApplication::exit(1);
    return false;
}

void MainWindow::HandleCommandLineSource()
{
    // Due while the destructor serves events: the window and its command line may be gone.
    if (m_closing)
        return;
    const QString file = CommandLine()->SourceFile();
    if (file.isEmpty())
        return;
    // Nobody can type into a console nobody sees, nor close a window nobody sees: the program ends
    // with its script, in either mode. An "exit" or an error ends it at once, with the exit's
    // status or 1: the captures the script left going are stopped (what they captured is stored
    // first), and a generation ends with this window (cancelled, its tools ended). At the script's
    // plain end the runs it left going are waited for (a capture whose trigger has not come says
    // so), and the status says whether one of them failed (why, on the standard error; an
    // automatic export that was not written has said so as it happened).
    const bool unattended = VelMsgBox::Unattended();
    if (!CommandLineScriptReadable(file))
        return;
    PendingRuns runs(m_coreInsertionPage->RunInsertionPage(), m_designDebuggingPage);
    connect(&runs, &PendingRuns::Waiting, this,
            [](const QString &text) { ConsoleStreams::WriteLine(ConsoleStreams::Error, text); });
    m_scriptEndsProgram = unattended;
    m_runningScript = file;
    const bool succeeded = m_console->SourceScript(file, true, true);
    m_runningScript.clear();
    m_scriptEndsProgram = false;
    if (!unattended)
        return;
    if (m_exitStatus || !succeeded) {
        runs.StopCaptures();
        // A stopped capture keeps the captures it made: their download ends before the program.
        const RunningWork stopped(nullptr, m_designDebuggingPage, m_systemControl);
        ServeEventsUntil([&stopped] { return !stopped.Any(); }, CloseStopWaitMs);
        QCoreApplication::exit(m_exitStatus.value_or(1));
        return;
    }
    runs.WaitForEnd();
    for (const QString &failure : runs.Unsaid())
        ConsoleStreams::WriteLine(ConsoleStreams::Error, failure);
    QCoreApplication::exit(runs.Failures().isEmpty() ? 0 : 1);
}

bool MainWindow::CommandLineScriptReadable(const QString &file)
{
    // Tcl opens a cleaned form of the name it is given ("x.tcl/" as x.tcl): the script runs only
    // when the system opens a file for the name as written.
    const QString problem = ReadableFile::Problem(file);
    if (problem.isEmpty())
        return true;
    const QString text =
        QStringLiteral("The script \"%1\" could not be read: %2.").arg(QDir::toNativeSeparators(file), problem);
    if (!VelMsgBox::Unattended()) {
        m_logWindow->Log(text, 2, true);
        return false;
    }
    // Nobody sees: the run ends as a script that failed.
    ConsoleStreams::WriteLine(ConsoleStreams::Error, text);
    m_logWindow->Log(text, 2);
    QCoreApplication::exit(1);
    return false;
}

bool MainWindow::NobodySees()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal") ||
           qEnvironmentVariable("VELDRIX_UNSEEN_DISPLAY") == QLatin1String("1");
}

void MainWindow::ReportUnansweredBox(QWidget *parent, const QString &title, const QString &text,
                                     VelMsgBox::Kind kind, QMessageBox::StandardButton answer)
{
    // Every box goes to the standard error, whose lines are the program's: the standard output is
    // the script's own. A box that asked something, and a dialog of the program's own (whose text
    // says the answer it took), say the answer taken: the run went on without the user.
    QString report = text;
    if (answer != QMessageBox::Ok && answer != QMessageBox::NoButton)
        report += QStringLiteral("\nNobody can answer this box: it took %1.").arg(VelMsgBox::ButtonName(answer));
    ConsoleStreams::WriteLine(ConsoleStreams::Error,
                              title.isEmpty() ? report : QStringLiteral("%1: %2").arg(title, report));
    // A box of the log window's own shows what it has just logged.
    if (!m_logWindow || parent == m_logWindow)
        return;
    const uint level = kind == VelMsgBox::Kind::Critical ? 2 : kind == VelMsgBox::Kind::Warning ? 1 : 0;
    m_logWindow->Log(report, level);
}

QString MainWindow::UiMode() const
{
    return m_console && !m_console->parent() ? QStringLiteral("shell") : QStringLiteral("gui");
}

void MainWindow::DetachConsole()
{
    const int index = ui->tabWidget->indexOf(m_console);
    if (index >= 0)
        ui->tabWidget->removeTab(index);
    m_console->setParent(nullptr);
}

void MainWindow::SetUiMode(const QString &mode)
{
    if (!m_console || mode == UiMode())
        return;
    if (mode == QLatin1String("shell")) {
        DetachConsole();
        m_console->CenterOnScreen();
        m_console->show();
        hide();
    } else if (mode == QLatin1String("gui")) {
        ui->tabWidget->insertTab(1, m_console, tr("Console"));
        ui->tabWidget->setCurrentIndex(1);
        // Focus goes to a widget of a window that is shown.
        show();
        m_console->setFocus(Qt::OtherFocusReason);
    }
}

QString MainWindow::ProjectFileFilter()
{
    return tr("%1 project files (*%2)").arg(QStringLiteral("VELDRIX"),
                                            QLatin1String(kProjectExtension)) +
           tr(";;All files (*)");
}

void MainWindow::SetProjectPaths(const QString &path)
{
    const QFileInfo info(path);
    QDir::setCurrent(info.absolutePath());
    AppRuntimeSettings *store = AppRuntimeSettings::instance();
    store->setValue(QStringLiteral("Project/Name"), info.completeBaseName());
    store->setValue(QStringLiteral("Project/Path"), info.absolutePath());
    store->setValue(QStringLiteral("Project/FilePath"), info.absoluteFilePath());
}

quint32 MainWindow::OpenProjectFile(const QString &path, bool addToRecent, bool quiet)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    // The model takes the file over only when all of it could be read; until then the open
    // project keeps its file, paths, title and log, so nothing lands beside the wrong project.
    // The runs work on the open project: they end once the file is read, before it takes the open
    // one's place; a file that cannot be read leaves them running.
    const quint32 status = m_project.ReadProjectFile(file, quiet, [this] { StopProjectRuns(); });
    if (status != 0) {
        if (!quiet)
            m_logWindow->Log(OpenFailureText(status), 2);
        return status;
    }
    // What the file holds that the program cannot take (a family or part the device database does
    // not know, ...) is logged by the reader; where nobody sees the log it goes to the standard
    // error too.
    WarnWhereNobodySees(m_project.ReadWarnings());
    m_projectFile = file;
    SetProjectPaths(file);
    m_logWindow->SetLogFile(true, file);
    if (addToRecent) {
        AppPersistentSettings settings;
        RecentCfgFiles::Add(settings, file);
    }
    const QDomDocument asRead = m_project.Sections();
    SetConfiguration(false);
    UpdateCfg();
    // The pages fill what the file leaves open (the part, pins, the offered line rate) into the
    // project: that is the project as opened, not an edit to ask about on closing. A value of the
    // file a page could not keep is said, and the project counts as changed.
    WarnWhereNobodySees(m_project.SettleOpenedProject(asRead));
    m_coreInsertionPage->on_linkCfg_pushButton_clicked();
    m_statusIndicators.SetFlowType(m_project.FlowName());
    SetTitle(file);
    EnableProjectActions(true);
    if (m_systemControl)
        m_systemControl->GetSystemConfiguration()->HandleEvent(SystemConfiguration::ProjectOpened);
    return 0;
}

QString MainWindow::OpenFailureText(quint32 status) const
{
    return ReturnMessages::instance()->GetMessageWithId(status, m_project.ReadFailure());
}

void MainWindow::CloseProject()
{
    // A run still going would write its results into the cleared project: it ends first.
    StopProjectRuns();
    m_project.Clear();
    m_coreInsertionPage->Clear();
    SetConfiguration(true);
    UpdateCfg();
    ui->stackedWidget->setCurrentIndex(WelcomePage);
    AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Name"), QString());
    m_projectFile.clear();
    m_logWindow->SetLogFile(false, QString());
    SetTitle(QString());
    m_statusIndicators.SetFlowType(QString());
    EnableProjectActions(false);
    if (m_systemControl)
        m_systemControl->GetSystemConfiguration()->HandleEvent(SystemConfiguration::ProjectClosed);
}

bool MainWindow::ProjectFileChanged() const
{
    return m_project.HasChanged(CfgDB::AllSections);
}

bool MainWindow::ConfirmClose()
{
    if (m_projectFile.isEmpty() || !ProjectFileChanged())
        return true;
    SaveChangesDialog dialog;
    if (dialog.exec() != 0)
        return false;
    if (dialog.SaveProject() && SaveProjectFile(nullptr) != 0) {
        // The edits would be lost: stay open.
        m_logWindow->Log(tr("The project was not saved; it stays open."), 2);
        return false;
    }
    return true;
}

QString MainWindow::SaveFailureText(quint32 status) const
{
    return ReturnMessages::instance()->GetMessageWithId(status, m_project.WriteFailure());
}

int MainWindow::SaveProjectFile(bool *saved)
{
    bool flag = false;
    int result = 0;
    if (m_projectFile.isEmpty()) {
        result = SaveProjectFileAs(&flag);
    } else {
        m_projectFile = WithProjectExtension(m_projectFile);
        SettleForWrite();
        result = int(m_project.WriteProjectFile(m_projectFile));
        if (result != 0)
            m_logWindow->Log(SaveFailureText(quint32(result)), 2);
        AppPersistentSettings settings;
        RecentCfgFiles::Add(settings, m_projectFile);
        flag = result == 0;
        m_logWindow->SetLogFile(true, m_projectFile);
        SetTitle(m_projectFile);
    }
    if (saved)
        *saved = flag;
    return result;
}

int MainWindow::SaveProjectFileAs(bool *saved)
{
    // A run's automatic save of a project without a file asks for one too.
    const QString caption = tr("Save Project File");
    const QString file =
        VelMsgBox::MayOpenDialog(this, caption, tr("Under which file should the project be saved?"),
                                 tr("Cancel; the project is not saved."))
            ? QFileDialog::getSaveFileName(this, caption, m_projectFile, ProjectFileFilter())
            : QString();
    return SaveProjectFileAs(file, saved);
}

int MainWindow::SaveProjectFileAs(const QString &path, bool *saved)
{
    bool flag = false;
    int result = 0;
    if (!path.isEmpty()) {
        // The project moves to the new file only once it is written there: a write that fails
        // leaves it on its own file, folder, log and title, with its changes still unsaved.
        const QString file = WithProjectExtension(path);
        SettleForWrite();
        result = int(m_project.WriteProjectFile(file));
        if (result != 0) {
            m_logWindow->Log(SaveFailureText(quint32(result)), 2);
        } else {
            m_projectFile = file;
            SetProjectPaths(path);
            AppPersistentSettings settings;
            RecentCfgFiles::Add(settings, m_projectFile);
            m_logWindow->SetLogFile(true, m_projectFile);
            SetTitle(m_projectFile);
            flag = true;
        }
    }
    if (saved)
        *saved = flag;
    return result;
}

QString MainWindow::NoProjectFileName(const QString &path)
{
    const QString name = path.section(QLatin1Char('/'), -1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return tr("The path ends in a folder: it names no file.");
    if (name == QLatin1String(kProjectExtension))
        return tr("The file name is the extension %1 alone.").arg(name);
    return QString();
}

QString MainWindow::NewProjectFilePath(const QString &folder, const QString &name)
{
    return WithProjectExtension(folder + QLatin1Char('/') + name);
}

int MainWindow::CreateProject(const QString &flow, const QString &folder, const QString &name)
{
    CfgDB created;
    created.SetVendorName(QLatin1String(ProductInfo::VendorEdition));
    created.SetFlow(flow == QLatin1String("netlist") ? 0 : 1);
    return MakeProject(&created, NewProjectFilePath(folder, name), true);
}

int MainWindow::MakeProject(CfgDB *created, const QString &path, bool quiet)
{
    // What the open project runs ends once the new file is written whole, before it takes its
    // name: a file that cannot be written leaves the runs going, and nothing of them (a run's save
    // of the open project) lands in the file made (the open project's own, when the user chose to
    // replace it).
    const QString file = WithProjectExtension(path);
    const quint32 written = created->WriteProjectFile(file, [this] { StopProjectRuns(); });
    if (written != 0) {
        m_logWindow->Log(ReturnMessages::instance()->GetMessageWithId(written, created->WriteFailure()), 2);
        return int(written);
    }
    {
        AppPersistentSettings settings;
        RecentCfgFiles::Add(settings, file);
    }
    // A project made over the open one's file starts its log afresh, as any other new project.
    if (QFileInfo(file).absoluteFilePath() == QFileInfo(m_projectFile).absoluteFilePath())
        m_logWindow->SetLogFile(false, QString());
    return int(OpenProjectFile(file, false, quiet));
}

void MainWindow::on_action_New_Project_triggered()
{
    if (!AskToStopProjectRuns(tr("A new project stops what the open one still runs:%1"),
                              tr("Do you want to create a new project?")) ||
        !ConfirmClose())
        return;
    // The open project stays until the new one is made: Cancel leaves it, and what it runs, as it
    // was.
    CfgDB created;
    NewProjectDialog dialog(&created, this);
    if (dialog.exec() != 0)
        return;
    MakeProject(&created, dialog.ProjectFile(), false);
}

void MainWindow::on_action_Open_Project_triggered()
{
    if (!AskToStopProjectRuns(OpeningStops(), OpeningQuestion()) || !ConfirmClose())
        return;
    const QString start = !m_projectFile.isEmpty()
                              ? m_projectFile
                              : AppRuntimeSettings::instance()
                                    ->value(QStringLiteral("Project/Path"))
                                    .toString();
    const QString file =
        QFileDialog::getOpenFileName(this, tr("Open Project File"), start, ProjectFileFilter());
    if (!file.isEmpty())
        OpenProjectFile(file, true, false);
}

void MainWindow::on_action_Open_Recent_Project_triggered()
{
    QStringList files;
    {
        AppPersistentSettings settings;
        files = RecentCfgFiles::Read(settings);
    }
    if (files.isEmpty()) {
        emit UserFeedback::instance()->ShowDialogMessage(QString(), tr("No recent files found"),
                                                         UserFeedback::Information, true);
        return;
    }
    if (!AskToStopProjectRuns(OpeningStops(), OpeningQuestion()) || !ConfirmClose())
        return;
    RecentCfgFileDialog dialog;
    dialog.SetFiles(files);
    dialog.exec();
    if (!dialog.SelectedFile().isEmpty())
        OpenProjectFile(dialog.SelectedFile(), true, false);
}

void MainWindow::on_action_Save_Project_triggered()
{
    SaveProjectFile(nullptr);
}

void MainWindow::on_action_Save_Project_As_triggered()
{
    SaveProjectFileAs(nullptr);
}

void MainWindow::on_action_Close_Project_triggered()
{
    if (AskToStopProjectRuns(tr("Closing the project stops what is still running:%1"),
                             tr("Do you want to close the project?")) &&
        ConfirmClose())
        CloseProject();
}

QString MainWindow::OpeningStops()
{
    return tr("Opening another project stops what is still running:%1");
}

QString MainWindow::OpeningQuestion()
{
    return tr("Do you want to open another project?");
}

void MainWindow::on_action_About_triggered()
{
    About dialog(nullptr);
    dialog.exec();
}

void MainWindow::on_action_Project_Archive_Manager_triggered()
{
    ArchiveManagerDialog dialog(&m_project, nullptr);
    dialog.SetMode(ArchiveManagerDialog::FullMode, nullptr);
    connect(&dialog, &ArchiveManagerDialog::Log, m_logWindow,
            qOverload<const QString &, uint, bool>(&LogWindow::Log));
    connect(&dialog, &ArchiveManagerDialog::UpdateCfg, this, &MainWindow::UpdateCfg);
    dialog.exec();
    // The restored configuration is checked against the core in the FPGA at once: captures that
    // were off for want of it are allowed again (and off when it does not match).
    if (dialog.RestoredArchive() != nullptr && m_systemControl)
        m_systemControl->GetSystemConfiguration()->HandleEvent(SystemConfiguration::ArchiveRestored);
}

void MainWindow::on_action_Options_triggered()
{
    OptionsDialog dialog(&m_project, nullptr);
    // The capture engine applies the HDMI power setting to a connected probe at once and fills
    // in the result word the dialog reports.
    QMetaObject::Connection hdmi;
    if (m_systemControl)
        hdmi = connect(&dialog, &OptionsDialog::HdmiOutputPower, m_systemControl,
                       &SystemControl::HdmiOutputPower);
    const QMetaObject::Connection drc = connect(&dialog, &OptionsDialog::AllowDrcCheck,
                                                m_coreInsertionPage, &CoreInsertion::AllowDrcCheck);
    const QMetaObject::Connection timeout = connect(&dialog, &OptionsDialog::VivadoLinkTimeoutChanged,
                                                    &m_vivadoIntf, &VivadoIntf::VivadoLinkTimeoutChanged);
    dialog.exec();
    disconnect(hdmi);
    disconnect(drc);
    disconnect(timeout);
}

void MainWindow::CheckNewSwVersion()
{
    CheckNewSwVersion(false);
}

void MainWindow::CheckNewSwVersion(bool interactive)
{
    if (m_closing)
        return;
    // The check downloads while the program goes on, and goes when it has ended (its time-out at
    // the latest) or with this window.
    auto *check = new VersionCheck(this);
    connect(check, qOverload<const QString &, quint32, bool>(&VersionCheck::Log), m_logWindow,
            qOverload<const QString &, uint, bool>(&LogWindow::Log));
    connect(check, &VersionCheck::Finished, check, &QObject::deleteLater);
    check->Start(interactive);
}

QList<VersionCheck *> MainWindow::VersionChecks() const
{
    return findChildren<VersionCheck *>(QString(), Qt::FindDirectChildrenOnly);
}

void MainWindow::on_action_Check_for_updates_triggered()
{
    CheckNewSwVersion(true);
}

void MainWindow::on_action_Install_Dashboard_Shortcut_triggered()
{
    const QString folder = QCoreApplication::applicationDirPath();
    const QString installer = QStringLiteral("%1/%2").arg(folder, QLatin1String(kShortcutInstaller));
    if (!QFileInfo::exists(installer)) {
        VelMsgBox::critical(this, tr("Application Error"),
                            tr("Failed to find application file \"%1\".").arg(installer) +
                                tr("\n\nPlease reinstall VELDRIX Dashboard to fix the problem."),
                            QMessageBox::Ok);
        return;
    }
    // Started by the absolute path that was checked, never looked up on the PATH.
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(installer, QStringList(), QIODevice::ReadWrite);
    if (!process.waitForStarted(m_installerTimeoutMs)) {
        m_logWindow->Log(tr("The shortcut installer \"%1\" could not be started.").arg(installer), 2);
        return;
    }
    if (!process.waitForFinished(m_installerTimeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        m_logWindow->Log(tr("The shortcut installer \"%1\" did not finish in time and was "
                            "stopped.")
                             .arg(installer),
                         2);
    }
}

bool MainWindow::AskBeforeClosing()
{
    if (!OptionsDialog::ConfirmCloseSetting() || !VelMsgBox::ShowDialogs())
        return true;
    const QStringList running = RunningWork(InsertionRun(), m_designDebuggingPage, m_systemControl).Describe();
    // Unsaved changes and nothing running: the save-changes question is the one asked.
    if (running.isEmpty() && !m_projectFile.isEmpty() && ProjectFileChanged())
        return true;
    QString question = tr("Do you want to close %1?").arg(QLatin1String(ProductInfo::Title));
    if (!running.isEmpty())
        question = tr("Closing stops what is still running:%1\n\n").arg(RunningWork::Listed(running)) + question;
    // While something runs, only a deliberate Yes stops it.
    return VelMsgBox::question(this, QLatin1String(ProductInfo::Title), question,
                               QMessageBox::Yes | QMessageBox::No,
                               running.isEmpty() ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
}

QStringList MainWindow::ProjectRuns() const
{
    return RunningWork(InsertionRun(), m_designDebuggingPage, m_systemControl).Describe();
}

bool MainWindow::AskToStopProjectRuns(const QString &stops, const QString &question)
{
    const QStringList running = ProjectRuns();
    if (running.isEmpty())
        return true;
    // Only a deliberate Yes stops a run; nobody who sees it answers No.
    return VelMsgBox::question(this, QLatin1String(ProductInfo::Title),
                               stops.arg(RunningWork::Listed(running)) + QStringLiteral("\n\n") + question,
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void MainWindow::StopProjectRuns()
{
    // An insertion run would write its results (or, cancelled, the SymLink flag it kept) into the
    // project that goes; a capture, its database and export beside it: each ends first.
    if (m_coreInsertionPage != nullptr)
        m_coreInsertionPage->RunInsertionPage()->CancelAndWait();
    RunningWork(InsertionRun(), m_designDebuggingPage, m_systemControl).StopAndWait(CloseStopWaitMs);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The confirm-close option asks the user who closes the window; a close the program itself
    // makes (a script's exit, a start-up that cannot go on) asks about unsaved changes alone.
    if (((event->spontaneous() || m_userCloses) && !AskBeforeClosing()) || !ConfirmClose()) {
        event->ignore();
        return;
    }
    // What still runs ends now, while the window it reports to is whole; a box it would raise
    // (a cancelled run's) must not outlive the window: its text goes to the log alone.
    {
        const bool dialogs = VelMsgBox::ShowDialogsSwitch();
        VelMsgBox::SetShowDialogs(false);
        RunningWork(InsertionRun(), m_designDebuggingPage, m_systemControl).StopAndWait(CloseStopWaitMs);
        VelMsgBox::SetShowDialogs(dialogs);
    }
    m_initClt.NotifyClosing();
    event->accept();
    // Closing a window that was never shown (or is hidden behind the console) ends no event
    // loop by itself.
    if (!isVisible())
        QCoreApplication::quit();
}

void MainWindow::on_action_Connect_Probe_triggered()
{
    if (m_connectProbeDialog)
        m_connectProbeDialog->show();
}

void MainWindow::on_action_Firmware_Upgrade_triggered()
{
    FirmwarePackageCheck check(m_probeIntf->GetMMRAccess(), m_probeIntf->GetSPIFlash(), this);
    connect(&check, qOverload<QString, quint32, bool>(&FirmwarePackageCheck::Log), m_logWindow,
            qOverload<const QString &, uint, bool>(&LogWindow::Log));
    if (const quint32 status = check.CheckProbeFirmware())
        m_logWindow->Log(ReturnMessages::instance()->GetMessageWithId(status), 2, true);
}

void MainWindow::on_action_Probe_Bench_triggered()
{
    if (m_probeBench)
        return;
    m_probeBench = new ProbeBench(m_logWindow, m_probeIntf->GetDriver(), m_probeIntf->GetPacketIntf(),
                                  m_probeIntf->GetMMRAccess(), m_probeIntf->GetMessageDispatcher(),
                                  m_probeIntf->GetI2CMaster(), m_probeIntf->GetOscillator(), m_probeIntf->GetFan(),
                                  m_probeIntf->GetSensors(), m_probeIntf->GetSPIFlash(), this);
    connect(m_probeBench, &ProbeBench::Closed, this, &MainWindow::ProbeBenchClosed);
    m_probeBench->show();
}

void MainWindow::ProbeBenchClosed()
{
    if (!m_probeBench)
        return;
    disconnect(m_probeBench, &ProbeBench::Closed, this, &MainWindow::ProbeBenchClosed);
    // Deferred: the bench is still inside its own close handling when it reports Closed.
    m_probeBench->deleteLater();
    m_probeBench = nullptr;
}

RunInsertion *MainWindow::InsertionRun() const
{
    return m_coreInsertionPage ? m_coreInsertionPage->RunInsertionPage() : nullptr;
}

ProbeBench *MainWindow::Bench() const
{
    return m_probeBench;
}
