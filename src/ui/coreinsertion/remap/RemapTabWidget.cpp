/*
 * Builds one page per capture unit and routes calls to the page of the current tab. m_pages runs
 * parallel to the tabs, so one index serves for tab, page and capture unit. Signals from the pages
 * are passed outward, with the unit index added to ProbesRemapped.
 */
#include "ui/coreinsertion/remap/RemapTabWidget.h"

#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "ui/coreinsertion/remap/RemapCaptureUnit.h"

RemapTabWidget::RemapTabWidget(QWidget *parent) : QTabWidget(parent) {}

// Meant to be called once, since pages are added to those already there. A null project adds none.
void RemapTabWidget::SetConfiguration(CfgDB *project)
{
    if (!project)
        return;
    CfgDBCaptureUnits *units = project->CoreInsertion()->CaptureUnits();
    for (qint32 i = 0; i < units->NrOfCaptureUnits(); ++i) {
        CfgDBCaptureUnit *unit = units->CaptureUnit(i);
        auto *page = new RemapCaptureUnit;
        // qOverload picks the slot with one argument; the signal of the same name takes two.
        connect(page, &RemapCaptureUnit::ProbesRemapped, this, qOverload<int>(&RemapTabWidget::ProbesRemapped));
        page->SetConfiguration(project->ProbesDictionary(), unit);
        // Connected after the page is configured, so what it emits while being filled is not
        // passed on.
        connect(page, &RemapCaptureUnit::ValidActionsChanged, this, &RemapTabWidget::ValidActionsChanged);
        connect(page, &RemapCaptureUnit::UserFeedback, this, &RemapTabWidget::UserFeedback);
        connect(page, &RemapCaptureUnit::GetCurrentCaptureUnitIndex, this, &RemapTabWidget::GetCurrentCaptureUnitIndex);
        // The tab widget takes ownership of the page; m_pages only refers to it.
        addTab(page, unit->Name());
        m_pages.append(page);
    }
}

// Null when there is no tab, as currentIndex is then -1. The callers turn that into 0,
// NoCaptureUnit or no action.
RemapCaptureUnit *RemapTabWidget::CurrentPage() const
{
    const int at = currentIndex();
    return at >= 0 && at < m_pages.size() ? m_pages[at] : nullptr;
}

int RemapTabWidget::ValidActions() const
{
    const RemapCaptureUnit *page = CurrentPage();
    return page ? page->ValidActions() : 0;
}

void RemapTabWidget::DoAction(int code)
{
    if (RemapCaptureUnit *page = CurrentPage())
        page->DoAction(code);
}

void RemapTabWidget::SetCurrentDataGroup(int index)
{
    if (RemapCaptureUnit *page = CurrentPage())
        page->SetCurrentDataGroup(index);
}

int RemapTabWidget::MakeBusAt(int offset, int width, const QString *name, QString *nameOut)
{
    RemapCaptureUnit *page = CurrentPage();
    return page ? page->MakeBusAt(offset, width, name, nameOut) : NoCaptureUnit;
}

int RemapTabWidget::SplitBusAt(int offset, QString *nameOut)
{
    RemapCaptureUnit *page = CurrentPage();
    return page ? page->SplitBusAt(offset, nameOut) : NoCaptureUnit;
}

int RemapTabWidget::RenameAt(int offset, const QString *newName)
{
    RemapCaptureUnit *page = CurrentPage();
    return page ? page->RenameAt(offset, newName) : NoCaptureUnit;
}

int RemapTabWidget::RestoreAt(int offset, QString *nameOut)
{
    RemapCaptureUnit *page = CurrentPage();
    return page ? page->RestoreAt(offset, nameOut, currentIndex()) : NoCaptureUnit;
}

void RemapTabWidget::ApplyRemapping()
{
    for (RemapCaptureUnit *page : qAsConst(m_pages))
        page->ApplyRemapping();
}

// Works only as a slot, because sender() identifies the asking page. For another sender the index
// keeps the caller's value.
void RemapTabWidget::GetCurrentCaptureUnitIndex(qint32 &index)
{
    const int at = m_pages.indexOf(qobject_cast<RemapCaptureUnit *>(sender()));
    if (at >= 0)
        index = at;
}

void RemapTabWidget::ProbesRemapped(int dataGroup)
{
    emit ProbesRemapped(currentIndex(), dataGroup);
}
