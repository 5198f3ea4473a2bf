/*
 * Edits one equation record through a table of conditions and a row of controls for the other
 * capture units. SetEquation stores the record and its surroundings, SetTitle names the editor,
 * and Reload then fills the table; the title must be in place by then, because OperationMask reads
 * it. Conditions stand in the record and in the table in the same order, since removal passes row
 * numbers to the record. Questions to the outside go out as signals whose reference arguments
 * carry the answer back.
 */
#include "ui/debugging/equation/EquationWidget.h"

#include "ui_EquationWidget.h"

#include "ui/debugging/equation/EquationTableView.h"
#include "ui/debugging/equation/chDdEquationWidget.h"
#include "ui/debugging/floating/FloatingWidgetHost.h"
#include "ui/debugging/floating/TitleBarHeight.h"
#include "ui/debugging/trigger/OtherCaptureUnitsDialog.h"

#include "foundation/app/ImageResources.h"
#include "project/CfgDB.h"
#include "project/CfgDBAndOrEquation.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBEquationSignal.h"

#include <QSet>

#include <algorithm>

EquationWidget::EquationWidget(QWidget *parent) : FloatingWidget(parent)
{
    ImageResources::Load();
    ui = new Ui::EquationWidget;
    ui->setupUi(this);
    FitTitleBarHeight(ui->title_widget);

    const QString hover = QStringLiteral("QLabel:hover { background-color: rgb(%1); }").arg(QStringLiteral("255, 207, 162"));
    ui->addSignals_label->setStyleSheet(hover);
    ui->removeSignals_label->setStyleSheet(hover);
    ui->otherCaptureUnits_label->setStyleSheet(
        QStringLiteral("QLabel { background-color: white;") + QStringLiteral("border: 1px solid lightgray; border-radius: 4px; }"));
    SetDragLabel(ui->title_label);
    setStyleSheet(QStringLiteral("QLabel[GateSelected=\"true\"] { border: 1px solid orange; border-radius: 3px; }"));

    connect(ui->addSignals_label, &ClickableLabel::Clicked, this, &EquationWidget::AddSignals);
    connect(ui->removeSignals_label, &ClickableLabel::Clicked, this, &EquationWidget::RemoveSignals);
    // A signal wired to a signal passes the reference on, so the answer of a directly connected
    // receiver is there when the table's emit returns; a queued connection could not give one.
    connect(ui->equation_tableView, &EquationTableView::RangeOperationSelected, this,
            &EquationWidget::RangeOperationSelected);
    connect(ui->equation_tableView, &EquationTableView::SignalsChanged, this, &EquationWidget::SignalsChanged);
    connect(ui->editOtherCaptureUnits_label, &ClickableLabel::Clicked, this, &EquationWidget::EditOtherEquation);
    connect(ui->showLongNames_label, &ClickableLabel::Toggled, this, &EquationWidget::ShowLongNames);

    ui->editOtherCaptureUnits_label->SetHoverHighlight(true);
    ui->showLongNames_label->SetHoverHighlight(true);
    ui->showLongNames_label->SetCheckable(true);
    ui->removeSignals_label->setToolTip(tr("Remove the selected condition."));
    ShowOtherCaptureUnits();
    scriptHandler = new chDdEquationWidget(this);
}

EquationWidget::~EquationWidget()
{
    // The handler holds a pointer to this editor, so it goes first, while the ui that the editor's
    // accessors go through still exists.
    delete scriptHandler;
    delete ui;
}

EquationTableView *EquationWidget::Table() const
{
    return ui->equation_tableView;
}

void EquationWidget::SetTitle(const QString &title)
{
    ui->title_label->setText(title);
    // Title() puts the bound capture unit's name in front, so the tooltip names the unit only when
    // SetEquation ran before.
    ui->addSignals_label->setToolTip(tr("Add a condition to the %1.").arg(Title()));
}

QString EquationWidget::Title()
{
    if (captureUnit == nullptr)
        return ui->title_label->text();
    return QStringLiteral("%1 - ").arg(captureUnit->Name()) + ui->title_label->text();
}

void EquationWidget::SetEquation(CfgDB *db, int unit, int dataGroup, CfgDBAndOrEquation *part)
{
    // None of these records is owned. Until Reload runs, the table still shows the former
    // conditions while RemoveSignals already acts on the new record, so Reload has to follow
    // before anything else is done.
    project = db;
    unitIndex = unit;
    dataGroupIndex = dataGroup;
    captureUnits = db ? db->CoreInsertion()->CaptureUnits() : nullptr;
    captureUnit = captureUnits ? captureUnits->CaptureUnit(unit) : nullptr;
    equation = part;
}

const CfgDBDataGroup *EquationWidget::DataGroup() const
{
    return captureUnit ? captureUnit->DataGroup(dataGroupIndex) : nullptr;
}

qint32 EquationWidget::OperationMask(const CfgDBEquationSignal *c)
{
    const CfgDBProbe *probe = c->Probe();
    qint32 mask = 0;
    // A 1-bit probe gets bits 0 and 1 in either part. For a wider or missing probe the wording of
    // the title decides, so a reworded or translated title changes the mask. Trigger unit type 1
    // adds bits 2 to 7: in the AND part an 8-bit probe then gets 1 | 0xFC = 0xFD, a 1-bit probe
    // 0xFF.
    if (probe && probe->Width() == 1) {
        mask = 3;
    } else {
        const QString title = Title();
        if (title.contains(QLatin1String("AND Equation")))
            mask |= 1;
        if (title.contains(QLatin1String("OR Equation")))
            mask |= 2;
    }
    if (captureUnit && captureUnit->TriggerUnitType() == 1)
        mask |= 0xFC;
    return mask;
}

void EquationWidget::Reload()
{
    // Rows are made in the order of equation->Signals(), which is what makes a row number usable
    // as an index into the record. Without an equation the table stays empty.
    ui->equation_tableView->Clear();
    if (equation) {
        for (CfgDBEquationSignal *c : equation->Signals()) {
            c->SetOperationMask(OperationMask(c));
            ui->equation_tableView->AppendCondition(c);
        }
        ui->showLongNames_label->SetActive(equation->OtherCaptureUnits()->ShowLongNames());
    }
    ShowOtherCaptureUnits();
}

void EquationWidget::AddConditions(const QList<CfgDBCaptureUnitSignal *> &signalList)
{
    if (equation == nullptr)
        return;
    for (const CfgDBCaptureUnitSignal *signal : signalList) {
        auto *c = new CfgDBEquationSignal;
        c->SetProbesDictionary(project ? project->ProbesDictionary() : nullptr);
        // The probe has to be set before the mask, since OperationMask looks at the probe's width.
        c->SetProbe(signal->Probe());
        c->SetOperationMask(OperationMask(c));
        // The record holds the condition before its row reports the change.
        equation->AppendSignal(c);
        ui->equation_tableView->AppendCondition(c);
    }
}

bool EquationWidget::ContainsSignal(const CfgDBCaptureUnitSignal *signal) const
{
    return signal && ui->equation_tableView->ContainsSignal(signal->Probe());
}

void EquationWidget::RemoveSignals()
{
    // A selection can hold several cells of one row, so each row is taken once; a second removal
    // at the same number would hit the next condition. Going from the highest row down keeps the
    // remaining numbers valid: for rows 1 and 3, removing 1 first would move the condition at 3 to
    // 2.
    QList<int> rows;
    for (const QModelIndex &index : ui->equation_tableView->SelectedIndexes())
        if (!rows.contains(index.row()))
            rows.append(index.row());
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    if (equation)
        for (int row : rows)
            equation->RemoveSignal(row);
    ui->equation_tableView->RemoveSelectedRows();
    emit SignalsChanged();
}

QStringList EquationWidget::SignalNames() const
{
    return ui->equation_tableView->SignalNames();
}

bool EquationWidget::CheckSignalNames(const QStringList &names, QStringList &invalid) const
{
    return ui->equation_tableView->CheckSignalNames(names, invalid);
}

int EquationWidget::SelectSignals(const QStringList &names)
{
    return ui->equation_tableView->SelectSignals(names);
}

QStringList EquationWidget::SelectedSignalNames() const
{
    return ui->equation_tableView->SelectedSignalNames();
}

void EquationWidget::SetSelectedEnabled(bool on)
{
    ui->equation_tableView->SetSelectedEnabled(on);
}

int EquationWidget::SelectedEnabledStates(QByteArray &states) const
{
    QVector<bool> flags;
    const int rc = ui->equation_tableView->SelectedEnabledStates(flags);
    states.clear();
    for (bool on : flags)
        states.append(char(on ? 1 : 0));
    return rc;
}

int EquationWidget::SetSelectedOperation(const QString &op, const QString &value1, const QString &value2,
                                         QString *reason)
{
    return ui->equation_tableView->SetSelectedOperation(op, value1, value2, reason);
}

void EquationWidget::SelectedOperations(QString &text) const
{
    ui->equation_tableView->SelectedOperations(text);
}

int EquationWidget::SetSelectedRadix(const QString &radix1, const QString &radix2, QString *reason)
{
    return ui->equation_tableView->SetSelectedRadix(radix1, radix2, reason);
}

void EquationWidget::SelectedRadix(QString &text) const
{
    ui->equation_tableView->SelectedRadix(text);
}

bool EquationWidget::CheckSignalsOfDataGroup(const QStringList &names, QStringList &invalid) const
{
    invalid.clear();
    // Without a data group the set stays empty and every name is invalid; an empty list of names
    // passes.
    QSet<QString> known;
    if (const CfgDBDataGroup *group = DataGroup())
        for (const CfgDBCaptureUnitSignal *signal : group->TriggerSignals())
            if (const CfgDBProbe *probe = signal->Probe())
                known.insert(probe->Name());
    for (const QString &name : names)
        if (!known.contains(name))
            invalid.append(name);
    return invalid.isEmpty();
}

QString EquationWidget::AddSignalsByName(const QStringList &names)
{
    QList<CfgDBCaptureUnitSignal *> chosen;
    if (const CfgDBDataGroup *group = DataGroup())
        for (CfgDBCaptureUnitSignal *signal : group->TriggerSignals())
            if (signal->Probe() && names.contains(signal->Probe()->Name()))
                chosen.append(signal);
    // Receivers write the refusal during the emit, so they must be connected directly; with no
    // receiver it stays empty and the signals are added. Signals that already have a condition are
    // not looked for here: chDdEquationWidget::Add leaves them out beforehand.
    QString refusal;
    emit CheckAddSignals(chosen, refusal);
    if (refusal.isEmpty())
        AddConditions(chosen);
    return refusal;
}

void EquationWidget::RemoveSignalsByName(const QStringList &names)
{
    // Removal works on the selection, so the selection is borrowed: with a and b selected,
    // removing b and c saves a, selects b and c, removes them and selects a again.
    QStringList kept = SelectedSignalNames();
    for (const QString &name : names)
        kept.removeAll(name);
    SelectSignals(names);
    RemoveSignals();
    SelectSignals(kept);
}

QString EquationWidget::OtherCaptureUnitsText(bool longNames)
{
    if (equation == nullptr || captureUnits == nullptr)
        return QString();
    qint32 commonClock = 0;
    emit GetOtherCaptureUnitsCommonClock(commonClock);
    const CfgDBOtherCaptureUnits *other = equation->OtherCaptureUnits();
    QStringList terms;
    // Bit i of each mask belongs to capture unit i; the bound of 31 keeps 1 << i out of the sign
    // bit. With enable mask 5, invert mask 4 and unitIndex 1 the short text is "CU1, !CU3". The
    // unit's own bit is skipped even when set.
    for (int i = 0; i < captureUnits->NrOfCaptureUnits() && i < 31; ++i) {
        if (i == unitIndex || !(other->CaptureUnitEnable() & (1 << i)))
            continue;
        const CfgDBCaptureUnit *unit = captureUnits->CaptureUnit(i);
        QString term = longNames ? QStringLiteral("\"%1\"").arg(unit->Name()) : QStringLiteral("CU%1").arg(i + 1);
        if (other->CaptureUnitInvert() & (1 << i))
            term.prepend(longNames ? QStringLiteral("not ") : QStringLiteral("!"));
        // Wrapped last, so the inversion mark is coloured too. The returned text then holds
        // markup, not just names.
        if ((commonClock & (1 << i)) && other->Enable())
            term = QStringLiteral("<font color=\"blue\">%1</font>").arg(term);
        terms.append(term);
    }
    return terms.join(QStringLiteral(", "));
}

void EquationWidget::ShowOtherCaptureUnits()
{
    const bool on = equation && equation->OtherCaptureUnits()->Enable();
    // setChecked does not emit clicked, so showing the record's state does not run the checkbox's
    // slot.
    ui->useOtherCaptureUnits_checkBox->setChecked(on);
    ui->editOtherCaptureUnits_label->setEnabled(on);
    ui->showLongNames_label->setEnabled(on);
    ui->otherCaptureUnits_label->setEnabled(on);
    ui->otherCaptureUnits_label->setText(OtherCaptureUnitsText(ui->showLongNames_label->IsChecked()));
}

// setupUi connects this slot by its name, so renaming it or the checkbox breaks the link without a
// compile error. Without an equation nothing is stored and the refresh unchecks the box again.
void EquationWidget::on_useOtherCaptureUnits_checkBox_clicked(bool checked)
{
    if (equation)
        equation->OtherCaptureUnits()->SetEnable(checked);
    ShowOtherCaptureUnits();
    emit SignalsChanged();
}

void EquationWidget::EditOtherEquation()
{
    if (equation == nullptr || captureUnits == nullptr)
        return;
    OtherCaptureUnitsDialog dialog(this);
    connect(&dialog, &OtherCaptureUnitsDialog::SetOtherCaptureUnitsCommonClock, this,
            &EquationWidget::SetOtherCaptureUnitsCommonClock);
    connect(&dialog, &OtherCaptureUnitsDialog::GetOtherCaptureUnitsCommonClock, this,
            &EquationWidget::GetOtherCaptureUnitsCommonClock);
    // Stays 0 when no receiver answers. The dialog is handed the record itself, so the term is
    // shown anew whatever exec returns.
    qint32 leftOut = 0;
    emit OtherCaptureUnits(leftOut);
    dialog.SetEquation(unitIndex, captureUnits, equation->OtherCaptureUnits(), leftOut);
    dialog.exec();
    ShowOtherCaptureUnits();
}

void EquationWidget::ShowLongNames(bool on)
{
    if (equation)
        equation->OtherCaptureUnits()->SetShowLongNames(on);
    ShowOtherCaptureUnits();
}

void EquationWidget::EmitMove()
{
    if (qobject_cast<FloatingWidgetHost *>(parentWidget()) == nullptr)
        return;
    // Both points have the table's width as x. The first is halfway between the title bar and a
    // bottom strip of height e, the second halfway up that strip. With h = 300, t = 20 and e = 20,
    // a is 21, the first y is 21 + 258 / 2 = 150 and the second 300 - 1 - 10 = 289.
    const int h = height();
    const int t = ui->title_widget->height();
    const int e = ui->editOtherCaptureUnits_label->height();
    const int w = ui->equation_tableView->width();
    const int a = t + 1;
    const QPoint p1(w, a + (h - e - a - 1) / 2);
    const QPoint p2(w, h - 1 - e / 2);
    emit Move(mapToGlobal(p1), mapToGlobal(p2));
}

void EquationWidget::moveEvent(QMoveEvent *event)
{
    // The emitted points are global, so a move without a resize changes them as well.
    FloatingWidget::moveEvent(event);
    EmitMove();
}

void EquationWidget::resizeEvent(QResizeEvent *event)
{
    FloatingWidget::resizeEvent(event);
    EmitMove();
}
