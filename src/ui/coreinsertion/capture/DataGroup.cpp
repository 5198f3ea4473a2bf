/*
 * Keeps the signals of one data group in step across the group's records, the probe dictionary and
 * the rows of the signal list. SetConfiguration binds the records and fills the list. The probe
 * dialog, AddProbe and RemoveProbe build a full list of wanted names and hand it to SetProbes,
 * while the list's own delete and flag signals arrive at DeleteSignals and SignalFlagsChanged.
 * These edits end by recounting the unit's probes and then emitting CfgUpdated, so that listeners
 * find the new counts. The records are borrowed; the destructor deletes only the form.
 */
#include "ui/coreinsertion/capture/DataGroup.h"

#include "ui_DataGroup.h"

#include "foundation/text/StringHelpers.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBProbesDictionary.h"
#include "project/Net.h"
#include "ui/coreinsertion/capture/DataGroupSignalList.h"
#include "ui/coreinsertion/nets/NetConnectionsDialog.h"
#include "vendortool/link/VivadoIntf.h"
#include "vendortool/netlist/NetlistExplorer.h"
#include "vendortool/netlist/NetlistObject.h"

#include <QSet>
#include <QSpacerItem>

DataGroup::DataGroup(QWidget *parent) : QWidget(parent), ui(new Ui::DataGroup)
{
    ui->setupUi(this);
    connect(ui->SignalList_treeWidget, &DataGroupSignalList::DeleteSignals, this, &DataGroup::DeleteSignals);
    connect(ui->SignalList_treeWidget, &DataGroupSignalList::Log, this, &DataGroup::Log);
    connect(ui->SignalList_treeWidget, &DataGroupSignalList::UpdateNrOfDataOnlyProbes, this,
            &DataGroup::NrOfDataOnlyProbesChanged);
    connect(ui->SignalList_treeWidget, &DataGroupSignalList::FlagsChanged, this, &DataGroup::SignalFlagsChanged);
}

DataGroup::~DataGroup()
{
    delete ui;
}

DataGroupSignalList *DataGroup::SignalList() const
{
    return ui->SignalList_treeWidget;
}

void DataGroup::SetConfiguration(CfgDBProbesDictionary *dictionary, CfgDBCaptureUnit *unit, CfgDBDataGroup *group,
                                 int flow)
{
    m_dictionary = dictionary;
    m_unit = unit;
    m_group = group;
    m_flow = flow;
    // Cleared first because the sync matches rows by name alone: a row of the previous group with
    // the same name would stay and keep pointing at that group's record. With a null group the
    // sync and Refresh return at once, so the list stays empty.
    ui->SignalList_treeWidget->Clear();
    ui->SignalList_treeWidget->SyncWithDataGroup(group);
    Refresh();
}

void DataGroup::Refresh()
{
    if (!m_group)
        return;
    ui->title_label->setText(m_group->Name());
    // Flow 0 is the netlist flow; a different value gets the RTL page.
    const bool netlist = m_flow == 0;
    ui->EditProbes_pushButton->setVisible(netlist);
    ui->SignalList_treeWidget->setVisible(netlist);
    ui->ManualFlow_label->setVisible(!netlist);
    ui->verticalSpacer->changeSize(40, 0, QSizePolicy::Fixed, netlist ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    // A spacer already in a layout takes its new size only after the layout is invalidated.
    ui->verticalLayout_3->invalidate();
    if (!netlist)
        ShowRtlFlowText();
}

void DataGroup::ShowRtlFlowText()
{
    ui->ManualFlow_label->setText(tr("The RTL flow doesn't require signals to be selected in the user design.\n") +
                                  tr("Only the number of probes must be defined.\n") +
                                  tr("\nNumber of nodes currently defined for this capture unit: ") +
                                  QString::number(m_unit ? m_unit->MaxDataWidth() : 0) + QStringLiteral(".\n"));
}

void DataGroup::SetProbes(const QStringList &names)
{
    if (!m_group || !m_dictionary)
        return;
    // What counts as new is judged by the rows, not by the group, so list and group must agree on
    // entry. With A and B shown and B, C wanted, A is removed, B keeps its record and flags, and C
    // is appended.
    const QStringList shownList = ui->SignalList_treeWidget->Names();
    const QSet<QString> shown(shownList.begin(), shownList.end());
    const QSet<QString> wanted(names.begin(), names.end());
    // The index moves on only past a kept signal, since a removal shifts the next one into place
    // i.
    for (int i = 0; i < m_group->NrOfSignals();) {
        if (wanted.contains(m_group->Signal(i)->ProbeName()))
            ++i;
        else
            m_group->RemoveSignalAt(i);
    }
    for (const QString &name : names) {
        if (shown.contains(name))
            continue;
        const Net net(name, BusNameWidth(name));
        // Added before the lookup below, which has to find this probe.
        m_dictionary->AddNet(net);
        auto *signal = new CfgDBCaptureUnitSignal;
        // The dictionary's probe of that name and width: a name picked again with another width
        // must not bring back the old width and id.
        signal->SetProbe(m_dictionary->FindProbe(name, net.Width()));
        m_group->AppendSignal(signal);
    }
    // Rows of removed signals still hold their old pointers up to here. The sync compares row
    // texts and does not follow those pointers.
    ui->SignalList_treeWidget->SyncWithDataGroup(m_group);
    if (m_unit)
        m_unit->UpdateNrOfProbes();
    emit CfgUpdated();
}

void DataGroup::on_EditProbes_pushButton_clicked()
{
    // The order matters: the design is checked only once the link check has passed.
    if (!m_group || !m_vivado || !m_vivado->CheckLink(true) || !m_vivado->CheckSynthesizedDesign())
        return;
    // exec() runs its own event loop, so the button stays disabled until the dialog is done.
    ui->EditProbes_pushButton->setEnabled(false);
    // Remembered only for comparison after the dialog; SetProbes works on m_group.
    CfgDBDataGroup *group = m_group;
    auto *dialog = new NetConnectionsDialog(this);
    connect(dialog, qOverload<const QString &, quint32, bool>(&NetConnectionsDialog::Log), this, &DataGroup::Log);
    dialog->SetMode(1);
    dialog->SetVivadoIntf(m_vivado);
    dialog->SetNetlistExplorer(m_explorer);
    // The dialog starts from the present names because its answer is taken as the complete set:
    // SetProbes removes whatever is missing from it.
    dialog->SetDataSignals(ui->SignalList_treeWidget->Names());
    dialog->exec();
    // The group may have been let go while the dialog ran.
    if (dialog->Result() == 0 && m_group == group)
        SetProbes(dialog->DataSignals());
    ui->EditProbes_pushButton->setEnabled(true);
    delete dialog;
}

void DataGroup::DeleteSignals()
{
    if (!m_group)
        return;
    // The selection comes as a separate list, so deleting rows inside the loop does not disturb
    // the walk.
    for (CfgDBCaptureUnitSignal *signal : ui->SignalList_treeWidget->SelectedSignals()) {
        // Copied before the removals, since the name is needed after the row and for finding the
        // record.
        const QString name = signal->ProbeName();
        ui->SignalList_treeWidget->RemoveItemByName(name);
        // Looked up afresh for each signal because earlier removals shift the indexes.
        const int index = m_group->IndexOfSignalName(name);
        if (index >= 0)
            m_group->RemoveSignalAt(index);
    }
    if (m_unit)
        m_unit->UpdateNrOfProbes();
    emit CfgUpdated();
}

void DataGroup::NrOfDataOnlyProbesChanged(qint32 count)
{
    // The list has already summed the widths, so the number is stored as it comes, without a full
    // recount and without CfgUpdated.
    if (m_unit)
        m_unit->SetNrOfDataOnlyProbes(count);
}

void DataGroup::SignalFlagsChanged()
{
    if (m_unit)
        m_unit->UpdateNrOfProbes();
    emit CfgUpdated();
}

int DataGroup::ProbeNames(QStringList &names) const
{
    names = ui->SignalList_treeWidget->Names();
    return 0;
}

int DataGroup::SelectedProbeName(QString &name) const
{
    const QList<CfgDBCaptureUnitSignal *> selected = ui->SignalList_treeWidget->SelectedSignals();
    // With several rows selected the first one answers; with none the name is empty and the result
    // is still 0.
    name = selected.isEmpty() ? QString() : selected.first()->ProbeName();
    return 0;
}

int DataGroup::SelectProbe(const QString &name)
{
    return ui->SignalList_treeWidget->SelectByName(name);
}

int DataGroup::AddProbe(const QString &name)
{
    QStringList names = ui->SignalList_treeWidget->Names();
    // A name already listed is not added twice, but SetProbes still runs and announces the
    // configuration.
    if (!names.contains(name))
        names << name;
    SetProbes(names);
    return 0;
}

int DataGroup::RemoveProbe(const QString &name)
{
    QStringList names = ui->SignalList_treeWidget->Names();
    if (!names.contains(name))
        return -1;
    names.removeAll(name);
    SetProbes(names);
    return 0;
}

int DataGroup::IsSelectedProbeTrigger(bool &trigger) const
{
    trigger = ui->SignalList_treeWidget->IsSelectedTrigger();
    return 0;
}

int DataGroup::SetSelectedProbeTrigger(const bool &trigger)
{
    // The list writes the flag to the selected records and emits FlagsChanged, which brings
    // control to SignalFlagsChanged for the recount.
    ui->SignalList_treeWidget->SetSelectedTrigger(trigger);
    return 0;
}

int DataGroup::GetTopCell(QString &top)
{
    return m_explorer ? m_explorer->TopModule(&top) : -1;
}

int DataGroup::GetCells(const QString &path, QStringList &cells)
{
    return m_explorer ? m_explorer->CellsUnderPath(path, &cells) : -1;
}

namespace {

QStringList ResultNames(const QList<NetlistObject *> *results)
{
    QStringList names;
    // A search that delivers no result list gives an empty list of names.
    if (results)
        for (const NetlistObject *item : *results)
            names << item->Name();
    return names;
}

} // namespace

int DataGroup::GetNets(const QString &cellPath, const NetSearchFlags &flags, const NetFilter &filter,
                       QStringList &nets, QString &error)
{
    if (!m_explorer)
        return -1;
    const QList<NetlistObject *> *results = nullptr;
    const int code = m_explorer->FindNets(cellPath, &flags, &filter, &results, &error);
    // Replaced whatever the status, so names from an earlier search do not linger. Without an
    // explorer the early return leaves nets and error untouched.
    nets = ResultNames(results);
    return code;
}

int DataGroup::GetClockNets(const QString &cellPath, const NetSearchFlags &flags, const NetFilter &filter,
                            QStringList &nets, QString &error)
{
    if (!m_explorer)
        return -1;
    const QList<NetlistObject *> *results = nullptr;
    const int code = m_explorer->FindClocks(cellPath, &flags, &filter, &results, &error);
    nets = ResultNames(results);
    return code;
}
