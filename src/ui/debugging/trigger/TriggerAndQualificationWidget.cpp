/*
 * Puts two equation editors on the tabs of one panel and keeps the second tab usable only where
 * the unit supports it. SetEquations passes both editors the same project, unit and data group,
 * each with its own equation, and remembers whether storage qualification exists. Clicks and
 * scripted selection both end in TabBarClicked when a tab cannot be chosen, so they share one
 * notice. Common-clock requests from either editor are passed on through this widget's own
 * signals.
 */
#include "ui/debugging/trigger/TriggerAndQualificationWidget.h"
#include "ui_TriggerAndQualificationWidget.h"

#include "foundation/messages/VelMsgBox.h"
#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "ui/debugging/equation/DualEquationWidget.h"
#include "ui/debugging/trigger/chDdTriggerAndQualificationWidget.h"

TriggerAndQualificationWidget::TriggerAndQualificationWidget(QWidget *parent)
    : QWidget(parent), ui(new Ui::TriggerAndQualificationWidget)
{
    ui->setupUi(this);
    m_triggerPair = new DualEquationWidget(true, this);
    m_qualificationPair = new DualEquationWidget(false, this);
    // The order fixes the tab numbers, Trigger 0 and Qualification 1, which SetEquations and the
    // script handler use as literals.
    ui->tabWidget->addTab(m_triggerPair, QStringLiteral("Trigger"));
    ui->tabWidget->addTab(m_qualificationPair, QStringLiteral("Qualification"));
    ui->tabWidget->setCurrentIndex(0);
    for (DualEquationWidget *pair : {m_triggerPair, m_qualificationPair}) {
        connect(pair, &DualEquationWidget::SetOtherCaptureUnitsCommonClock, this,
                &TriggerAndQualificationWidget::SetOtherCaptureUnitsCommonClock);
        // The mask travels back by reference through this forwarded signal, so the chain has to
        // stay direct, within one thread.
        connect(pair, &DualEquationWidget::GetOtherCaptureUnitsCommonClock, this,
                &TriggerAndQualificationWidget::GetOtherCaptureUnitsCommonClock);
    }
    connect(ui->tabWidget, &QTabWidget::tabBarClicked, this, &TriggerAndQualificationWidget::TabBarClicked);
    m_scriptHandler = new chDdTriggerAndQualificationWidget(this);
}

TriggerAndQualificationWidget::~TriggerAndQualificationWidget()
{
    // The handler holds a plain pointer to this widget and is not its child, so it is deleted
    // here.
    delete m_scriptHandler;
    delete ui;
}

chDdDualEquationWidget *TriggerAndQualificationWidget::TriggerScriptHandler() const
{
    return m_triggerPair->ScriptHandler();
}

chDdDualEquationWidget *TriggerAndQualificationWidget::QualificationScriptHandler() const
{
    return m_qualificationPair->ScriptHandler();
}

void TriggerAndQualificationWidget::SetEquations(CfgDB *project, int unitIndex, int dataGroupIndex,
                                                 CfgDBEquation *trigger, CfgDBEquation *qualification)
{
    m_triggerPair->SetConfiguration(project, unitIndex, dataGroupIndex, trigger);
    m_qualificationPair->SetConfiguration(project, unitIndex, dataGroupIndex, qualification);
    // Without a project there is no unit, which counts as no storage qualification and disables
    // the tab.
    const CfgDBCaptureUnit *unit = project ? project->CoreInsertion()->CaptureUnits()->CaptureUnit(unitIndex) : nullptr;
    m_storageQualification = unit != nullptr && unit->StorageQualification();
    ui->tabWidget->setTabEnabled(1, m_storageQualification);
}

void TriggerAndQualificationWidget::Reload()
{
    m_triggerPair->Reload();
    m_qualificationPair->Reload();
}

void TriggerAndQualificationWidget::DockTriggerPanels()
{
    m_triggerPair->DockAll();
}

int TriggerAndQualificationWidget::CurrentTab() const
{
    return ui->tabWidget->currentIndex();
}

int TriggerAndQualificationWidget::SelectTab(int index)
{
    if (index >= 0 && index < ui->tabWidget->count() && ui->tabWidget->isTabEnabled(index)) {
        ui->tabWidget->setCurrentIndex(index);
        return index;
    }
    // A refused index takes the same path as a click that hit no usable tab. SelectTab(1) on a
    // unit without storage qualification shows the notice and gives -1; an index out of range on a
    // unit with it gives -1 silently.
    TabBarClicked(-1);
    return -1;
}

void TriggerAndQualificationWidget::TabBarClicked(int index)
{
    // Qt reports -1 for a click that hits no enabled tab, which is how a click on the disabled
    // Qualification tab arrives here.
    if (index == -1 && !m_storageQualification)
        VelMsgBox::information(this, QStringLiteral("Data Qualification not Available"),
                               QStringLiteral("Data qualification is not available because it was not inserted in "
                                              "the VELDRIX IP for this capture unit."),
                               QMessageBox::Ok);
}
