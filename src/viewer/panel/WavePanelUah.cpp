/*
 * Routes a user action to one WavePanel operation, chosen first by the action's source and then by
 * its type. Handle takes the action mutex, sends shell actions to HandleShell and column actions
 * through HandleColumns, HandleEdits, HandleColumnAdditions and HandleEditAdditions until one
 * returns true, and offers what stays unhandled to the base class. The same mutex serves outsiders
 * through TryLockHandling and lets Disable wait for a running command before it sets the flag that
 * Handle checks first.
 */
#include "viewer/panel/WavePanelUah.h"

#include "foundation/app/DeliverPostedEventsUntil.h"
#include "viewer/panel/WavePanel.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionLoadFile.h"
#include "viewer/shell/actions/UserActionMarker.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/views/input/UserActionScrollVertical.h"
#include "viewer/views/input/UserActionZoom.h"

WavePanelUah::WavePanelUah(WavePanel *panel) : m_panel(panel) {}

WavePanelUah::~WavePanelUah() = default;

// Returns at once: false means that a command is running or another caller holds the mutex. After
// true, Handle blocks until UnlockHandling, so a true result must be paired with that call on the
// same thread.
bool WavePanelUah::TryLockHandling()
{
    return m_actionMutex.tryLock();
}

void WavePanelUah::UnlockHandling()
{
    m_actionMutex.unlock();
}

void WavePanelUah::Disable()
{
    // The panel stops as its window goes, from inside a destructor: an action being handled ends
    // with the events posted to this thread, and no event loop runs.
    DeliverPostedEventsUntil([this] { return m_actionMutex.tryLock(); });
    // The successful tryLock leaves the mutex held here, so no command is running at the moment
    // the flag turns true.
    m_disabled.store(true);
    m_actionMutex.unlock();
}

void WavePanelUah::Handle(UserAction *action)
{
    if (m_disabled.load()) {
        action->SetHandled(true);
        return;
    }
    // The mutex is not recursive: a panel operation that called Handle again on this thread would
    // wait for itself.
    m_actionMutex.lock();
    m_current = action;
    bool handled = false;
    switch (action->getSource()) {
    case UserActionSource::Shell:
        handled = HandleShell(action);
        break;
    case UserActionSource::NameColumn:
    case UserActionSource::ValueColumn:
    case UserActionSource::WaveArea:
        handled = HandleColumns(action) || HandleColumnAdditions(action);
        break;
    case UserActionSource::PanelPaint:
        if (action->getType() == UserActionType::Repaint) {
            m_panel->ReapplyVisibleRange();
            m_panel->Refresh(WavePanel::MarkersChanged);
            handled = true;
        }
        break;
    case UserActionSource::Splitter:
        m_panel->Refresh(WavePanel::ColumnsResized);
        handled = true;
        break;
    default:
        break;
    }
    if (handled)
        action->SetHandled(true);
    // Tests the action's own flag, not the local one, so an action that arrives already marked
    // handled skips the base class too. The base class runs with the mutex still held.
    if (!action->getHandled())
        UserActionHandler::Handle(action);
    m_current = nullptr;
    m_actionMutex.unlock();
}

bool WavePanelUah::HandleShell(UserAction *action)
{
    switch (action->getType()) {
    case UserActionType::LoadFile: {
        auto *load = dynamic_cast<UserActionLoadFile *>(action);
        // An action of this type but of another class fails the cast and still counts as handled,
        // so it ends here and is not passed to the base class.
        if (load != nullptr)
            m_panel->OpenFile(load->Path());
        return true;
    }
    case UserActionType::CloseDatabase:
        // With true, CloseDatabase locks the UI and ends with a Closed refresh, steps that
        // LoadDatabase leaves out by passing false.
        m_panel->CloseDatabase(true);
        return true;
    case UserActionType::Reload: {
        const bool lockUi = true;
        m_panel->Reload(&lockUi);
        return true;
    }
    case UserActionType::OpenDialog:
        m_panel->OpenFileDialog();
        return true;
    case UserActionType::ResetSettings:
        m_panel->ResetSettings();
        return true;
    case UserActionType::AllSignals:
        m_panel->ToggleAllSignalsDialog();
        return true;
    default:
        return false;
    }
}

bool WavePanelUah::HandleColumns(UserAction *action)
{
    switch (action->getType()) {
    case UserActionType::AddMarker:
        // The argument tells whether the request came from the context menu, as the MarkerMenu
        // branch below shows.
        m_panel->AddMarker(false);
        return true;
    case UserActionType::RemoveMarker:
        m_panel->RemoveCurrentMarker();
        return true;
    case UserActionType::LockMarker:
        m_panel->ToggleCurrentMarkerLock();
        return true;
    case UserActionType::ZoomIn:
        m_panel->ZoomIn();
        return true;
    case UserActionType::ZoomOut:
        m_panel->ZoomOut();
        return true;
    case UserActionType::ZoomFull:
        m_panel->ZoomFull();
        return true;
    case UserActionType::ZoomLast:
        m_panel->ZoomLast();
        return true;
    case UserActionType::ScrollVertical: {
        auto *scroll = dynamic_cast<UserActionScrollVertical *>(action);
        if (scroll != nullptr) {
            const int offset = scroll->GetOffset();
            const bool refresh = true;
            m_panel->SetVerticalOffset(&offset, &refresh);
        }
        return true;
    }
    case UserActionType::SetRange: {
        auto *zoom = dynamic_cast<UserActionZoom *>(action);
        if (zoom != nullptr) {
            const quint64 first = zoom->GetFirstSample();
            const quint64 last = zoom->GetLastSample();
            const bool recompute = zoom->GetUpdateScrollbar();
            m_panel->SetRange(&first, &last, &recompute);
        }
        return true;
    }
    case UserActionType::ToggleShortNames:
        m_panel->ToggleShortNames();
        return true;
    default:
        return HandleEdits(action);
    }
}

bool WavePanelUah::HandleColumnAdditions(UserAction *action)
{
    const int source = action->getSource();
    const int type = action->getType();
    if (source == UserActionSource::NameColumn && type == UserActionType::ConfigChanged) {
        m_panel->StoreCfg();
        m_panel->Refresh(WavePanel::ConfigChanged);
        return true;
    }
    // The source picks the column whose scroll is followed; a ColumnScroll from the wave area
    // matches neither test and goes on to HandleEditAdditions.
    if (type == UserActionType::ColumnScroll && source == UserActionSource::NameColumn) {
        m_panel->NameColumnScrolled();
        return true;
    }
    if (type == UserActionType::ColumnScroll && source == UserActionSource::ValueColumn) {
        m_panel->ValueColumnScrolled();
        return true;
    }
    if (source == UserActionSource::WaveArea && type == UserActionType::MarkerMenu) {
        auto *marker = dynamic_cast<UserActionMarker *>(action);
        if (marker == nullptr)
            return true;
        // The flags are tested in order and the first one set wins: with both Add and Remove set,
        // a marker is only added. With none set the action still counts as handled.
        if (marker->Add())
            m_panel->AddMarker(marker->FromContextMenu());
        else if (marker->Remove())
            m_panel->RemoveCurrentMarker();
        else if (marker->ToggleLock())
            m_panel->ToggleCurrentMarkerLock();
        else if (marker->UpdateRequest())
            m_panel->UpdateCurrentMarker(marker->Value());
        return true;
    }
    return HandleEditAdditions(action);
}
