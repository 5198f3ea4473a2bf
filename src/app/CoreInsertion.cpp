/*
 * Hosts the core-insertion sub-pages in one stack with a row of step buttons, and sits between
 * them and the main window. The constructor gathers the pages, relays their signals and hangs
 * their script handlers under one parent handler. A step button's click or a sub-page's
 * RequestSelect ends in ShowStep, which brings the page into view and marks its button. The bound
 * project is held by pointer and handed on to the pages, so it must outlive its use here.
 */
#include "app/CoreInsertion.h"

#include "ui_CoreInsertion.h"

#include "app/script/chCoreInsertion.h"
#include "foundation/app/ImageResources.h"
#include "foundation/widgets/StyleHelpers.h"
#include "project/CfgDB.h"
#include "project/CfgDBCoreInsertion.h"
#include "ui/coreinsertion/capture/CaptureUnits.h"
#include "ui/coreinsertion/capture/chCiCaptureCfg.h"
#include "ui/coreinsertion/link/LinkCfg.h"
#include "ui/coreinsertion/link/chCiLinkCfg.h"
#include "ui/coreinsertion/run/RunInsertion.h"
#include "ui/coreinsertion/run/chCiRunInsertion.h"

CoreInsertion::CoreInsertion(QWidget *parent) : QWidget(parent), ui(new Ui::CoreInsertion)
{
    ImageResources::Load();
    // setupUi connects the on_..._clicked slots to the buttons by object name, so renaming a
    // button or its slot breaks the click without a compile error.
    ui->setupUi(this);
    // The form must hold a LinkCfg at position 0 and, for the cast further down, a CaptureUnits at
    // 1; qobject_cast gives null for an unrelated type, and both pointers are used below.
    m_linkCfg = qobject_cast<LinkCfg *>(ui->stackedWidget->widget(0));
    // The run-insertion page sits at stack position 2, whichever pages come before it.
    while (ui->stackedWidget->count() < 2)
        ui->stackedWidget->addWidget(new QWidget);
    m_runInsertion = new RunInsertion;
    ui->stackedWidget->insertWidget(2, m_runInsertion);
    SetSplitterHandleStyle(this);
    m_highlightStyle =
        QStringLiteral("QPushButton { color: rgb(%1) }").arg(QLatin1String(StyleHelpers::HighlightColour));
    m_plainStyle = QString();

    connect(m_linkCfg, &LinkCfg::RequestSelect, this, &CoreInsertion::on_linkCfg_pushButton_clicked);
    connect(m_linkCfg, &LinkCfg::Log, this, &CoreInsertion::Log);
    connect(m_linkCfg, &LinkCfg::DeviceChanged, m_runInsertion, &RunInsertion::DeviceChanged);
    connect(m_runInsertion, &RunInsertion::Log, this, &CoreInsertion::Log);
    connect(m_runInsertion, &RunInsertion::SaveProjectFile, this, &CoreInsertion::SaveProjectFile);
    connect(m_runInsertion, &RunInsertion::CoreGenerated, this, &CoreInsertion::CoreGenerated);
    connect(m_runInsertion, &RunInsertion::RequestSelect, this, &CoreInsertion::on_runInsertion_pushButton_clicked);
    m_captureUnits = qobject_cast<CaptureUnits *>(ui->stackedWidget->widget(1));
    connect(m_captureUnits, &CaptureUnits::RequestSelect, this, &CoreInsertion::on_captureUnits_pushButton_clicked);
    connect(m_captureUnits, &CaptureUnits::Log, this, &CoreInsertion::Log);
    connect(m_captureUnits, &CaptureUnits::CfgUpdated, this, &CoreInsertion::CfgUpdated);

    m_scriptHandler = std::make_unique<chCoreInsertion>();
    m_scriptHandler->AddChild(m_linkCfg->ScriptHandler());
    m_scriptHandler->AddChild(m_captureUnits->ScriptHandler());
    m_scriptHandler->AddChild(m_runInsertion->ScriptHandler());

    // No project is bound yet, so the run button keeps the form's caption until SetConfiguration.
    SelectButton(ui->linkCfg_pushButton);
}

CoreInsertion::~CoreInsertion()
{
    delete ui;
}

QPushButton *CoreInsertion::LinkCfgButton() const
{
    return ui->linkCfg_pushButton;
}

QPushButton *CoreInsertion::CaptureUnitsButton() const
{
    return ui->captureUnits_pushButton;
}

QPushButton *CoreInsertion::RunInsertionButton() const
{
    return ui->runInsertion_pushButton;
}

QPushButton *CoreInsertion::DesignDebuggingButton() const
{
    return ui->designDebugging_pushButton;
}

int CoreInsertion::CurrentPage() const
{
    return ui->stackedWidget->currentIndex();
}

void CoreInsertion::SelectButton(QPushButton *button)
{
    // This button leads to another page of the main window and is no step here, so the marked step
    // stays as it is.
    if (button == ui->designDebugging_pushButton)
        return;
    for (QPushButton *step :
         {ui->linkCfg_pushButton, ui->captureUnits_pushButton, ui->runInsertion_pushButton}) {
        step->setStyleSheet(m_plainStyle);
        step->setChecked(false);
        step->clearFocus();
    }
    if (m_project) {
        const QString ip = QStringLiteral("VELDRIX IP");
        // Flow 1 reads Generate, any other value Insert; MainWindow::CreateProject sets 0 for
        // "netlist" and 1 otherwise.
        ui->runInsertion_pushButton->setText(m_project->Flow() == 1
                                                 ? tr("Generate\n%1").arg(ip)
                                                 : tr("Insert\n%1").arg(ip));
    }
    button->setStyleSheet(m_highlightStyle);
    button->setChecked(true);
}

void CoreInsertion::ShowStep(int page, QPushButton *button)
{
    // The main window answers this by showing the core-insertion page, so a sub-page's request
    // works while another page is in front.
    emit SelectCoreInsertion();
    if (page < ui->stackedWidget->count())
        ui->stackedWidget->setCurrentIndex(page);
    SelectButton(button);
}

void CoreInsertion::on_linkCfg_pushButton_clicked()
{
    ShowStep(0, ui->linkCfg_pushButton);
}

void CoreInsertion::on_captureUnits_pushButton_clicked()
{
    ShowStep(1, ui->captureUnits_pushButton);
}

void CoreInsertion::on_runInsertion_pushButton_clicked()
{
    ShowStep(2, ui->runInsertion_pushButton);
}

void CoreInsertion::on_designDebugging_pushButton_clicked()
{
    emit SelectDesignDebugging();
}

void CoreInsertion::SetConfiguration(CfgDB *project, bool fillLinkPage)
{
    // Set first because SelectButton at the end reads the flow from it for the run button's
    // caption.
    m_project = project;
    m_linkCfg->SetConfiguration(project ? project->CoreInsertion()->LinkSettings() : nullptr, fillLinkPage);
    if (project)
        m_linkCfg->SetFlow(project->Flow());
    m_runInsertion->SetConfiguration(project);
    if (project)
        m_captureUnits->SetConfiguration(project);
    // Marks the button without switching the page; MainWindow::OpenProjectFile calls
    // on_linkCfg_pushButton_clicked afterwards to do that.
    SelectButton(ui->linkCfg_pushButton);
}

void CoreInsertion::SetVivadoIntf(VivadoIntf *vivado)
{
    m_linkCfg->SetVivadoIntf(vivado);
    m_runInsertion->SetVivadoIntf(vivado);
    m_captureUnits->SetVivadoIntf(vivado);
}

void CoreInsertion::SetNetlistExplorer(NetlistExplorer *explorer)
{
    m_captureUnits->SetNetlistExplorer(explorer);
}

void CoreInsertion::Refresh()
{
    m_linkCfg->Refresh();
    m_runInsertion->Refresh();
    m_captureUnits->Refresh();
}

void CoreInsertion::Clear()
{
    m_captureUnits->Clear();
}

void CoreInsertion::AllowDrcCheck(bool allow)
{
    // Reached from the options dialog, which the main window connects to this slot just while that
    // dialog is open.
    m_runInsertion->AllowDrcCheck(allow);
}
