// The panel's keyboard and mouse handling: shortcuts of the current set, presses, moves and
// releases (markers, selection, drags, zoom rectangle, view drag, context menu), the wheel and
// tooltips.
#include "viewer/panel/WavePanel.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QGuiApplication>

#include "sigdb/read/SignalValue.h"
#include "viewer/config/document/GroupCfg.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/text/ShortSignalName.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/panel/dialogs/WaveContextMenu.h"
#include "viewer/panel/markers/WaveMarkers.h"
#include "viewer/panel/WavePanelGuiWorker.h"
#include "viewer/panel/refresh/WavePanelRefresh.h"
#include "viewer/panel/search/WaveSearch.h"
#include "viewer/shell/shortcuts/ShortcutSet.h"
#include "viewer/shell/actions/UserActionDragAndDrop.h"
#include "viewer/shell/actions/UserActionFind.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/views/input/DragAndDrop.h"
#include "viewer/views/waves/WaveSelection.h"
#include "viewer/views/labels/WaveNameView.h"
#include "viewer/views/labels/WaveValueView.h"
#include "viewer/views/sample/WaveView.h"
#include "viewer/views/sample/WaveViewDrawingWidget.h"

namespace {
constexpr int Shift = Qt::ShiftModifier;
constexpr int Ctrl = Qt::ControlModifier;

// The result is compared as a whole, so a test for Ctrl means Ctrl alone: Ctrl with Shift equals
// neither constant. It is the state when the action is handled, not one stored with the key or
// mouse event.
int Modifiers()
{
    return int(QGuiApplication::keyboardModifiers());
}
} // namespace

bool WavePanel::Matches(const char *id, int key, int modifiers) const
{
    return m_shortcutSet != nullptr && m_shortcutSet->Matches(QLatin1String(id), key, modifiers);
}

// Binds the key and the modifiers into one predicate and hands it on: the wave area's own
// shortcuts are tried first, the common ones after. The same id can act differently by source:
// SC_MOVE_UP scrolls in the wave area but moves the selection in the name and value columns.
void WavePanel::HandleShortcut(const int *source, const int *key)
{
    const int modifiers = Modifiers();
    const int k = *key;
    auto is = [&](const char *id) { return Matches(id, k, modifiers); };
    if (*source == UserActionSource::WaveArea) {
        if (HandleAreaShortcut(is))
            return;
    } else if (*source == UserActionSource::NameColumn || *source == UserActionSource::ValueColumn) {
        if (is("SC_MOVE_UP") || is("SC_MOVE_UP_AND_SELECT")) {
            SelectPrevious();
            return;
        }
        if (is("SC_MOVE_DOWN") || is("SC_MOVE_DOWN_AND_SELECT")) {
            SelectNext();
            return;
        }
    } else {
        return;
    }
    HandleCommonShortcut(is);
}

// Returns true once an id matches, even if the action has nothing to work on, such as a null view
// or an empty zoom history. The key then counts as used and HandleShortcut skips the common
// shortcuts. The first match wins, so the order of the tests decides when two ids share a key.
bool WavePanel::HandleAreaShortcut(const std::function<bool(const char *)> &is)
{
    if (is("SC_ZOOM_IN"))
        ZoomIn();
    else if (is("SC_ZOOM_OUT"))
        ZoomOut();
    else if (is("SC_ZOOM_FULL"))
        ZoomFull();
    else if (is("SC_ZOOM_LAST")) {
        if (!ZoomHistory().isEmpty())
            PopZoomHistory();
    } else if (is("SC_FIND_MARKER_FORWARDS"))
        GoToMarker(true);
    else if (is("SC_FIND_MARKER_BACKWARDS"))
        GoToMarker(false);
    else if (is("SC_FIND_TRIGGER_FORWARDS"))
        FindTrigger(true);
    else if (is("SC_FIND_TRIGGER_BACKWARDS"))
        FindTrigger(false);
    else if (is("SC_FIND_TRANSITION_ANY_EDGE_FORWARDS"))
        FindAnyEdge(true);
    else if (is("SC_FIND_TRANSITION_ANY_EDGE_BACKWARDS"))
        FindAnyEdge(false);
    else if (is("SC_FIND_TRANSITION_RISING_EDGE_FORWARDS"))
        FindRisingEdge(true);
    else if (is("SC_FIND_TRANSITION_RISING_EDGE_BACKWARDS"))
        FindRisingEdge(false);
    else if (is("SC_FIND_TRANSITION_FALLING_EDGE_FORWARDS"))
        FindFallingEdge(true);
    else if (is("SC_FIND_TRANSITION_FALLING_EDGE_BACKWARDS"))
        FindFallingEdge(false);
    else if (is("SC_MOVE_LEFT") || is("SC_MOVE_RIGHT")) {
        if (m_waveView != nullptr)
            m_waveView->ScrollHorizontally(is("SC_MOVE_LEFT"), 1);
    } else if (is("SC_MOVE_UP") || is("SC_MOVE_DOWN")) {
        if (m_waveView != nullptr)
            m_waveView->ScrollVerticalStep(is("SC_MOVE_UP"), true, false);
    } else if (is("SC_MOVE_PAGE_UP") || is("SC_MOVE_PAGE_DOWN")) {
        if (m_waveView != nullptr)
            m_waveView->ScrollVerticalStep(is("SC_MOVE_PAGE_UP"), false, true);
    } else if (is("SC_MOVE_TOP")) {
        if (m_waveView != nullptr)
            m_waveView->ScrollToTop();
    } else if (is("SC_MOVE_BOTTOM")) {
        if (m_waveView != nullptr)
            m_waveView->ScrollToBottom();
    } else
        return false;
    return true;
}

// Only the first match runs, and a key that matches nothing is ignored. The radix codes 1 to 5 set
// here are the range that ShowWaveToolTip and UpdateValuesAtMarker pass on; they turn other codes
// into 0.
void WavePanel::HandleCommonShortcut(const std::function<bool(const char *)> &is)
{
    if (is("SC_BUS_CREATE"))
        CreateBus();
    else if (is("SC_BUS_SPLIT"))
        SplitBus();
    else if (is("SC_BUS_SWAP"))
        SwapBus();
    else if (is("SC_COLOR_NAME"))
        SetColor(0x30001);
    else if (is("SC_COLOR_VALUE"))
        SetColor(0x30002);
    else if (is("SC_COLOR_WAVE"))
        SetColor(0x30003);
    else if (is("SC_COLOR_ALL"))
        SetColor(0x30004);
    else if (is("SC_COLOR_DEFAULT"))
        SetColor(0x30005);
    else if (is("SC_COPY_NAME"))
        CopyNamesAndValues(true, false);
    else if (is("SC_COPY_VALUE"))
        CopyNamesAndValues(false, true);
    else if (is("SC_COPY_NAME_AND_VALUE"))
        CopyNamesAndValues(true, true);
    else if (is("SC_GROUP_CREATE"))
        MakeGroup();
    else if (is("SC_GROUP_SPLIT"))
        SplitGroup();
    else if (is("SC_FIND_SIGNAL"))
        RequestFindSignal();
    else if (is("SC_FIND_VALUE"))
        RequestFindValue();
    else if (is("SC_RADIX_BIN"))
        SetRadix(1);
    else if (is("SC_RADIX_HEX"))
        SetRadix(2);
    else if (is("SC_RADIX_UNSIGNED"))
        SetRadix(3);
    else if (is("SC_RADIX_TWOS_COMPLEMENT"))
        SetRadix(4);
    else if (is("SC_RADIX_SIGN_BIT"))
        SetRadix(5);
    else if (is("SC_SEPRATOR_ADD"))
        AddSeparator();
    else if (is("SC_SELECT_ALL"))
        SelectAll();
    else if (is("SC_WAVE_COPY"))
        CopyWaves();
    else if (is("SC_WAVE_CUT"))
        CutWaves();
    else if (is("SC_WAVE_PASTE"))
        PasteWaves();
    else if (is("SC_WAVE_DELETE"))
        DeleteWaves();
    else if (is("SC_WAVE_RENAME"))
        RenameSelectedWave();
    else if (is("SC_WAVE_HEIGHT"))
        SetSelectedWaveHeight();
    else if (is("SC_WAVE_SWAP"))
        SwapSelectedSignals();
    else if (is("SC_GO_TO_SAMPLE"))
        GoToSample(nullptr);
}

// Releasing the modifier ends its gesture even while the mouse button is still down. HandleMouse
// then finds the gesture's flag cleared and doesn't end it a second time.
void WavePanel::HandleKeyRelease(const int *source, const int *key)
{
    if (*source != UserActionSource::WaveArea)
        return;
    // The gesture's points are the sample area's (where the mouse events come from): the cursor
    // is mapped there, so a rectangle ended where it started only repaints.
    if (*key == Qt::Key_Control)
        EndZoomRectangle(m_waveView != nullptr ? m_waveView->SampleArea()->mapFromGlobal(QCursor::pos()) : QPoint());
    else if (*key == Qt::Key_Shift)
        EndViewDrag();
}

void WavePanel::RequestFindSignal()
{
    auto *find = new UserActionFind(UserActionSource::NameColumn, UserActionType::Find, 2);
    find->SetFindSignal(true);
    find->SetForward(true);
    emit UserActionEvent(find);
}

void WavePanel::RequestFindValue()
{
    auto *find = new UserActionFind(UserActionSource::WaveArea, UserActionType::Find, 2);
    find->SetFindValue(true);
    find->SetForward(true);
    emit UserActionEvent(find);
}

// Selection ------------------------------------------------------------------------------------

void WavePanel::SelectObject(int id, int modifiers, bool force)
{
    bool changed = false;
    {
        auto lock = LockTree();
        changed = m_selection != nullptr && m_selection->Select(id, modifiers, force);
    }
    // Emitted after the tree lock is released, so that a directly connected slot can take the lock
    // itself.
    if (changed)
        emit FindValueUpdateSignal();
}

void WavePanel::SelectAll()
{
    {
        auto lock = LockTree();
        if (m_selection != nullptr) {
            for (CfgObject *object : *m_cfg->GetDisplayedObjects())
                m_selection->SelectSignal(object->GetObjectId());
        }
    }
    Refresh(AllSelected);
}

// Starts from the first selected object; with no selection, or nothing before it, the method
// leaves without a refresh. The held modifiers are passed on to Select, so the plain and the
// AND_SELECT shortcut can share this method.
void WavePanel::SelectPrevious()
{
    int id = -1;
    {
        auto lock = LockTree();
        const QVector<CfgObject *> selected = m_cfg->GetSelectedObjects();
        CfgObject *previous = selected.isEmpty() ? nullptr : m_cfg->PreviousDisplayedObject(selected.first());
        if (previous == nullptr)
            return;
        // Only the id leaves the locked block: SelectObject takes the tree lock itself, so it is
        // called once this one is released.
        id = previous->GetObjectId();
    }
    SelectObject(id, Modifiers(), true);
    Refresh(SelectionChanged);
}

void WavePanel::SelectNext()
{
    int id = -1;
    {
        auto lock = LockTree();
        const QVector<CfgObject *> selected = m_cfg->GetSelectedObjects();
        CfgObject *next = selected.isEmpty() ? nullptr : m_cfg->NextDisplayedObject(selected.last());
        if (next == nullptr)
            return;
        id = next->GetObjectId();
    }
    SelectObject(id, Modifiers(), true);
    Refresh(SelectionChanged);
}

void WavePanel::FindSignalByName(const QString &text, bool forward)
{
    bool found = false;
    {
        auto lock = LockTree();
        found = m_selection != nullptr && m_selection->FindSignal(text, forward);
    }
    if (!found) {
        emit FindSignalMessage(QStringLiteral("<font color='red'>Signal not found.</font>"), 2000);
        return;
    }
    if (m_waveView != nullptr)
        m_waveView->ScrollToSelection();
    Refresh(SelectionChanged);
}

// Walks the displayed objects from the top, adding up heights until the point's y, shifted by the
// vertical offset, falls into one. An object owns its top edge but not its bottom, so neighbours
// can't both match. With heights 20 and 30 and an offset of 10, a point at y 15 becomes 25 and
// hits the second object, which spans 20 to 49. Above the first or below the last object the
// result is null.
CfgObject *WavePanel::ObjectAt(const QPoint &position)
{
    auto lock = LockTree();
    const qint64 y = qint64(position.y()) + VerticalOffset();
    if (y < 0)
        return nullptr;
    qint64 top = 0;
    for (CfgObject *object : *m_cfg->GetDisplayedObjects()) {
        const qint64 height = object->GetHeight();
        if (y >= top && y < top + height)
            return object;
        top += height;
    }
    return nullptr;
}

int WavePanel::ObjectIdAt(const QPoint &position)
{
    CfgObject *object = ObjectAt(position);
    return object != nullptr ? object->GetObjectId() : -1;
}

// Mouse ----------------------------------------------------------------------------------------

void WavePanel::HandleMousePress(int button, QPoint position, int source)
{
    // Stored for each press: HandleMouseMove tells a drag from hovering by the button, and
    // StartDrag looks up the object under the press point.
    m_pressButton = button;
    m_pressPoint = position;
    const int modifiers = Modifiers();
    if (button == Qt::LeftButton && source == UserActionSource::NameColumn) {
        if (modifiers != 0 && modifiers != Shift && modifiers != Ctrl)
            return;
        // This only arms the drag. HandleMouseMove starts it once the mouse has moved far enough,
        // and a release before that disarms it.
        m_dragArmed = true;
        if (!ToggleExpand(position))
            Refresh(SelectionChanged);
    } else if (button == Qt::LeftButton && source == UserActionSource::WaveArea) {
        // Nothing is selected on the press; HandleMouse does that on release, unless the release
        // ends a zoom rectangle.
        if (modifiers == 0)
            MoveCurrentMarkerTo(position.x());
        else if (modifiers == Ctrl)
            BeginZoomRectangle(position);
        else if ((modifiers & Shift) != 0)
            BeginViewDrag(position);
    } else if (button == Qt::MiddleButton && modifiers == 0) {
        BeginZoomRectangle(position);
    }
}

void WavePanel::HandleMouseMove(QPoint position, int source)
{
    const int modifiers = Modifiers();
    if (source == UserActionSource::NameColumn) {
        if (m_pressButton == 0) {
            ShowNameToolTip(position);
        } else if (m_pressButton == Qt::LeftButton && (modifiers == 0 || modifiers == Ctrl)) {
            // Only vertical movement counts. With a drag distance of 10, a press at y 100 starts
            // the drag at y 110 or 90, and clearing the flag keeps further moves of the same press
            // from starting another.
            if (qAbs(position.y() - m_pressPoint.y()) >= QApplication::startDragDistance() && m_dragArmed) {
                m_dragArmed = false;
                auto *drag = new UserActionDragAndDrop(UserActionSource::NameColumn, UserActionType::DragAndDrop, 2);
                drag->SetDrag(true);
                drag->SetMove(modifiers == 0);
                drag->SetCopy(modifiers == Ctrl);
                emit UserActionEvent(drag);
            }
        }
    } else if (source == UserActionSource::ValueColumn) {
        if (m_pressButton == 0)
            ShowValueToolTip(position);
    } else if (source == UserActionSource::WaveArea) {
        if (m_pressButton == 0) {
            ShowWaveToolTip(position);
        } else if (m_pressButton == Qt::LeftButton) {
            if (modifiers == 0)
                DragCurrentMarkerTo(position.x());
            else if (modifiers == Ctrl && m_zoomRectangle)
                MoveZoomRectangle(position);
            else if (modifiers == Shift && m_viewDrag) {
                if (m_waveView != nullptr)
                    m_waveView->DragView(position - m_viewDragPoint);
                // The reference point follows the mouse, so DragView gets the step since the last
                // move and not the total: going from x 100 over 110 to 125 passes 10, then 15.
                m_viewDragPoint = position;
            }
        } else if (m_pressButton == Qt::MiddleButton && modifiers == 0 && m_zoomRectangle) {
            MoveZoomRectangle(position);
        }
    }
}

void WavePanel::HandleMouse(int button, QPoint position, int source)
{
    const int id = ObjectIdAt(position);
    const int modifiers = Modifiers();
    m_dragArmed = false;
    if (button == Qt::LeftButton) {
        bool zoomed = false;
        if (source == UserActionSource::WaveArea) {
            // An ended rectangle uses up the release, even one without extent, so a click with
            // Ctrl held throughout doesn't change the selection in the wave area.
            zoomed = EndZoomRectangle(position);
            EndViewDrag();
        }
        if (!zoomed) {
            SelectObject(id, modifiers, true);
            Refresh(SelectionChanged);
        }
    } else if (button == Qt::RightButton) {
        ShowContextMenu(position);
    } else if (button == Qt::MiddleButton) {
        EndZoomRectangle(position);
    }
    // Cleared last, after a context menu has closed, so that later moves count as hovering.
    m_pressButton = 0;
}

// Deltas are summed until they fill a notch of 120, Qt's usual unit for one wheel step, so
// fine-grained devices don't scroll on each small event. Three events of 50 add up to 50, 100 and
// 150: the third makes one notch and leaves 30. Division and remainder round toward zero, so
// negative deltas collect the same way.
void WavePanel::HandleMouseWheel(const QPoint *angleDelta, int source)
{
    m_wheelX += angleDelta->x();
    m_wheelY += angleDelta->y();
    const int notchesX = m_wheelX / 120;
    const int notchesY = m_wheelY / 120;
    m_wheelX %= 120;
    m_wheelY %= 120;
    if (notchesX == 0 && notchesY == 0)
        return;
    const int modifiers = Modifiers();
    // Ctrl zooms and Shift scrolls sideways only in the wave area. From the other columns, or with
    // other modifiers, the wheel falls through to the vertical step.
    if (source == UserActionSource::WaveArea && notchesY != 0) {
        if (modifiers == Ctrl) {
            if (angleDelta->y() > 0)
                ZoomIn();
            else
                ZoomOut();
            return;
        }
        if (modifiers == Shift) {
            if (m_waveView != nullptr)
                m_waveView->ScrollHorizontally(angleDelta->y() > 0, 1);
            return;
        }
    }
    if (m_waveView != nullptr)
        m_waveView->ScrollVerticalStep(angleDelta->y() > 0, true, false);
}

// Returns true when the click hit an expander; the refresh is then taken care of here or left to
// ExpandBus, and HandleMousePress leaves out its own.
bool WavePanel::ToggleExpand(const QPoint &position)
{
    if (m_nameView == nullptr)
        return false;
    int id = -1;
    bool expanded = false;
    if (!m_nameView->ExpanderClick(position, id, expanded))
        return false;
    CfgObject *object = nullptr;
    {
        auto lock = LockTree();
        object = m_cfg->FindObjectById(id);
    }
    if (auto *wave = qobject_cast<WaveCfg *>(object)) {
        ExpandBus(wave);
    } else {
        StoreCfg();
        Refresh(GroupsChanged);
    }
    return true;
}

// Gestures -------------------------------------------------------------------------------------

void WavePanel::MoveCurrentMarkerTo(int x)
{
    if (m_markers == nullptr)
        return;
    // The press may move a marker other than the current one, whichever is nearest, while
    // DragCurrentMarkerTo asks for the current marker during the rest of the gesture.
    m_markers->MoveNearestMarkerTo(x);
    if (m_cfg->GetSnapToTransition())
        SnapCurrentMarker();
    Refresh(MarkerMoved);
}

void WavePanel::DragCurrentMarkerTo(int x)
{
    if (m_markers == nullptr)
        return;
    m_markers->MoveCurrentMarkerToPos(x);
    Refresh(MarkerMoved);
}

void WavePanel::BeginZoomRectangle(const QPoint &point)
{
    m_zoomStart = point;
    m_zoomRectangle = true;
    if (m_waveView != nullptr)
        m_waveView->Zoom(point, 51);
    Refresh(ZoomGesture);
}

void WavePanel::MoveZoomRectangle(const QPoint &point)
{
    if (m_waveView != nullptr)
        m_waveView->Zoom(point, 52);
    Refresh(ZoomGesture);
}

// Reached from the left and middle release and from the release of Ctrl, so the flag is checked
// first. Returns true if there was a rectangle to end, whatever its size.
bool WavePanel::EndZoomRectangle(const QPoint &point)
{
    if (!m_zoomRectangle)
        return false;
    // The history entry has to be made before the new range is set, so that SC_ZOOM_LAST can go
    // back to the old one.
    PushZoomHistory();
    m_zoomRectangle = false;
    if (m_waveView != nullptr)
        m_waveView->Zoom(point, 53);
    if (point == m_zoomStart || m_waveView == nullptr || m_markers == nullptr) {
        Refresh(RangeChanged);
        return true;
    }
    quint32 start = 0;
    quint32 end = 0;
    // The view reports the rectangle as x positions, so both ends are turned into samples before
    // they can become the visible range.
    m_waveView->GetZoomRange(start, end);
    const quint64 first = m_markers->SampleAtX(int(start));
    const quint64 last = m_markers->SampleAtX(int(end));
    SetVisibleRange(&first, &last, true, true);
    return true;
}

void WavePanel::BeginViewDrag(const QPoint &point)
{
    emit setCursorReq(QCursor(Qt::SizeAllCursor));
    m_viewDrag = true;
    m_viewDragPoint = point;
}

void WavePanel::EndViewDrag()
{
    // Called for left releases in the wave area and for the release of Shift; when no drag is
    // running the cursor must stay as it is.
    if (!m_viewDrag)
        return;
    emit setCursorReq(QCursor(Qt::ArrowCursor));
    m_viewDrag = false;
}

// Context menu, drags, tooltips ----------------------------------------------------------------

void WavePanel::ShowContextMenu(const QPoint &position)
{
    const int id = ObjectIdAt(position);
    {
        auto lock = LockTree();
        // A click on a selected object keeps the selection, so the menu can work on several
        // objects. A click on empty space leaves it alone too.
        if (id >= 0 && m_selection != nullptr && !m_selection->IsSelectedId(id))
            m_selection->SelectSignal(id);
    }
    // The tree lock is released by now: exec runs its own event loop until the menu closes, and
    // holding the lock that long would block the other users of the tree.
    WaveContextMenu menu(this, m_cfg);
    connect(&menu, &WaveContextMenu::UserActionEvent, this, &WavePanel::UserActionEvent);
    menu.exec(QCursor::pos());
}

void WavePanel::StartDrag(const bool *move, const bool *copy)
{
    // The press point is used because the mouse has already moved on by the drag distance and may
    // be over another object.
    CfgObject *object = ObjectAt(m_pressPoint);
    if (object != nullptr) {
        bool selected = false;
        {
            auto lock = LockTree();
            selected = m_cfg->GetSelectedObjects().contains(object);
        }
        // Dragging one of several selected objects keeps them all; an object that isn't selected
        // yet is selected first, as if clicked without modifiers.
        if (!selected)
            SelectObject(object->GetObjectId(), 0, true);
    }
    // Cleared here as well as in HandleMouse, so that moves after the drag count as hovering even
    // if the release went to the drag.
    m_pressButton = 0;
    if (m_dragAndDrop != nullptr)
        m_dragAndDrop->StartDrag(*move, *copy);
}

void WavePanel::StartExternalDrag()
{
    if (m_dragAndDrop != nullptr)
        m_dragAndDrop->StartExternalDrag();
}

void WavePanel::StopExternalDrag()
{
    if (m_dragAndDrop != nullptr)
        m_dragAndDrop->StopExternalDrag();
}

// Only the column's x is added, so y must already be in the panel's coordinates. For a column at x
// 200 the point (5, 40) becomes (205, 30) in the panel, 10 pixels above the pointer, and is
// returned as a global position.
QPoint WavePanel::ToolTipPoint(const QPoint &position, QWidget *column)
{
    QPoint global = mapToGlobal(position);
    if (column != nullptr)
        global.rx() += column->x();
    global.ry() -= 10;
    return global;
}

// With no object under the pointer the request is still sent, with an empty text: it replaces a
// pending tip, and Qt's showText hides the tip for an empty text.
void WavePanel::ShowNameToolTip(const QPoint &position)
{
    CfgObject *object = ObjectAt(position);
    const QString text = object != nullptr ? ShortSignalName(object->GetName(), m_cfg->GetShortSignalNames()) : QString();
    emit ShowToolTipReq(ToolTipPoint(position, nullptr), text);
}

void WavePanel::ShowValueToolTip(const QPoint &position)
{
    // Anything but a wave fails the cast and gets an empty text. The text is the value stored in
    // the wave, not a new read from the database as in ShowWaveToolTip.
    auto *wave = qobject_cast<WaveCfg *>(ObjectAt(position));
    const QString text = wave != nullptr ? wave->GetValueCurrent() : QString();
    emit ShowToolTipReq(ToolTipPoint(position, m_valueView), text);
}

void WavePanel::ShowWaveToolTip(const QPoint &position)
{
    auto *wave = qobject_cast<WaveCfg *>(ObjectAt(position));
    QString text;
    if (wave != nullptr && m_waveView != nullptr) {
        const quint64 sample = m_waveView->PixelToSample(position.x());
        // One lock spans the open check, the choice of signal and the read, because the chosen
        // signal and the folding level are state that UpdateValuesAtMarker also sets.
        m_sdfIntf->Lock(false);
        if (m_sdfIntf->IsOpen() && m_sdfIntf->SelectSignal(wave->GetSignalId()) != nullptr) {
            m_sdfIntf->SetFoldingLevel(0);
            SignalValue *value = m_sdfIntf->GetValue(sample);
            // Codes outside 1 to 5 become 0: 3 stays 3, while 7 and -1 both give 0. Without the
            // check the cast would turn -1 into a huge unsigned number.
            const int radix = wave->GetRadix();
            if (value != nullptr)
                text = value->GetText(0, quint32(radix >= 1 && radix <= 5 ? radix : 0));
        }
        m_sdfIntf->Unlock();
    }
    emit ShowToolTipReq(ToolTipPoint(position, m_waveView), text);
}

void WavePanel::SetUpEdits()
{
    // Connected before the early return, so that tooltips work without a name view as well.
    connect(this, &WavePanel::ShowToolTipReq, m_guiWorker, &WavePanelGuiWorker::ShowToolTip);
    if (m_nameView == nullptr)
        return;
    m_dragAndDrop = new DragAndDrop(m_cfg, m_nameView, m_reorder);
    // Drag and drop works on the same tree as the refresh, so it is given the refresh engine's
    // mutex.
    m_dragAndDrop->SetTreeMutex(&m_refresh->RefreshMutex());
    m_dragAndDrop->SetNameColumn([this] { return m_nameView->DrawingTop(); },
                                 [this](const QVector<CfgObject *> &objects) {
                                     QVector<QImage> images;
                                     for (const QImage *image : m_nameView->LabelImages(objects)) {
                                         if (image != nullptr)
                                             images << *image;
                                     }
                                     return images;
                                 });
    connect(m_dragAndDrop, &DragAndDrop::UserActionEvent, this, &WavePanel::UserActionEvent);
    connect(m_nameView, &WaveNameView::DragMove, m_dragAndDrop, &DragAndDrop::DragMove);
    connect(m_nameView, &WaveNameView::DragDrop, m_dragAndDrop, &DragAndDrop::DragDrop);
    m_dragAndDrop->raise();
    m_dragAndDrop->show();
}
