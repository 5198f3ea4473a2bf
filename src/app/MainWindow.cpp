#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "app/CoreInsertion.h"
#include "app/LogWindow.h"
#include "app/SingleInstanceGuard.h"
#include "app/WebAddresses.h"
#include "app/WelcomePane.h"
#include "devices/FpgaDbFilePath.h"
#include "devices/transceivers/link/LinkTransceivers.h"
#include "foundation/AppArguments.h"
#include "foundation/ImageResources.h"
#include "foundation/MainAppDbgLog.h"
#include "foundation/ProductInfo.h"
#include "foundation/StyleHelpers.h"
#include "foundation/VelMsgBox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QTimer>
#include <QUrl>
#include <QWhatsThis>

namespace {

void OpenWebPage(const char *address)
{
    QDesktopServices::openUrl(QUrl(QLatin1String(address), QUrl::TolerantMode));
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui::MainWindow())
{
    ImageResources::Load();

    // Without the device database nothing can be configured: the window closes again unseen.
    if (!CheckFpgaDatabase())
        return;

    ui->setupUi(this);
    m_welcomePage = ui->Welcome_page;
    m_coreInsertionPage = ui->CoreInsertion_page;
    ui->statusBar->addPermanentWidget(&m_statusIndicators, 0);
    ui->action_Firmware_Upgrade->setVisible(false);
    ui->action_Whats_this->setVisible(false);
    ui->action_Probe_Bench->setVisible(false);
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

    m_logWindow->Log(QStringLiteral("Welcome to %1 for %2 v%3 (%4)\n")
                         .arg(QLatin1String(ProductInfo::Title),
                              QLatin1String(ProductInfo::VendorEdition),
                              ProductInfo::VersionString(), ProductInfo::BuildText()));

    connect(m_coreInsertionPage, &CoreInsertion::CfgUpdated, this,
            &MainWindow::UpdateDesignDebuggingCfg);
    connect(m_coreInsertionPage, &CoreInsertion::Log, m_logWindow,
            qOverload<const QString &, uint, bool>(&LogWindow::Log));
    connect(m_coreInsertionPage, &CoreInsertion::SelectCoreInsertion, this,
            &MainWindow::on_action_Core_Insertion_triggered);
    connect(m_coreInsertionPage, &CoreInsertion::SelectDesignDebugging, this,
            &MainWindow::on_action_Design_Debugging_triggered);

    ui->splitter->setSizes({8, 2});
    ui->splitter->setStretchFactor(0, 1);
    ui->splitter->setStretchFactor(1, 0);

    connect(m_welcomePage, &WelcomePane::UserGuide, this,
            &MainWindow::on_action_User_Guide_triggered);
    connect(m_welcomePage, &WelcomePane::GettingsStarted, this,
            &MainWindow::Getting_Started_triggered);
    connect(m_welcomePage, &WelcomePane::KnowledgeBase, this,
            &MainWindow::KnowledgeBase_triggered);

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
}

MainWindow::~MainWindow()
{
    // The transceiver models outlive the window: they must not keep reading its project.
    if (m_linkTransceivers)
        m_linkTransceivers->SetLinkCfg(nullptr);
    if (m_logWindow)
        m_logWindow->close();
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
    QTimer::singleShot(0, this, &MainWindow::on_action_Close_triggered);
    return false;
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
}

void MainWindow::EnableProjectActions(bool enable)
{
    ui->action_Save_Project->setEnabled(enable);
    ui->action_Save_Project_As->setEnabled(enable);
    ui->action_Close_Project->setEnabled(enable);
    ui->action_Project_Archive_Manager->setEnabled(enable);
    ui->action_Options->setEnabled(enable);
    // Connecting needs the probe connection dialog, debugging the design-debugging page.
    ui->action_Connect_Probe->setEnabled(enable && m_connectProbeDialog);
    ui->action_Core_Insertion->setEnabled(enable);
    ui->action_Design_Debugging->setEnabled(enable &&
                                            ui->stackedWidget->count() > DesignDebuggingPage);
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
}

void MainWindow::UpdateDesignDebuggingCfg()
{
    m_project.DesignDebugging()->Synchronize(m_project.CoreInsertion()->CaptureUnits());
}

void MainWindow::UpdateCfg()
{
    UpdateDesignDebuggingCfg();
    m_coreInsertionPage->Refresh();
}

void MainWindow::RaiseWindow()
{
    activateWindow();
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
    if (ui->stackedWidget->count() > DesignDebuggingPage)
        ui->stackedWidget->setCurrentIndex(DesignDebuggingPage);
}

void MainWindow::on_action_Close_triggered()
{
    close();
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
    const AppArguments *arguments = CommandLine();
    if (arguments->ExitRequested()) {
        QTimer::singleShot(0, this, &MainWindow::on_action_Close_triggered);
        return;
    }
    // The single-instance test comes before anything that touches files: a second copy must
    // not restart the project log of the first one.
    if (!CheckSingleInstance())
        return;
    if (!arguments->ErrorMessage().isEmpty())
        m_logWindow->Log(arguments->ErrorMessage(), 2);
    if (!arguments->ProjectFile().isEmpty())
        m_logWindow->Log(tr("The option -project is not available: no project was opened."), 2);
    if (arguments->UiMode() == QLatin1String("shell"))
        m_logWindow->Log(tr("The option -ui_mode shell is not available: the window is shown."),
                         2);
    show();
    QTimer::singleShot(0, this, &MainWindow::HandleCommandLineSource);
}

bool MainWindow::CheckSingleInstance()
{
    if (SingleInstanceGuard::instance().TryToRun())
        return true;
    VelMsgBox::information(this, tr("Instance Limit Reached"),
                           tr("Another instance of %1 is already running.\n")
                                   .arg(QLatin1String(ProductInfo::Title)) +
                               tr("The application will now close."),
                           QMessageBox::Ok);
    close();
    return false;
}

void MainWindow::HandleCommandLineSource()
{
    if (!CommandLine()->SourceFile().isEmpty())
        m_logWindow->Log(tr("The option -source is not available: no script was run."), 2);
}

bool MainWindow::ConfirmClose()
{
    return true;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!ConfirmClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // Closing a window that was never shown (or is hidden behind the console) ends no event
    // loop by itself.
    if (!isVisible())
        QCoreApplication::quit();
}
