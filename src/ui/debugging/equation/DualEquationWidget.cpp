/*
 * Joins two equation editors and a logic diagram into one view of a single equation.
 * SetConfiguration hands each editor its half of the record and the diagram the whole; from then
 * on the editors' signals drive the diagram's input positions and gate states. Requests that
 * concern both halves, such as adding signals, choosing a comparison or picking other capture
 * units, are answered here, since an editor knows just its own half. currentSideAnd records which
 * half the latest add request or change came from, and the shared helpers read it.
 */
#include "ui/debugging/equation/DualEquationWidget.h"

#include "ui_DualEquationWidget.h"

#include "ui/debugging/equation/AllTriggerSignals.h"
#include "ui/debugging/equation/EquationWidget.h"
#include "ui/debugging/floating/FloatingWidgetHost.h"
#include "ui/debugging/logic/TULogic.h"
#include "ui/debugging/logic/TULogicWidget.h"
#include "ui/debugging/equation/chDdDualEquationWidget.h"

#include "foundation/messages/VelMsgBox.h"
#include "project/CfgDB.h"
#include "project/CfgDBAndOrEquation.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBEquation.h"

DualEquationWidget::DualEquationWidget(bool trigger, QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DualEquationWidget"));
    ui = new Ui::DualEquationWidget;
    ui->setupUi(this);
    ui->splitter_2->setStretchFactor(0, 1);
    ui->splitter_2->setStretchFactor(1, 0);

    andEditor = new EquationWidget(this);
    ui->andEquation_widget->SetFloatingWidget(andEditor);
    andEditor->SetTitle(tr("AND Equation"));
    ui->andEquation_widget->SetName(andEditor->Title());

    orEditor = new EquationWidget(this);
    ui->orEquation_widget->SetFloatingWidget(orEditor);
    orEditor->SetTitle(tr("OR Equation"));
    ui->orEquation_widget->SetName(orEditor->Title());

    outputPanel = new TULogicWidget(this);
    ui->tuTriggerLogicHost_widget->SetFloatingWidget(outputPanel);
    ui->tuTriggerLogicHost_widget->SetName(outputPanel->Title());
    outputLogic = outputPanel->TULogic();
    // The trigger flag affects the diagram alone: it sets whether qualification is shown and
    // whether the output is labelled TRIG or QUAL.
    outputLogic->SetShowQualification(trigger);
    outputLogic->SetOutputText(trigger ? QStringLiteral("TRIG") : QStringLiteral("QUAL"));

    connect(andEditor, &EquationWidget::Move, this, &DualEquationWidget::AndEquationMove);
    connect(andEditor, &EquationWidget::AddSignals, this, &DualEquationWidget::AndEquationAddsignals);
    connect(andEditor, &EquationWidget::SignalsChanged, this, &DualEquationWidget::AndEquationSignalsChanged);
    connect(andEditor, &EquationWidget::RangeOperationSelected, this, &DualEquationWidget::RangeOperationSelected);
    // The side is bound into this connection instead of being read from currentSideAnd, because a
    // check may concern a half other than the one last changed.
    connect(andEditor, &EquationWidget::CheckAddSignals, this,
            [this](const QList<CfgDBCaptureUnitSignal *> &signalList, QString &refusal) {
                refusal = AddRefusal(true, signalList);
            });
    // The wiring is crossed on purpose: the AND editor asks which units the OR half has chosen,
    // and the OR editor asks about the AND half.
    connect(andEditor, &EquationWidget::OtherCaptureUnits, this, &DualEquationWidget::OrOtherCaptureUnits);
    connect(andEditor, &EquationWidget::SetOtherCaptureUnitsCommonClock, this,
            &DualEquationWidget::SetOtherCaptureUnitsCommonClock);
    connect(andEditor, &EquationWidget::GetOtherCaptureUnitsCommonClock, this,
            &DualEquationWidget::GetOtherCaptureUnitsCommonClock);
    connect(orEditor, &EquationWidget::Move, this, &DualEquationWidget::OrEquationMove);
    connect(orEditor, &EquationWidget::AddSignals, this, &DualEquationWidget::OrEquationAddsignals);
    connect(orEditor, &EquationWidget::SignalsChanged, this, &DualEquationWidget::OrEquationSignalsChanged);
    connect(orEditor, &EquationWidget::RangeOperationSelected, this, &DualEquationWidget::RangeOperationSelected);
    connect(orEditor, &EquationWidget::CheckAddSignals, this,
            [this](const QList<CfgDBCaptureUnitSignal *> &signalList, QString &refusal) {
                refusal = AddRefusal(false, signalList);
            });
    connect(orEditor, &EquationWidget::OtherCaptureUnits, this, &DualEquationWidget::AndOtherCaptureUnits);
    connect(orEditor, &EquationWidget::SetOtherCaptureUnitsCommonClock, this,
            &DualEquationWidget::SetOtherCaptureUnitsCommonClock);
    connect(orEditor, &EquationWidget::GetOtherCaptureUnitsCommonClock, this,
            &DualEquationWidget::GetOtherCaptureUnitsCommonClock);
    scriptHandler = new chDdDualEquationWidget(this);
}

void DualEquationWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (widthsShared)
        return;
    // The editors get the width their conditions need, the diagram up to its whole drawing, and
    // the editors what is left after that; width gained later goes to the editors.
    layout()->activate();
    // The layout is activated first so that the widths read here are current. The handle's width
    // is taken off because setSizes shares out just the space of the two panes.
    QSplitter *halves = ui->splitter_2;
    const int width = halves->width() - halves->handleWidth();
    const int editors = ui->splitter->minimumSizeHint().width();
    // With no room beyond the editors' minimum, nothing is set and widthsShared stays false, so
    // the next show event tries again.
    if (width <= editors)
        return;
    // With 1000 to share, editors needing 600 and a diagram hint of 500, the diagram gets 400 and
    // the editors 600. With a hint of 300 the split is 700 and 300.
    const int diagram = qMin(width - editors, ui->tuTriggerLogicHost_widget->sizeHint().width());
    halves->setSizes({width - diagram, diagram});
    widthsShared = true;
}

DualEquationWidget::~DualEquationWidget()
{
    delete scriptHandler;
    delete ui;
}

chDdEquationWidget *DualEquationWidget::AndEquationScriptHandler() const
{
    return andEditor->ScriptHandler();
}

chDdEquationWidget *DualEquationWidget::OrEquationScriptHandler() const
{
    return orEditor->ScriptHandler();
}

chDbTULogic *DualEquationWidget::OutputScriptHandler() const
{
    return outputLogic->ScriptHandler();
}

// Points the whole view at one equation, which it refers to but does not delete. A null project or
// unit leaves dataGroup null, which makes the add dialog do nothing, and a null equation gives
// both editors a null half.
void DualEquationWidget::SetConfiguration(CfgDB *db, int unitIndex, int dataGroupIndex, CfgDBEquation *eq)
{
    project = db;
    equation = eq;
    CfgDBCaptureUnit *unit = db ? db->CoreInsertion()->CaptureUnits()->CaptureUnit(unitIndex) : nullptr;
    dataGroup = unit ? unit->DataGroup(dataGroupIndex) : nullptr;
    andEditor->SetEquation(db, unitIndex, dataGroupIndex, eq ? eq->AndEquation() : nullptr);
    orEditor->SetEquation(db, unitIndex, dataGroupIndex, eq ? eq->OrEquation() : nullptr);
    outputLogic->SetEquation(eq, unit);
}

void DualEquationWidget::Reload()
{
    // Rebuilding the tables reports every row as a change; the gates keep what the record holds.
    reloading = true;
    andEditor->Reload();
    orEditor->Reload();
    // The flag is cleared before the diagram reloads, so it covers just the editors' rebuilding
    // and later edits reach the gates again.
    reloading = false;
    outputLogic->Reload();
}

void DualEquationWidget::DockAll()
{
    ui->andEquation_widget->Close(0);
    ui->orEquation_widget->Close(0);
    ui->tuTriggerLogicHost_widget->Close(0);
}

void DualEquationWidget::AndEquationMove(const QPoint &a, const QPoint &b)
{
    // Just the heights are passed on, with x fixed at 0: the first point sets the upper input and
    // the second the lower one.
    outputLogic->SetAndUpperInput(QPoint(0, a.y()));
    outputLogic->SetAndLowerInput(QPoint(0, b.y()));
}

void DualEquationWidget::OrEquationMove(const QPoint &a, const QPoint &b)
{
    outputLogic->SetOrUpperInput(QPoint(0, a.y()));
    outputLogic->SetOrLowerInput(QPoint(0, b.y()));
}

void DualEquationWidget::UpdateOutputInput()
{
    // Without an equation there is no record to read a gate state from.
    if (equation == nullptr || reloading)
        return;
    const CfgDBAndOrEquation *part = currentSideAnd ? equation->AndEquation() : equation->OrEquation();
    // Other capture units count as content too: a half with no enabled signals but with its other
    // units switched on still has its gate on.
    const bool on = part->NrOfEnabledSignals() > 0 || part->OtherCaptureUnits()->Enable();
    outputLogic->SetInputEnabled(currentSideAnd, on);
}

void DualEquationWidget::AndEquationSignalsChanged()
{
    // The side must be set before the update, which takes no argument and reads it to pick both
    // the half and the gate.
    currentSideAnd = true;
    UpdateOutputInput();
}

void DualEquationWidget::OrEquationSignalsChanged()
{
    currentSideAnd = false;
    UpdateOutputInput();
}

void DualEquationWidget::AndEquationAddsignals()
{
    currentSideAnd = true;
    ShowAddSignalsDialog();
}

void DualEquationWidget::OrEquationAddsignals()
{
    currentSideAnd = false;
    ShowAddSignalsDialog();
}

QList<CfgDBCaptureUnitSignal *> DualEquationWidget::OfferedSignals() const
{
    QList<CfgDBCaptureUnitSignal *> offered;
    if (dataGroup == nullptr)
        return offered;
    for (CfgDBCaptureUnitSignal *signal : dataGroup->TriggerSignals())
        if (!andEditor->ContainsSignal(signal) && !orEditor->ContainsSignal(signal))
            offered.append(signal);
    return offered;
}

void DualEquationWidget::ShowAddSignalsDialog()
{
    if (dataGroup == nullptr)
        return;
    AllTriggerSignals dialog;
    // The offer is worked out once, on opening. While the dialog runs it may call AddSignals
    // several times, and it drops the accepted entries itself, so the list stays in step without
    // being rebuilt.
    dialog.SetSignals(OfferedSignals());
    connect(&dialog, &AllTriggerSignals::AddSignals, this, &DualEquationWidget::AddSignals);
    dialog.exec();
}

QString DualEquationWidget::AddRefusal(bool andSide, const QList<CfgDBCaptureUnitSignal *> &signalList) const
{
    // The AND equation takes signals of every width, so nothing is refused there.
    if (andSide)
        return QString();
    for (const CfgDBCaptureUnitSignal *signal : signalList) {
        const CfgDBProbe *probe = signal->Probe();
        // One bus is enough to refuse the whole list: a probe of width 8 is turned down, one of
        // width 1 passes, and so does a signal without a probe.
        if (probe && probe->Width() > 1)
            return tr("Busses can not be used in the OR equation.");
    }
    return QString();
}

void DualEquationWidget::AddSignals(QList<CfgDBCaptureUnitSignal *> signalList, bool &ok)
{
    // The list is taken whole or not at all. ok stays false through a refusal, which tells the
    // dialog to keep its items, and turns true once the conditions are in the editor.
    ok = false;
    const QString refusal = AddRefusal(currentSideAnd, signalList);
    if (!refusal.isEmpty()) {
        VelMsgBox::warning(this, tr("Unsupported Configuration"), refusal, QMessageBox::Ok);
        return;
    }
    (currentSideAnd ? andEditor : orEditor)->AddConditions(signalList);
    UpdateOutputInput();
    ok = true;
}

void DualEquationWidget::RangeOperationSelected(bool &inUse)
{
    // inUse is raised but never cleared, so the caller must start it at false. A comparison in the
    // AND half alone leaves it unchanged; one in each half sets it.
    if (equation && equation->AndEquation()->HasComparatorOperation()
        && equation->OrEquation()->HasComparatorOperation())
        inUse = true;
}

// The core takes another unit's trigger into one half of an equation only, so the other-capture-
// units dialog of either half leaves out the units the other half has chosen (switched on or not,
// as switching it on brings them back).
void DualEquationWidget::AndOtherCaptureUnits(qint32 &mask)
{
    // The units are merged into the caller's mask, keeping bits already set: a mask of binary 0001
    // and chosen units 0100 give 0101.
    if (equation)
        mask |= equation->AndEquation()->OtherCaptureUnits()->CaptureUnitEnable();
}

void DualEquationWidget::OrOtherCaptureUnits(qint32 &mask)
{
    // The counterpart for the AND editor; without an equation the mask is returned unchanged.
    if (equation)
        mask |= equation->OrEquation()->OtherCaptureUnits()->CaptureUnitEnable();
}
