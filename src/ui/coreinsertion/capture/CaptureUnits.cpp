/*
 * Connects the tree of units and groups to two editors that share a stacked widget, page 0 for a
 * unit and page 1 for a data group. Tree selections arrive as numbers counted from 1, are turned
 * into records of m_units and are bound to the editors, while edits from the tree and both editors
 * leave through CfgUpdated. The editors hold plain pointers to the records, so the removing
 * handlers unbind them. SetConfiguration must run before selections have an effect, and Clear ends
 * that state.
 */
#include "ui/coreinsertion/capture/CaptureUnits.h"

#include "ui_CaptureUnits.h"

#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroup.h"
#include "ui/coreinsertion/capture/CaptureUnit.h"
#include "ui/coreinsertion/capture/DataGroup.h"
#include "ui/coreinsertion/capture/IPTree.h"
#include "ui/coreinsertion/capture/chCiCaptureCfg.h"

#include <QSignalBlocker>

CaptureUnits::CaptureUnits(QWidget *parent) : QWidget(parent), ui(new Ui::CaptureUnits)
{
    ui->setupUi(this);
    // The tree's own least width (the form's, or its widest row) holds rather than the form's.
    ui->IPTree_widget->setMinimumWidth(0);
    ui->splitter->setStretchFactor(0, 1);
    ui->splitter->setStretchFactor(1, 2);
    for (QWidget *w : {static_cast<QWidget *>(ui->scrollArea), ui->scrollAreaWidgetContents}) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, QColor(0, 0, 0, 0));
        w->setPalette(palette);
    }
    IPTree *tree = ui->IPTree_widget;
    connect(tree, &IPTree::CfgUpdated, this, &CaptureUnits::CfgUpdated);
    connect(tree, &IPTree::NrOfCaptureUnitsChanged, this, &CaptureUnits::NrOfCaptureUnitsChanged);
    connect(tree, &IPTree::CaptureUnitSelected, this, &CaptureUnits::CaptureUnitSelected);
    connect(tree, &IPTree::DataGroupSelected, this, &CaptureUnits::DataGroupSelected);
    connect(tree, &IPTree::NewNrOfDataGroups, this, &CaptureUnits::NewNrOfDataGroups);
    connect(tree, &IPTree::CaptureUnitRemoving, this, &CaptureUnits::CaptureUnitRemoving);
    connect(tree, &IPTree::DataGroupRemoving, this, &CaptureUnits::DataGroupRemoving);
    // The editors' titles show the names.
    connect(tree, &IPTree::RowRenamed, ui->CaptureUnit_page, &CaptureUnit::Refresh);
    connect(tree, &IPTree::RowRenamed, ui->DataGroup_page, &DataGroup::Refresh);
    connect(ui->CaptureUnit_page, &CaptureUnit::CfgUpdated, this, &CaptureUnits::CfgUpdated);
    connect(ui->CaptureUnit_page, &CaptureUnit::Log, this, &CaptureUnits::Log);
    connect(ui->CaptureUnit_page, &CaptureUnit::NewNrOfDataGroups, this, &CaptureUnits::NewNrOfDataGroups);
    connect(ui->DataGroup_page, &DataGroup::CfgUpdated, this, &CaptureUnits::CfgUpdated);
    connect(ui->DataGroup_page, &DataGroup::Log, this, &CaptureUnits::Log);
    m_scriptHandler = std::make_unique<chCiCaptureCfg>(this);
}

// This frees only the Ui struct. The script handler goes next, as a member, and the child widgets
// last, in the QWidget destructor.
CaptureUnits::~CaptureUnits()
{
    delete ui;
}

IPTree *CaptureUnits::Tree() const
{
    return ui->IPTree_widget;
}

CaptureUnit *CaptureUnits::CaptureUnitPage() const
{
    return ui->CaptureUnit_page;
}

DataGroup *CaptureUnits::DataGroupPage() const
{
    return ui->DataGroup_page;
}

int CaptureUnits::CurrentPage() const
{
    return ui->stackedWidget->currentIndex();
}

void CaptureUnits::SetVivadoIntf(VivadoIntf *vivado)
{
    ui->CaptureUnit_page->SetVivadoIntf(vivado);
    ui->DataGroup_page->SetVivadoIntf(vivado);
}

void CaptureUnits::SetNetlistExplorer(NetlistExplorer *explorer)
{
    ui->CaptureUnit_page->SetNetlistExplorer(explorer);
    ui->DataGroup_page->SetNetlistExplorer(explorer);
}

void CaptureUnits::SetConfiguration(CfgDB *project)
{
    m_dictionary = project->ProbesDictionary();
    m_link = project->CoreInsertion()->LinkSettings();
    m_units = project->CoreInsertion()->CaptureUnits();
    m_flow = project->Flow();
    // Comes before the tree and the editors are bound, because the calls below select unit 1 and
    // group 1.
    if (m_units->NrOfCaptureUnits() == 0)
        m_units->AddCaptureUnit(true);
    ui->IPTree_widget->SetConfiguration(m_units, m_flow);
    // The second call also switches the stack, so the page opens on the data group editor.
    CaptureUnitSelected(1);
    DataGroupSelected(1, 1);
}

void CaptureUnits::Refresh()
{
    if (!m_units)
        return;
    IPTree *tree = ui->IPTree_widget;
    tree->Rebuild();
    {
        // Keeps the selection model silent while the first row becomes current; the two calls
        // below choose the records and the page instead.
        const QSignalBlocker blocker(tree->selectionModel());
        tree->setCurrentItem(tree->topLevelItem(0));
    }
    // The reverse of the order in SetConfiguration: both editors are bound to the first records,
    // and the unit editor ends up in front.
    DataGroupSelected(1, 1);
    CaptureUnitSelected(1);
    ui->CaptureUnit_page->Refresh();
    ui->DataGroup_page->Refresh();
}

void CaptureUnits::Clear()
{
    ui->CaptureUnit_page->SetConfiguration(nullptr, nullptr, nullptr, 0);
    ui->DataGroup_page->SetConfiguration(nullptr, nullptr, nullptr, 0);
    ui->IPTree_widget->SetConfiguration(nullptr, m_flow);
    ui->IPTree_widget->RemoveAllUnitRows();
    // Null turns Refresh and both selection slots into no-ops. m_dictionary and m_link keep their
    // old values but are read only behind that check.
    m_units = nullptr;
}

void CaptureUnits::Select()
{
    emit RequestSelect();
}

void CaptureUnits::NrOfCaptureUnitsChanged(int count)
{
    ui->nrCaptureUnits_label->setText(tr("(%1 out of max. %2)").arg(count).arg(MaxCaptureUnits));
}

// Rebinds only the unit editor. The group editor keeps its group, which may then belong to a
// different unit.
void CaptureUnits::CaptureUnitSelected(int unit)
{
    if (!m_units)
        return;
    ui->CaptureUnit_page->SetConfiguration(m_dictionary, m_link, m_units->CaptureUnit(unit - 1), m_flow);
    ui->stackedWidget->setCurrentIndex(0);
}

// Selecting (2, 3) binds unit record 1 and its group record 2, so both editors agree on the unit.
// If the unit is not found, the bindings stay but the page still switches.
void CaptureUnits::DataGroupSelected(int unit, int group)
{
    if (!m_units)
        return;
    if (CfgDBCaptureUnit *record = m_units->CaptureUnit(unit - 1)) {
        ui->CaptureUnit_page->SetConfiguration(m_dictionary, m_link, record, m_flow);
        // A unit without that group (a project's unit whose groups could not be read) leaves the
        // page on none: the group it showed may have gone with the project it belonged to.
        CfgDBDataGroup *dataGroup = record->DataGroup(group - 1);
        ui->DataGroup_page->SetConfiguration(dataGroup ? m_dictionary : nullptr, dataGroup ? record : nullptr,
                                             dataGroup, m_flow);
    }
    ui->stackedWidget->setCurrentIndex(1);
}

// Reached from the tree as well as from the unit editor. The comparison leaves the tree alone when
// the record already has that count, while the display and the probe counts are updated either
// way.
void CaptureUnits::NewNrOfDataGroups(int count)
{
    CfgDBCaptureUnit *unit = ui->CaptureUnit_page->Unit();
    if (!unit)
        return;
    if (count != unit->NrOfDataGroups())
        ui->IPTree_widget->SetNrOfDataGroups(count);
    ui->CaptureUnit_page->ShowNrOfDataGroups(count);
    // Every group is brought to the count the editor shows, the widest group's width (the first
    // group's width where all are alike): groups of unequal widths, as a project may hold them,
    // lose no probe to a group added or taken away.
    ui->CaptureUnit_page->NrOfDataProbesChanged(unit->MaxDataWidth());
}

// Each editor is checked by itself, since they can be bound to different units: after a group of
// unit 1 and then unit 2 are selected, removing unit 1 must unbind only the group editor.
void CaptureUnits::CaptureUnitRemoving(CfgDBCaptureUnit *unit)
{
    if (ui->DataGroup_page->Unit() == unit)
        ui->DataGroup_page->SetConfiguration(nullptr, nullptr, nullptr, m_flow);
    if (ui->CaptureUnit_page->Unit() == unit)
        ui->CaptureUnit_page->SetConfiguration(nullptr, nullptr, nullptr, m_flow);
}

// The unit editor stays bound, so it can take over the view when the removed group was on display.
void CaptureUnits::DataGroupRemoving(CfgDBDataGroup *group)
{
    if (ui->DataGroup_page->Group() != group)
        return;
    ui->DataGroup_page->SetConfiguration(nullptr, nullptr, nullptr, m_flow);
    if (ui->stackedWidget->currentIndex() == 1)
        ui->stackedWidget->setCurrentIndex(0);
}
