/*
 * Manages the list of markers, one of which may be current, and draws their vertical lines down to
 * their rows. The list, the current marker, the range and the area are guarded by the recursive
 * m_listMutex, so methods holding it can call each other. Creating, removing and resizing widgets
 * is requested by signal from workers in the application's thread while the caller waits, without
 * taking the mutex for the wait, because the GUI side needs it. Menu choices and update requests
 * leave as UserActionEvent.
 */
#include "viewer/panel/markers/WaveMarkers.h"

#include <QBoxLayout>
#include <QCursor>
#include <QPainter>
#include <QPaintEvent>

#include "foundation/messages/VelMsgBox.h"
#include "viewer/panel/dialogs/GuiRequestWait.h"
#include "viewer/panel/dialogs/OverlayResizeGuiWorker.h"
#include "viewer/panel/markers/WaveMarker.h"
#include "viewer/panel/markers/WaveMarkerContextMenu.h"
#include "viewer/panel/markers/WaveMarkerLabel.h"
#include "viewer/panel/markers/WaveMarkerPointer.h"
#include "viewer/panel/markers/WaveMarkersGuiWorker.h"
#include "viewer/shell/actions/UserActionMarker.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"

using Lock = std::lock_guard<std::recursive_mutex>;

WaveMarkers::WaveMarkers(QWidget *parent)
    : QWidget(parent), m_nameRows(new QBoxLayout(QBoxLayout::TopToBottom)),
      m_valueRows(new QBoxLayout(QBoxLayout::TopToBottom)), m_pointerRows(new QBoxLayout(QBoxLayout::TopToBottom)),
      m_menu(new WaveMarkerContextMenu(this)), m_guiWorker(new WaveMarkersGuiWorker(this)),
      m_resizer(new OverlayResizeGuiWorker(this))
{
    // The rows must touch: PaintLines finds each next row by adding RowHeight alone.
    for (QBoxLayout *layout : {m_nameRows, m_valueRows, m_pointerRows}) {
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // The workers live in the application's thread, so a signal emitted from another thread is
    // queued and its slot runs there.
    m_guiWorker->moveToThread(QCoreApplication::instance()->thread());
    m_resizer->moveToThread(QCoreApplication::instance()->thread());
    connect(this, &WaveMarkers::MakeNewWaveMarker, m_guiWorker, &WaveMarkersGuiWorker::MakeNewWaveMarker);
    connect(this, &WaveMarkers::AddMarker, m_guiWorker, &WaveMarkersGuiWorker::AddMarker);
    connect(this, &WaveMarkers::RemoveCurrentMarker, m_guiWorker, &WaveMarkersGuiWorker::RemoveCurrentMarker);
    connect(this, &WaveMarkers::RemoveAllMarkers, m_guiWorker, &WaveMarkersGuiWorker::RemoveAllMarkers);
    connect(this, &WaveMarkers::Resize, m_resizer, &OverlayResizeGuiWorker::Resize);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::transparent);
    setPalette(palette);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_menu, &QMenu::triggered, this, &WaveMarkers::ContextMenuAction);
}

WaveMarkers::~WaveMarkers()
{
    // Needs m_guiWorker, which carries out the removal, so it comes before the worker is deleted.
    DeleteAllMarkers();
    delete m_guiWorker;
    delete m_resizer;
    // Layouts not yet handed to a column are ours.
    for (QBoxLayout *layout : {m_nameRows, m_valueRows, m_pointerRows}) {
        if (layout->parent() == nullptr)
            delete layout;
    }
}

int WaveMarkers::CursorX() const
{
    // A function set here takes the place of the real mouse position.
    if (m_cursorX)
        return m_cursorX();
    return mapFromGlobal(QCursor::pos()).x();
}

WaveMarker *WaveMarkers::NewMarker(bool atCursor)
{
    // At the limit the user gets a message and the caller gets nullptr.
    if (Count() >= MaxMarkers) {
        VelMsgBox::critical(this, QStringLiteral("Marker Error"),
                            QStringLiteral("The maximum number of %1 markers has been reached.").arg(MaxMarkers),
                            QMessageBox::Ok, QMessageBox::NoButton);
        return nullptr;
    }
    // Read before the waits, so that the marker lands where the cursor was when it was asked for.
    const int x = atCursor ? CursorX() : 0;
    WaveMarker *marker = nullptr;
    RequestDone done;
    emit MakeNewWaveMarker(&marker, &done);
    GuiRequestWait::Sleeping(done);
    // Area and range come before the move: a new marker's area has width -1, and MarkerMovePos
    // would return without doing anything.
    marker->SetGeometry(m_area);
    marker->SetRange(m_first, m_last);
    // Without the cursor the marker goes to the middle of the view. Halving the difference avoids
    // the overflow that adding both ends could cause: 100 and 201 give 100 + 50 = 150.
    if (atCursor)
        marker->MarkerMovePos(x);
    else
        marker->MarkerMoveSample(m_first + (m_last - m_first) / 2);
    marker->SetPointerVisible(true);
    connect(marker, qOverload<WaveMarker *>(&WaveMarker::SetCurrent), this, &WaveMarkers::SetCurrent);
    connect(marker, qOverload<WaveMarker *, bool &>(&WaveMarker::IsCurrent), this, &WaveMarkers::IsCurrent,
            Qt::DirectConnection);
    connect(marker, &WaveMarker::RequestUpdate, this, &WaveMarkers::RequestUpdate);
    {
        // The mutex is held just for the append and is free again before the next wait.
        Lock lock(m_listMutex);
        m_markers.append(marker);
    }
    // The same flag serves a second request, so it is cleared first; otherwise the wait could end
    // on the first one's result.
    done.value.store(false);
    emit AddMarker(marker, &done);
    GuiRequestWait::Sleeping(done);
    connect(marker, &WaveMarker::ShowContextMenu, this, &WaveMarkers::ShowContextMenu);
    {
        Lock lock(m_listMutex);
        m_hidden = false;
    }
    // Has to follow the append, since SetCurrentMarker ignores markers that are not in the list.
    SetCurrentMarker(marker);
    return marker;
}

void WaveMarkers::DeleteCurrentMarker()
{
    RequestDone done;
    emit RemoveCurrentMarker(&done);
    GuiRequestWait::Sleeping(done);
}

void WaveMarkers::DeleteAllMarkers()
{
    RequestDone done;
    emit RemoveAllMarkers(&done);
    GuiRequestWait::Sleeping(done);
}

// Removes the current marker and makes the first remaining one current. With keepLast set, a list
// of fewer than two markers is left alone.
void WaveMarkers::RemoveCurrent(bool keepLast)
{
    WaveMarker *marker = nullptr;
    {
        Lock lock(m_listMutex);
        if (keepLast && m_markers.size() < 2)
            return;
        if (m_current == nullptr)
            return;
        marker = m_current;
        m_markers.removeOne(marker);
        m_current = m_markers.isEmpty() ? nullptr : m_markers.first();
        // The layouts let go of the three rows before the marker's destructor deletes them.
        m_nameRows->removeWidget(marker->NameLabel());
        m_valueRows->removeWidget(marker->ValueLabel());
        m_pointerRows->removeWidget(marker->Pointer());
        // Deleted under the mutex, so code that walks the list under it cannot meet a marker that
        // is half gone.
        delete marker;
    }
    update();
}

WaveMarker *WaveMarkers::CurrentMarker()
{
    Lock lock(m_listMutex);
    return m_current;
}

// Without a current marker it returns false and sets the sample to 0.
bool WaveMarkers::CurrentSample(quint64 *sample)
{
    Lock lock(m_listMutex);
    *sample = m_current != nullptr ? m_current->Sample() : 0;
    return m_current != nullptr;
}

// Returns 0 both for a marker at sample 0 and for no marker; the overload above tells the two
// apart.
quint64 WaveMarkers::CurrentSample()
{
    quint64 sample = 0;
    CurrentSample(&sample);
    return sample;
}

bool WaveMarkers::HasMarkers()
{
    return Count() > 0;
}

int WaveMarkers::Count()
{
    Lock lock(m_listMutex);
    return m_markers.size();
}

// Returns a copy of the list, but the markers in it still belong to this object and can be deleted
// once the mutex is released.
QList<WaveMarker *> WaveMarkers::Markers()
{
    Lock lock(m_listMutex);
    return m_markers;
}

void WaveMarkers::SetCurrentMarker(WaveMarker *marker)
{
    Lock lock(m_listMutex);
    // nullptr clears the current marker; a marker no longer in the list changes nothing.
    if (marker == nullptr || m_markers.contains(marker))
        m_current = marker;
}

void WaveMarkers::SetCurrent(WaveMarker *marker)
{
    SetCurrentMarker(marker);
}

void WaveMarkers::IsCurrent(WaveMarker *marker, bool &current)
{
    Lock lock(m_listMutex);
    current = marker != nullptr && marker == m_current;
}

void WaveMarkers::ToggleCurrentLock()
{
    Lock lock(m_listMutex);
    if (m_current != nullptr)
        m_current->ToggleLock();
}

bool WaveMarkers::CurrentLocked()
{
    Lock lock(m_listMutex);
    return m_current != nullptr && m_current->IsLocked();
}

// Moves a locked marker too, unlike MoveCurrentMarkerToPos, which ends in a method that checks the
// lock.
void WaveMarkers::MoveCurrentMarkerToSample(quint64 sample)
{
    Lock lock(m_listMutex);
    if (m_current != nullptr)
        m_current->MarkerMoveSample(sample);
}

void WaveMarkers::MoveCurrentMarkerToPos(int x)
{
    Lock lock(m_listMutex);
    if (m_current != nullptr)
        m_current->MarkerMovePos(x);
}

void WaveMarkers::MoveNearestMarkerTo(int x)
{
    Lock lock(m_listMutex);
    // The search also makes the marker it finds current, even if its lock then stops the move.
    WaveMarker *marker = NearestLocked(SampleAtX(x));
    if (marker != nullptr)
        marker->MarkerMovePos(x);
}

void WaveMarkers::SnapCurrentMarker(quint64 previous, quint64 next)
{
    Lock lock(m_listMutex);
    if (m_current == nullptr || m_current->IsLocked())
        return;
    // The largest quint64 stands for no neighbour on that side. A neighbour outside the view is
    // left out as well, and gets pixel -1.
    const quint64 none = ~quint64(0);
    const SampleAxis axis = Axis();
    auto pixel = [&axis](quint64 sample) { return axis.Pixel(sample); };
    const int xp = previous != none && previous >= m_first ? pixel(previous) : -1;
    const int xn = next != none && next <= m_last ? pixel(next) : -1;
    const int c = CursorX();
    const int dp = xp != -1 ? c - xp : -1;
    const int dn = xn != -1 ? xn - c : -1;
    const bool takePrevious = xp != -1 && dp <= SnapDistance && dp != -1;
    const bool takeNext = xn != -1 && dn <= SnapDistance && dn != -1;
    quint64 chosen;
    // When both are in reach the nearer one wins: dp 3 and dn 5 choose previous, while equal
    // distances choose next.
    if (takePrevious && takeNext)
        chosen = dp < dn ? previous : next;
    else if (takePrevious)
        chosen = previous;
    else if (takeNext)
        chosen = next;
    else
        return;
    // Skips the move and its repaint when the marker is already there.
    if (chosen != m_current->Sample())
        m_current->MarkerMoveSample(chosen);
}

// Finds the marker with the largest sample below the current one. Markers on the same sample do
// not count, and the order of the list matters only between equal samples: with 100, 200 and the
// current one at 300 the result is 200.
WaveMarker *WaveMarkers::PreviousMarker()
{
    Lock lock(m_listMutex);
    if (m_current == nullptr)
        return nullptr;
    const quint64 s = m_current->Sample();
    WaveMarker *best = nullptr;
    for (WaveMarker *m : qAsConst(m_markers)) {
        if (m->Sample() < s && (best == nullptr || s - m->Sample() < s - best->Sample()))
            best = m;
    }
    return best;
}

WaveMarker *WaveMarkers::NextMarker()
{
    Lock lock(m_listMutex);
    if (m_current == nullptr)
        return nullptr;
    const quint64 s = m_current->Sample();
    WaveMarker *best = nullptr;
    for (WaveMarker *m : qAsConst(m_markers)) {
        // The mirror of PreviousMarker; comparing first keeps the unsigned difference from
        // wrapping.
        if (m->Sample() > s && (best == nullptr || m->Sample() - s < best->Sample() - s))
            best = m;
    }
    return best;
}

WaveMarker *WaveMarkers::NearestMarker(quint64 sample)
{
    Lock lock(m_listMutex);
    return NearestLocked(sample);
}

// Expects the caller to hold m_listMutex; whether a marker itself is locked plays no part. The
// marker found becomes current, and an empty list leaves m_current as it was.
WaveMarker *WaveMarkers::NearestLocked(quint64 sample)
{
    WaveMarker *best = nullptr;
    quint64 bestDistance = 0;
    for (WaveMarker *m : qAsConst(m_markers)) {
        const quint64 d = m->Sample() > sample ? m->Sample() - sample : sample - m->Sample();
        // On a tie the earlier marker stays: for sample 150, markers at 100 and 200 are both 50
        // away and the first in the list is taken.
        if (best == nullptr || d < bestDistance) {
            best = m;
            bestDistance = d;
        }
    }
    if (best != nullptr)
        m_current = best;
    return m_current;
}

quint64 WaveMarkers::SampleAtX(int x)
{
    // Positions left of the view count as its first sample.
    return x < 0 ? m_first : XToSample(x);
}

quint64 WaveMarkers::XToSample(int x)
{
    // Without any width there are no pixels to map, so the last sample is the answer.
    if (width() <= 0)
        return m_last;
    return Axis().NearestSample(x);
}

SampleAxis WaveMarkers::Axis() const
{
    return SampleAxis(m_first, m_last, width());
}

void WaveMarkers::ActionSetRange(qulonglong first, qulonglong last)
{
    Lock lock(m_listMutex);
    m_first = first;
    m_last = last;
    // Each marker needs the new range before Reposition, which computes its pixel from it. Markers
    // outside the range keep their sample and lose only their pixel.
    for (WaveMarker *m : qAsConst(m_markers)) {
        m->SetRange(first, last);
        m->Reposition();
    }
}

void WaveMarkers::SetAreaRect(const QRect &rect)
{
    {
        Lock lock(m_listMutex);
        m_area = rect;
        for (WaveMarker *m : qAsConst(m_markers)) {
            m->SetGeometry(rect);
            m->Reposition();
        }
    }
    // The mutex is free again here, since the GUI thread may be waiting for it in paintEvent and
    // could not serve the request.
    RequestDone done;
    emit Resize(rect, &done);
    GuiRequestWait::Sleeping(done);
}

void WaveMarkers::SetVisible(bool visible)
{
    Lock lock(m_listMutex);
    if (m_hidden == !visible)
        return;
    m_hidden = !visible;
    for (WaveMarker *m : qAsConst(m_markers))
        m->Pointer()->ShowContent(visible);
}

// Empties the rows only; m_hidden stays as it is, so the lines can still be painted.
void WaveMarkers::HideAll()
{
    Lock lock(m_listMutex);
    for (WaveMarker *m : qAsConst(m_markers))
        m->Pointer()->HideContent();
}

void WaveMarkers::MakeCurrent(QPoint pos)
{
    NearestMarker(SampleAtX(pos.x()));
}

void WaveMarkers::ShowContextMenu()
{
    const QPoint pos = mapFromGlobal(QCursor::pos());
    // The marker nearest the click becomes current first, so the menu shows its lock state and
    // acts on it.
    MakeCurrent(pos);
    {
        // The block ends before exec, which runs until the menu closes and would keep other
        // threads waiting for the mutex.
        Lock lock(m_listMutex);
        m_menu->SetLocked(m_current != nullptr && m_current->IsLocked());
        m_menu->SetRemovable(m_markers.size() > 1);
    }
    m_menu->Build();
    m_menu->exec(mapToGlobal(pos));
}

void WaveMarkers::ContextMenuAction(QAction *action)
{
    // The menu choice is not carried out here but sent on as an action with the matching flag set.
    const uint data = action->data().toUInt();
    auto *marker = new UserActionMarker(UserActionSource::WaveArea, UserActionType::MarkerMenu);
    marker->SetFromContextMenu(true);
    marker->SetAdd(data == WaveMarkerContextMenu::AddNew);
    marker->SetToggleLock(data == WaveMarkerContextMenu::ToggleLock);
    marker->SetRemove(data == WaveMarkerContextMenu::Remove);
    emit UserActionEvent(marker);
}

void WaveMarkers::RequestUpdate(int x)
{
    auto *marker = new UserActionMarker(UserActionSource::WaveArea, UserActionType::MarkerMenu);
    marker->SetUpdateRequest(true);
    marker->SetValue(x);
    emit UserActionEvent(marker);
}

void WaveMarkers::paintEvent(QPaintEvent *event)
{
    event->accept();
    Lock lock(m_listMutex);
    if (m_hidden)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    PaintLines(painter);
}

void WaveMarkers::PaintLines(QPainter &painter)
{
    Lock lock(m_listMutex);
    // The rows' top in this overlay's coordinates (the overlay sits at the view's top left).
    int y = m_pointerRows->geometry().top();
    // Until the layout belongs to a widget, its own top is used unchanged.
    if (QWidget *rowsOwner = m_pointerRows->parentWidget())
        y = mapFromGlobal(rowsOwner->mapToGlobal(QPoint(0, y))).y();
    // The list must be in the order of the rows, because y moves down by one row with each marker,
    // including those without a visible pixel.
    for (WaveMarker *m : qAsConst(m_markers)) {
        const bool current = m == m_current;
        painter.setPen(QPen(WaveMarkerPointer::MarkerColor(current, m->IsLocked()), current ? 2 : 1));
        const int x = m->Pointer()->SampleX();
        if (x >= 0)
            painter.drawLine(x, 0, x, y);
        y += RowHeight;
    }
    // The rows need this too: a line ends at the top of its own row, so the rows above must draw
    // their part of it.
    UpdatePointerLists();
}

// Gives each row the markers that come after its own. With A, B and C the list starts as B, C and
// goes to A; B then gets C, and C gets an empty list. The values are copies, so a row keeps no
// pointer to another marker.
void WaveMarkers::UpdatePointerLists()
{
    QVector<MarkerInfo> infos;
    for (int i = 1; i < m_markers.size(); ++i) {
        WaveMarker *m = m_markers.at(i);
        MarkerInfo info;
        info.sample = m->Sample();
        info.x = m->Pointer()->SampleX();
        info.current = m == m_current;
        info.locked = m->IsLocked();
        infos.append(info);
    }
    for (WaveMarker *m : qAsConst(m_markers)) {
        m->Pointer()->SetLaterMarkers(infos);
        // The list is already empty at the last marker, and removeFirst needs at least one
        // element.
        if (!infos.isEmpty())
            infos.removeFirst();
    }
}
