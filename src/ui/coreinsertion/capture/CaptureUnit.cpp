/*
 * Shows the settings of one capture unit in a form and carries changes by the user or a script
 * back into the unit. Refresh goes from unit to form, with signals blocked where a field would
 * otherwise report an edit; the slots go from form to unit. Most script setters only set the
 * widget and let its slot do the rest. In flow 1 the probe counts can be edited, and a change
 * adds, removes, splits or renames the generated probes so that in each data group the data-only
 * probes lie above the trigger probes.
 */
#include "ui/coreinsertion/capture/CaptureUnit.h"

#include "ui_CaptureUnit.h"

#include "devices/FrequencyValues.h"
#include "foundation/widgets/WrappedLabelHeight.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBProbesDictionary.h"
#include "project/Net.h"
#include "ui/coreinsertion/nets/NetConnectionsDialog.h"
#include "ui/coreinsertion/remap/DataGroupRemapper.h"
#include "vendortool/link/VivadoIntf.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QSignalBlocker>

namespace {

const QRegularExpression &OldTriggerName()
{
    // Matches names such as cu0_Trig[1][5], with unit, group and index as captures. The pattern is
    // not anchored, so it is also found inside a longer name.
    static const QRegularExpression re(QStringLiteral("cu(\\d+)_Trig\\[(\\d+)\\]\\[(\\d+)\\]"));
    return re;
}

const QRegularExpression &OldDataName()
{
    // Has the same three captures in the same order as OldTriggerName, which the renaming code
    // relies on.
    static const QRegularExpression re(QStringLiteral("cu(\\d+)_Data\\[(\\d+)\\]\\[(\\d+)\\]"));
    return re;
}

QString TriggerName(int unit, int group, int index)
{
    // Unit 0, group 1 and index 5 give cu0_dg1_Trig[5]. RenumberGroup recognises generated names
    // by this stem, so the two must change together.
    return QStringLiteral("cu%1_dg%2_Trig[%3]").arg(unit).arg(group).arg(index);
}

QString DataName(int unit, int group, int index)
{
    return QStringLiteral("cu%1_dg%2_Data[%3]").arg(unit).arg(group).arg(index);
}

// Renames the signal's own probe; the group is rebuilt from the names afterwards.
void RenameSignal(CfgDBCaptureUnitSignal *signal, const QString &name)
{
    // The signal must have a probe already. The name is changed on a copy, so the probe object the
    // signal refers to now is not renamed in place.
    CfgDBProbe probe = *signal->Probe();
    probe.SetName(name);
    signal->SetProbe(&probe);
}

} // namespace

QList<int> CaptureUnit::FifoDepths()
{
    // The order counts: the combo box is filled from this list, and its slot turns the index back
    // into a depth by position.
    return {1024, 2048, 4096, 8192};
}

CaptureUnit::CaptureUnit(QWidget *parent) : QWidget(parent), ui(new Ui::CaptureUnit)
{
    ui->setupUi(this);
    {
        // setupUi has already connected the slots by name, and the first item added to an empty
        // box becomes current, so filling the boxes would run the slots.
        const QSignalBlocker b1(ui->CounterWidth_comboBox);
        const QSignalBlocker b2(ui->SequencerDepth_comboBox);
        const QSignalBlocker b3(ui->NrOfDataPipes_comboBox);
        const QSignalBlocker b4(ui->FifoDepth_comboBox);
        // "Disabled" takes index 0, so from here on index and width are the same number.
        ui->CounterWidth_comboBox->addItem(tr("Disabled"));
        for (int i = 1; i <= MaxCounterWidth; ++i)
            ui->CounterWidth_comboBox->addItem(QString::number(i));
        ui->SequencerDepth_comboBox->addItem(tr("Disabled"));
        // There is no depth of 1: index 1 is depth 2 and index 15 is depth 16. Refresh and the
        // slot both allow for this shift.
        for (int i = 2; i <= 16; ++i)
            ui->SequencerDepth_comboBox->addItem(QString::number(i));
        ui->NrOfDataPipes_comboBox->addItem(tr("Disabled"));
        for (int i = 1; i <= MaxDataPipes; ++i)
            ui->NrOfDataPipes_comboBox->addItem(QString::number(i));
        for (int depth : FifoDepths())
            ui->FifoDepth_comboBox->addItem(QString::number(depth));
    }
    ui->NrOfDataGroups_lineEdit->SetFormat(tr("%1 out of max. %2"));
    ui->NrOfDataGroups_lineEdit->SetMaximum(MaxDataGroups);
    ui->NrOfDataProbes_lineEdit->SetFormat(tr("%1 out of max. %2"));
    ui->NrOfDataProbes_lineEdit->SetMaximum(MaxDataProbes);
    ui->NrOfDataOnlyProbes_lineEdit->SetFormat(tr("%1 out of %2"));
    connect(ui->NrOfDataGroups_lineEdit, &NrOfItemsLineEdit::ValueChanged, this, &CaptureUnit::NrOfDataGroupsChanged);
    connect(ui->NrOfDataProbes_lineEdit, &NrOfItemsLineEdit::ValueChanged, this, &CaptureUnit::NrOfDataProbesChanged);
    connect(ui->NrOfDataOnlyProbes_lineEdit, &NrOfItemsLineEdit::ValueChanged, this,
            &CaptureUnit::NrOfDataOnlyProbesChanged);
    // Accepts digits with at most one point, such as 100, 12.5 or .5. The empty text passes too,
    // as Refresh shows a frequency of 0 that way.
    ui->SamplingClockFrequency_lineEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("(\\d*|\\d*\\.\\d*)")), this));
    // The settings stand left of the clock and its advice; in a narrow page the lists of
    // operations and the note beside the frequency wrap rather than widening the page, and a
    // field that does not fit beside its label goes below it.
    for (QLabel *label : {ui->BitOperations_label, ui->BusOperations_label, ui->clockFrequency_label})
        WrappedLabelHeight::Keep(label);
    ui->formLayout->setRowWrapPolicy(QFormLayout::WrapLongRows);
    ShowOperators(0);
}

QSize CaptureUnit::minimumSizeHint() const
{
    // The height the page needs at its present width: the layout's least height counts every
    // field beside its label and notes of one line, which a narrow page does not have.
    const QSize least = QWidget::minimumSizeHint();
    if (layout() == nullptr || !layout()->hasHeightForWidth())
        return least;
    // With a least height of 420 and wrapped content that takes 500 at the present width, the page
    // asks for 500.
    return QSize(least.width(), qMax(least.height(), layout()->totalHeightForWidth(width())));
}

void CaptureUnit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The height asked for depends on the width, so a change of height alone needs no new layout
    // pass.
    if (event->oldSize().width() != event->size().width())
        updateGeometry();
}

CaptureUnit::~CaptureUnit()
{
    delete ui;
}

// The objects stay the property of the caller and must live for as long as they are set here. Flow
// 1 makes the counts editable; any other value shows the sampling clock fields instead of the
// data-only ones. With a null unit Refresh returns at once and the fields keep what they showed.
void CaptureUnit::SetConfiguration(CfgDBProbesDictionary *dictionary, CfgDBLinkSettings *link,
                                   CfgDBCaptureUnit *unit, int flow)
{
    m_dictionary = dictionary;
    m_link = link;
    m_unit = unit;
    m_flow = flow;
    Refresh();
}

// A type other than 0 and 1, including the -1 of a box without a choice, empties the list of bus
// operations.
void CaptureUnit::ShowOperators(int type)
{
    ui->BitOperations_label->setText(QStringLiteral("X, 0, 1, R, F, B, N"));
    if (type == 0)
        ui->BusOperations_label->setText(QStringLiteral("=="));
    else if (type == 1)
        ui->BusOperations_label->setText(QStringLiteral("==, >, <, >=, <=, <>, in range, out of range"));
    else
        ui->BusOperations_label->setText(QString());
}

void CaptureUnit::Refresh()
{
    if (!m_unit)
        return;
    ui->title_label->setText(m_unit->Name());
    // The frequency field first: showing the counts below reads it back into the unit, which
    // must not take the frequency of the unit shown before.
    const quint64 frequency = m_unit->SamplingFrequency();
    ui->SamplingClockFrequency_lineEdit->setText(frequency ? FormatMegaValue(frequency) : QString());
    {
        const QSignalBlocker b1(ui->TriggerUnitType_comboBox);
        const QSignalBlocker b2(ui->CounterWidth_comboBox);
        const QSignalBlocker b3(ui->SequencerDepth_comboBox);
        const QSignalBlocker b4(ui->StorageQualification_checkBox);
        const QSignalBlocker b5(ui->NrOfDataPipes_comboBox);
        const QSignalBlocker b6(ui->FifoDepth_comboBox);
        ui->TriggerUnitType_comboBox->setCurrentIndex(m_unit->TriggerUnitType());
        ShowOperators(m_unit->TriggerUnitType());
        ui->CounterWidth_comboBox->setCurrentIndex(m_unit->CounterWidth());
        const int depth = m_unit->SequencerDepth();
        // The inverse of the mapping in the slot: depth 4 selects index 3, and 0 selects
        // "Disabled".
        ui->SequencerDepth_comboBox->setCurrentIndex(depth != 0 ? depth - 1 : 0);
        ui->StorageQualification_checkBox->setChecked(m_unit->StorageQualification());
        ui->NrOfDataPipes_comboBox->setCurrentIndex(m_unit->NrOfPipes());
        // A depth the core cannot be built with (read from a file) shows no choice: the page and
        // the script's get_fifo_depth then agree with what a run would refuse.
        ui->FifoDepth_comboBox->setCurrentIndex(ui->FifoDepth_comboBox->findText(QString::number(m_unit->FifoDepth())));
    }
    const bool rtl = m_flow == 1;
    for (NrOfItemsLineEdit *field : {ui->NrOfDataGroups_lineEdit, ui->NrOfDataProbes_lineEdit}) {
        field->setReadOnly(!rtl);
        field->setFocusPolicy(rtl ? Qt::StrongFocus : Qt::NoFocus);
    }
    ui->NrOfDataOnlyProbes_lineEdit->setReadOnly(!rtl);
    ui->NrOfDataOnlyProbes_lineEdit->setFocusPolicy(rtl ? Qt::StrongFocus : Qt::NoFocus);
    ui->NrOfDataOnlyProbes_checkBox->setVisible(rtl);
    ui->NrOfDataOnlyProbes_label->setVisible(rtl);
    ui->NrOfDataOnlyProbes_lineEdit->setVisible(rtl);
    if (rtl) {
        // A new line edit supplies the default palette, which replaces the one these fields had,
        // so that they look like ordinary input fields.
        const QPalette normal = QLineEdit().palette();
        for (NrOfItemsLineEdit *field :
             {ui->NrOfDataGroups_lineEdit, ui->NrOfDataProbes_lineEdit, ui->NrOfDataOnlyProbes_lineEdit})
            field->setPalette(normal);
        // setChecked does not emit clicked, so the slot of this box, which itself calls Refresh,
        // is not entered from here.
        ui->NrOfDataOnlyProbes_checkBox->setChecked(m_unit->DataOnlyProbesEnable());
        ui->NrOfDataOnlyProbes_label->setEnabled(m_unit->DataOnlyProbesEnable());
        ui->NrOfDataOnlyProbes_lineEdit->setEnabled(m_unit->DataOnlyProbesEnable());
        const QSignalBlocker blocker(ui->NrOfDataOnlyProbes_lineEdit);
        ui->NrOfDataOnlyProbes_lineEdit->SetValue(m_unit->NrOfDataOnlyProbes());
    } else {
        ui->NrOfDataProbes_lineEdit->setPalette(ui->NrOfDataGroups_lineEdit->palette());
    }
    // Shown only: showing a unit must not rewrite its groups (a project whose groups differ in
    // width would lose probes on being opened); the counts act when the user or a script sets them.
    {
        const QSignalBlocker groups(ui->NrOfDataGroups_lineEdit);
        const QSignalBlocker probes(ui->NrOfDataProbes_lineEdit);
        ui->NrOfDataGroups_lineEdit->SetValue(m_unit->NrOfDataGroups());
        ui->NrOfDataProbes_lineEdit->SetValue(m_unit->MaxDataWidth());
    }
    if (rtl) {
        const QSignalBlocker blocker(ui->NrOfDataOnlyProbes_lineEdit);
        // The limit follows the widest group of the unit now shown. SetNrOfDataOnlyProbes checks
        // the values of a script against it.
        ui->NrOfDataOnlyProbes_lineEdit->SetMaximum(m_unit->MaxDataWidth());
        ui->NrOfDataOnlyProbes_lineEdit->SetValue(m_unit->NrOfDataOnlyProbes());
    }
    ui->SamplingClock_label->setVisible(!rtl);
    ui->SamplingClock_lineEdit->setVisible(!rtl);
    ui->SamplingClock_pushButton->setVisible(!rtl);
    {
        const QSignalBlocker blocker(ui->SamplingClock_lineEdit);
        ui->SamplingClock_lineEdit->setText(m_unit->SamplingClock());
    }
    if (m_link)
        ui->captureUnitStatus_widget->Update(m_link, m_unit);
}

void CaptureUnit::ShowNrOfDataGroups(int count)
{
    // Without the blocker the shown count would come back through NrOfDataGroupsChanged and go out
    // again as NewNrOfDataGroups.
    const QSignalBlocker blocker(ui->NrOfDataGroups_lineEdit);
    ui->NrOfDataGroups_lineEdit->SetValue(count);
}

// ---------------------------------------------------------------------------------------------
// The form into the unit.

void CaptureUnit::on_TriggerUnitType_comboBox_currentIndexChanged(int index)
{
    ShowOperators(index);
    if (!m_unit)
        return;
    // A box without a choice reports -1, which the cast alone would turn into 255; it is stored as
    // type 0.
    m_unit->SetTriggerUnitType(quint8(qMax(0, index)));
    emit CfgUpdated();
}

void CaptureUnit::on_CounterWidth_comboBox_currentIndexChanged(int index)
{
    if (!m_unit)
        return;
    m_unit->SetCounterWidth(index);
    emit CfgUpdated();
}

void CaptureUnit::on_SequencerDepth_comboBox_currentIndexChanged(int index)
{
    if (!m_unit)
        return;
    // Index 0 stays 0 and index 3 becomes depth 4, as there is no entry for a depth of 1.
    m_unit->SetSequencerDepth(index == 0 ? 0 : index + 1);
    emit CfgUpdated();
}

void CaptureUnit::on_StorageQualification_checkBox_clicked(bool checked)
{
    if (!m_unit)
        return;
    m_unit->SetStorageQualification(checked);
    // Both values are stored before the signal goes out, so a listener does not see one without
    // the other.
    m_unit->SetNrOfTriggerUnits(checked ? 2 : 1);
    emit CfgUpdated();
}

void CaptureUnit::on_NrOfDataPipes_comboBox_currentIndexChanged(int index)
{
    if (!m_unit)
        return;
    m_unit->SetNrOfPipes(index);
    emit CfgUpdated();
}

void CaptureUnit::on_FifoDepth_comboBox_currentIndexChanged(int index)
{
    // An index of -1 means that no offered depth is chosen. The unit then keeps its own depth,
    // where value() would have given 0.
    if (!m_unit || index < 0)
        return;
    m_unit->SetFifoDepth(FifoDepths().value(index));
    emit CfgUpdated();
}

void CaptureUnit::on_SamplingClock_lineEdit_editingFinished()
{
    // Text set by code does not emit editingFinished, so the methods that fill this field with a
    // new clock write it to the unit themselves.
    if (m_unit)
        m_unit->SetSamplingClock(ui->SamplingClock_lineEdit->text());
}

void CaptureUnit::ReadFrequencyAndUpdateStatus()
{
    if (!m_unit)
        return;
    // The field is the source here, not the unit, so it must already show the present unit when
    // this runs. Otherwise the unit would take over another one's frequency.
    m_unit->SetSamplingFrequency(ParseMegaValue(ui->SamplingClockFrequency_lineEdit->text()));
    if (m_link)
        ui->captureUnitStatus_widget->Update(m_link, m_unit);
}

void CaptureUnit::on_SamplingClockFrequency_lineEdit_editingFinished()
{
    ReadFrequencyAndUpdateStatus();
}

void CaptureUnit::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ReadFrequencyAndUpdateStatus();
}

void CaptureUnit::on_SamplingClock_pushButton_clicked()
{
    // The pointers are tested before the calls on m_vivado, and the first test that fails ends the
    // slot without a dialog.
    if (!m_unit || !m_vivado || !m_vivado->CheckLink(true) || !m_vivado->CheckSynthesizedDesign())
        return;
    ui->SamplingClock_pushButton->setEnabled(false);
    // exec runs its own event loop, in which SetConfiguration can replace m_unit. This copy is
    // only compared afterwards and not dereferenced.
    CfgDBCaptureUnit *unit = m_unit;
    auto *dialog = new NetConnectionsDialog(this);
    connect(dialog, qOverload<const QString &, quint32, bool>(&NetConnectionsDialog::Log), this, &CaptureUnit::Log);
    dialog->SetMode(0);
    dialog->SetVivadoIntf(m_vivado);
    dialog->SetNetlistExplorer(m_explorer);
    dialog->SetClockSignal(ui->SamplingClock_lineEdit->text());
    dialog->exec();
    // The unit may have been let go while the dialog ran.
    if (dialog->Result() == 0 && m_unit == unit) {
        ui->SamplingClock_lineEdit->setText(dialog->ClockSignal());
        m_unit->SetSamplingClock(dialog->ClockSignal());
    }
    // The dialog is a child of the page, so without this each click would leave one behind until
    // the page itself is destroyed.
    delete dialog;
    ui->SamplingClock_pushButton->setEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Counts and generated probes.

void CaptureUnit::NrOfDataGroupsChanged(int count)
{
    // The groups are not changed here: the wanted count only goes out as a signal. Counts below 1
    // are ignored, as is any flow other than 1.
    if (m_flow == 1 && count >= 1)
        emit NewNrOfDataGroups(count);
}

void CaptureUnit::AddProbe(CfgDBDataGroup *group, const QString &name, int width, int position)
{
    // The net has to be in the dictionary before the probe is looked up by the same name. Callers
    // make sure that m_dictionary is set. A negative position appends the signal, any other
    // inserts it there.
    m_dictionary->AddNet(Net(name, width));
    auto *signal = new CfgDBCaptureUnitSignal;
    signal->SetProbe(m_dictionary->FindProbe(name, 0));
    if (position < 0)
        group->AppendSignal(signal);
    else
        group->InsertSignal(position, signal);
}

void CaptureUnit::NrOfDataProbesChanged(int count)
{
    if (!m_unit)
        return;
    if (m_flow == 1 && m_dictionary) {
        const int u = m_unit->Index();
        // The trigger boundary before the change: a width of 16 with 4 data-only probes gives 12,
        // so bits 0 to 11 feed triggers. It is taken before the loop because the width can change
        // with the groups.
        const int h = m_unit->MaxDataWidth() - m_unit->NrOfDataOnlyProbes();
        bool changed = false;
        for (int g = 0; g < m_unit->NrOfDataGroups(); ++g) {
            CfgDBDataGroup *group = m_unit->DataGroup(g);
            // Whole signals are removed, and the next loop fills the gap. With a count of 8, a
            // group of a 6-bit and a 4-bit bus loses the 4-bit one and then gets two single bits.
            for (; group->DataWidth() > count && group->NrOfSignals() > 0; changed = true)
                group->RemoveSignalAt(group->NrOfSignals() - 1);
            for (int f = group->DataWidth(); f < count; f = group->DataWidth(), changed = true) {
                // With a boundary of 12 and data-only probes enabled, bit 11 is named Trig[11] and
                // bit 12 Data[0].
                const bool dataOnly = f >= h && m_unit->DataOnlyProbesEnable();
                AddProbe(group, dataOnly ? DataName(u, g, f - h) : TriggerName(u, g, f), 1);
                // A bit above the trigger boundary feeds no trigger.
                group->Signal(group->NrOfSignals() - 1)->SetTrigger(!dataOnly);
            }
        }
        // Showing a unit whose probes already match its count leaves an unset count unset: only
        // looking at a unit must not change the project.
        if (changed || !m_unit->IsNrOfDataProbesUnset() || count != m_unit->MaxDataWidth())
            m_unit->SetNrOfDataProbes(count);
        // If the new maximum makes the field report another value, NrOfDataOnlyProbesChanged lays
        // out the probes itself. The comparison below then skips a second pass.
        const int dataOnlyBefore = m_unit->NrOfDataOnlyProbes();
        ui->NrOfDataOnlyProbes_lineEdit->SetMaximum(count);
        // Probes added above a data-only part move the trigger boundary: the flags and names
        // follow it as they do after a change of the data-only count. Where the boundary stays
        // (a narrower group filled up to the widest), the probes there keep their layout: a named
        // bus across the boundary is not split into generated bits.
        const int boundary = m_unit->MaxDataWidth() - m_unit->NrOfDataOnlyProbes();
        // Going from 16 to 20 bits with 4 data-only probes moves the boundary from 12 to 16, so
        // bits 12 to 15 become trigger probes.
        if (m_unit->NrOfDataOnlyProbes() > 0 && m_unit->NrOfDataOnlyProbes() == dataOnlyBefore && boundary != h)
            LayOutDataOnlyProbes();
    }
    ReadFrequencyAndUpdateStatus();
}

void CaptureUnit::on_NrOfDataOnlyProbes_checkBox_clicked(bool checked)
{
    if (!m_unit)
        return;
    m_unit->SetDataOnlyProbesEnable(checked);
    // Unticking goes the way of a typed 0, which in flow 1 turns the data-only probes back into
    // trigger probes. Ticking changes no probe; Refresh then enables the field.
    if (!checked)
        NrOfDataOnlyProbesChanged(0);
    Refresh();
}

void CaptureUnit::NrOfDataOnlyProbesChanged(int count)
{
    // An unchanged count ends here, so nothing is renamed twice when a script sets 0 and both the
    // field and the check box slot report it.
    if (!m_unit || m_flow != 1 || count == m_unit->NrOfDataOnlyProbes())
        return;
    m_unit->SetNrOfDataOnlyProbes(count);
    LayOutDataOnlyProbes();
}

// Replaces the signal that lies across the boundary by single bits, so that each signal is wholly
// on one side. With a boundary of 12, an 8-bit bus at offset 8 covers bits 8 to 15 and is split.
// At most one signal can cross, so the search ends there.
void CaptureUnit::SplitAtBoundary(CfgDBDataGroup *group, int g, int boundary)
{
    const int u = m_unit->Index();
    int offset = 0;
    for (int i = 0; i < group->NrOfSignals(); ++i) {
        CfgDBCaptureUnitSignal *signal = group->Signal(i);
        const int width = signal->ProbeWidth();
        if (width > 1 && offset < boundary && offset + width > boundary) {
            group->RemoveSignalAt(i);
            // The index is the group's width at that moment, which grows with each probe: a group
            // of 16 without its 8-bit bus starts at Trig[8] and ends at Trig[15]. Position i + k
            // keeps the bits where the bus was. RenumberGroup later names them by flag and
            // position.
            for (int k = 0; k < width; ++k)
                AddProbe(group, TriggerName(u, g, group->DataWidth()), 1, i + k);
            return;
        }
        offset += width;
    }
}

void CaptureUnit::SetTriggerAndRename(CfgDBDataGroup *group, int signalIndex, bool trigger)
{
    CfgDBCaptureUnitSignal *signal = group->Signal(signalIndex);
    signal->SetTrigger(trigger);
    const QString name = signal->ProbeName();
    // Only an older name of the opposite kind is rewritten here: cu0_Data[1][5] on a probe that
    // now feeds a trigger becomes cu0_dg1_Trig[5]. Names in the present form are left to
    // RenumberGroup.
    const QRegularExpressionMatch opposite = (trigger ? OldDataName() : OldTriggerName()).match(name);
    if (!opposite.hasMatch())
        return;
    const QString rewritten = QString(name).replace(trigger ? OldDataName() : OldTriggerName(),
                                                    trigger ? QStringLiteral("cu\\1_dg\\2_Trig[\\3]")
                                                            : QStringLiteral("cu\\1_dg\\2_Data[\\3]"));
    RenameSignal(signal, rewritten);
}

void CaptureUnit::RenumberGroup(CfgDBDataGroup *group, int g, int boundary)
{
    Q_UNUSED(boundary)
    const int u = m_unit->Index();
    const QString dataStem = QStringLiteral("cu%1_dg%2_Data").arg(u).arg(g);
    const QString triggerStem = QStringLiteral("cu%1_dg%2_Trig").arg(u).arg(g);
    RemapProbeList entries;
    int dataOnly = 0;
    for (int i = 0; i < group->NrOfSignals(); ++i) {
        const CfgDBCaptureUnitSignal *signal = group->Signal(i);
        RemapProbe entry;
        entry.name = signal->ProbeName();
        entry.width = signal->ProbeWidth();
        entry.trigger = signal->Trigger();
        // Generated names of this unit and group are renumbered, any other name is kept. Trigger
        // names take the position in the group, data names count the data-only signals before
        // them: two trigger signals and two data-only ones become Trig[0], Trig[1], Data[0] and
        // Data[1]. Positions count signals, not bits, so a bus takes one number.
        if (entry.name.contains(dataStem) || entry.name.contains(triggerStem))
            entry.name = entry.trigger ? TriggerName(u, g, i) : DataName(u, g, dataOnly);
        if (!entry.trigger)
            ++dataOnly;
        entries.append(entry);
    }
    // The entries hold names, widths and flags by value, so they do not depend on the old signals
    // while the group is rebuilt.
    DataGroupRemapper remapper(m_dictionary, group);
    remapper.SetProbes(&entries);
    remapper.Apply();
}

void CaptureUnit::LayOutDataOnlyProbes()
{
    if (!m_dictionary)
        return;
    // One boundary serves all groups and comes from the widest. With 16 bits and 4 data-only
    // probes it is 12, so a group of 10 bits has trigger probes only.
    const int boundary = m_unit->MaxDataWidth() - m_unit->NrOfDataOnlyProbes();
    // Splitting comes first, because the flag set below holds for a whole signal and would be
    // wrong for one part of a bus across the boundary.
    for (int g = 0; g < m_unit->NrOfDataGroups(); ++g)
        SplitAtBoundary(m_unit->DataGroup(g), g, boundary);
    for (int g = 0; g < m_unit->NrOfDataGroups(); ++g) {
        CfgDBDataGroup *group = m_unit->DataGroup(g);
        int offset = 0;
        for (int i = 0; i < group->NrOfSignals(); ++i) {
            SetTriggerAndRename(group, i, offset < boundary);
            offset += group->Signal(i)->ProbeWidth();
        }
        // Older names by position.
        offset = 0;
        // The pass above rewrote older names of the wrong kind; this one takes those whose kind
        // already fits and numbers them by bit offset. With a boundary of 12, cu0_Data[1][7] at
        // offset 13 becomes cu0_dg1_Data[1].
        for (int i = 0; i < group->NrOfSignals(); ++i) {
            CfgDBCaptureUnitSignal *signal = group->Signal(i);
            const QString name = signal->ProbeName();
            QRegularExpressionMatch m = OldTriggerName().match(name);
            if (m.hasMatch() && offset < boundary)
                RenameSignal(signal, QString(name).replace(OldTriggerName(),
                                                           TriggerName(m.captured(1).toInt(), m.captured(2).toInt(), offset)));
            m = OldDataName().match(name);
            if (m.hasMatch() && offset >= boundary)
                RenameSignal(signal, QString(name).replace(OldDataName(),
                                                           DataName(m.captured(1).toInt(), m.captured(2).toInt(),
                                                                    offset - boundary)));
            offset += signal->ProbeWidth();
        }
        // Comes last, as it reads the flags set above and also picks up the names just brought
        // into the present form.
        RenumberGroup(group, g, boundary);
    }
}

// ---------------------------------------------------------------------------------------------
// Script accessors.

int CaptureUnit::GetTriggerUnitType(int &value) const
{
    // The answer is what the page shows, and -1 when the box has no choice.
    value = ui->TriggerUnitType_comboBox->currentIndex();
    return 0;
}

int CaptureUnit::SetTriggerUnitType(const int &value)
{
    if (value < 0 || value >= ui->TriggerUnitType_comboBox->count())
        return -1;
    // The unit is updated by the slot of the box, as after a choice by the user. Setting the index
    // already shown emits nothing.
    ui->TriggerUnitType_comboBox->setCurrentIndex(value);
    return 0;
}

int CaptureUnit::GetStorageQualification(bool &value) const
{
    value = ui->StorageQualification_checkBox->isChecked();
    return 0;
}

int CaptureUnit::SetStorageQualification(const bool &value)
{
    ui->StorageQualification_checkBox->setChecked(value);
    // setChecked does not emit clicked, so the slot has to be called by hand for the unit to
    // follow.
    on_StorageQualification_checkBox_clicked(value);
    return 0;
}

int CaptureUnit::GetCounterWidth(int &value) const
{
    // "Disabled" is not a number, so toInt gives 0 for it, the same value that SetCounterWidth
    // takes to select it.
    value = ui->CounterWidth_comboBox->currentText().toInt();
    return 0;
}

int CaptureUnit::SetCounterWidth(const int &value)
{
    const QComboBox *combo = ui->CounterWidth_comboBox;
    // The text of the last entry is the largest width, and each width is also its own index.
    if (value < 0 || value > combo->itemText(combo->count() - 1).toInt())
        return -1;
    ui->CounterWidth_comboBox->setCurrentIndex(value);
    return 0;
}

int CaptureUnit::GetNrOfDataPipes(int &value) const
{
    value = ui->NrOfDataPipes_comboBox->currentIndex();
    return 0;
}

int CaptureUnit::SetNrOfDataPipes(const int &value)
{
    // The entry "Disabled" makes the count one larger than the highest number of pipes, so
    // MaxDataPipes itself is still accepted.
    if (value < 0 || value >= ui->NrOfDataPipes_comboBox->count())
        return -1;
    ui->NrOfDataPipes_comboBox->setCurrentIndex(value);
    return 0;
}

int CaptureUnit::GetFifoDepth(int &value) const
{
    // With no choice shown the unit's depth is one the page does not offer: that is the answer.
    value = ui->FifoDepth_comboBox->currentIndex() < 0 && m_unit ? m_unit->FifoDepth()
                                                                 : ui->FifoDepth_comboBox->currentText().toInt();
    return 0;
}

int CaptureUnit::SetFifoDepth(const int &value)
{
    // Only an offered depth is found: 2048 is accepted, while 3000 returns -1 and leaves the box
    // as it was.
    const int index = ui->FifoDepth_comboBox->findText(QString::number(value));
    if (index < 0)
        return -1;
    ui->FifoDepth_comboBox->setCurrentIndex(index);
    return 0;
}

int CaptureUnit::GetNrOfDataGroups(int &value) const
{
    value = ui->NrOfDataGroups_lineEdit->Value();
    return 0;
}

int CaptureUnit::SetNrOfDataGroups(const int &value)
{
    if (value < 1 || value > ui->NrOfDataGroups_lineEdit->Maximum())
        return -1;
    // The field's ValueChanged leads to NrOfDataGroupsChanged, which passes the count on in flow 1
    // only.
    ui->NrOfDataGroups_lineEdit->SetValue(value);
    return 0;
}

int CaptureUnit::GetNrOfDataProbes(int &value) const
{
    value = ui->NrOfDataProbes_lineEdit->Value();
    return 0;
}

int CaptureUnit::SetNrOfDataProbes(const int &value)
{
    if (value < 1 || value > ui->NrOfDataProbes_lineEdit->Maximum())
        return -1;
    // The probes are added or removed by NrOfDataProbesChanged, which is connected to the field.
    ui->NrOfDataProbes_lineEdit->SetValue(value);
    return 0;
}

int CaptureUnit::GetNrOfDataOnlyProbes(int &value) const
{
    value = ui->NrOfDataOnlyProbes_lineEdit->Value();
    return 0;
}

int CaptureUnit::SetNrOfDataOnlyProbes(const int &value)
{
    if (value < 0 || value > ui->NrOfDataOnlyProbes_lineEdit->Maximum())
        return -1;
    ui->NrOfDataOnlyProbes_lineEdit->SetValue(value);
    // The count is set first, then the slot stores whether data-only probes are enabled. Its
    // Refresh brings the check box into line with the unit.
    on_NrOfDataOnlyProbes_checkBox_clicked(value != 0);
    return 0;
}

int CaptureUnit::GetSamplingClock(QString &value) const
{
    value = ui->SamplingClock_lineEdit->text();
    return 0;
}

int CaptureUnit::SetSamplingClock(const QString &value)
{
    // setText does not emit editingFinished, so the unit is written here. Without a unit only the
    // field changes.
    if (m_unit)
        m_unit->SetSamplingClock(value);
    ui->SamplingClock_lineEdit->setText(value);
    return 0;
}
