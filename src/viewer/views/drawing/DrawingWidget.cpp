/*
 * Shows rows that are rendered elsewhere and forwards input. SetRows stores the row list with a
 * snapshot of the places, paintEvent has UpdateBacking copy the marked row images onto the backing
 * image, and the whole backing image then goes to the screen. The drawing mutex guards the backing
 * image and the row images during this. Input handlers change no drawing state; they wrap the
 * event in a user action and emit it.
 */
#include "viewer/views/drawing/DrawingWidget.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "viewer/config/document/CfgObject.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/views/drawing/DrawingMutexLocker.h"
#include "viewer/views/input/UserActionKeyboard.h"
#include "viewer/views/input/UserActionMouse.h"
#include "viewer/views/waves/WaveObject.h"

DrawingWidget::DrawingWidget(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
}

DrawingWidget::~DrawingWidget()
{
    DrawingMutexLocker lock;
    // Freed here while the mutex is held; left to the member's own destruction, it would go after
    // the lock is released.
    m_backing.reset();
}

void DrawingWidget::SetKind(int kind)
{
    m_kind = kind;
    if (kind == 1)
        setAcceptDrops(true);
}

void DrawingWidget::SetRows(const QList<WaveObject *> &rows, int shift)
{
    QVector<Place> places;
    places.reserve(rows.size());
    for (WaveObject *row : rows) {
        const CfgObject *object = row->GetCfgObject();
        places.append(Place{object->GetVerticalOffset(), object->GetHeight()});
    }
    // Rows that moved on the surface (another list, offset or height) are copied again, all of them.
    if (shift != m_shift || rows != m_rows || places != m_places) {
        // The comparison with the old list must precede the assignments below. An unchanged call
        // leaves the marks alone, so the next paint copies nothing extra.
        for (WaveObject *row : rows)
            row->SetNeedsRepaint(true);
    }
    // The rows are borrowed pointers that later paints dereference, so the owner has to set a new
    // list before it deletes a row.
    m_rows = rows;
    m_places = places;
    m_shift = shift;
}

int DrawingWidget::Source() const
{
    switch (m_kind) {
    case 1: return UserActionSource::NameColumn;
    case 2: return UserActionSource::ValueColumn;
    case 4: return UserActionSource::WaveArea;
    default: return UserActionSource::None;
    }
}

QImage DrawingWidget::BackingImage() const
{
    DrawingMutexLocker lock;
    // A deep copy, so the caller can read it after the lock is gone while painting goes on. Before
    // the first resize the result is a null image.
    return m_backing ? m_backing->copy() : QImage();
}

void DrawingWidget::mousePressEvent(QMouseEvent *event)
{
    // The widget keeps no pointer to an action it emits; the receiver takes it over. The same
    // holds for the other input handlers.
    auto *action = new UserActionMouse(Source(), UserActionType::Mouse, UserActionThread::WorkerLong);
    action->SetPosition(event->pos());
    action->SetButton(event->button());
    action->SetPress(true);
    emit UserActionEvent(action);
}

void DrawingWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Context menus open on the GUI thread.
    const int thread = event->button() == Qt::RightButton ? UserActionThread::Gui : UserActionThread::WorkerLong;
    auto *action = new UserActionMouse(Source(), UserActionType::Mouse, thread);
    action->SetPosition(event->pos());
    action->SetButton(event->button());
    action->SetRelease(true);
    emit UserActionEvent(action);
}

void DrawingWidget::mouseMoveEvent(QMouseEvent *event)
{
    auto *action = new UserActionMouse(Source(), UserActionType::Mouse, UserActionThread::WorkerLong);
    action->SetPosition(event->pos());
    action->SetMove(true);
    emit UserActionEvent(action);
}

void DrawingWidget::wheelEvent(QWheelEvent *event)
{
    auto *action = new UserActionMouse(Source(), UserActionType::Mouse, UserActionThread::WorkerLong);
    action->SetPosition(event->position().toPoint());
    action->SetWheel(true);
    action->SetWheelDelta(event->angleDelta());
    emit UserActionEvent(action);
}

void DrawingWidget::keyPressEvent(QKeyEvent *event)
{
    auto *action = new UserActionKeyboard(Source(), UserActionType::Keyboard);
    action->SetKey(event->key());
    action->SetPress(true);
    emit UserActionEvent(action);
}

void DrawingWidget::keyReleaseEvent(QKeyEvent *event)
{
    auto *action = new UserActionKeyboard(Source(), UserActionType::Keyboard);
    action->SetKey(event->key());
    action->SetRelease(true);
    emit UserActionEvent(action);
}

void DrawingWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    {
        DrawingMutexLocker lock;
        // The new image holds no rows, and none is marked here: a row shows again once something
        // marks it. The minimum of 1 by 1 avoids a null image for an empty widget.
        m_backing.reset(new QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32));
        m_backing->fill(TolvexPersistentSettings::Instance()->BackgroundColor());
    }
    // Emitted outside the locked block, so that receivers do not run under the lock taken here.
    emit SizeChanged();
}

void DrawingWidget::UpdateBacking()
{
    // Expects the caller to hold the drawing mutex and m_backing to exist, as paintEvent ensures.
    const QColor background = TolvexPersistentSettings::Instance()->BackgroundColor();
    bool any = false;
    for (WaveObject *row : m_rows)
        any = any || row->NeedsRepaint();
    QPainter painter(m_backing.get());
    if (!any) {
        // An empty list has no row to be marked, so clearing away former rows has to happen in
        // this branch.
        if (m_rows.isEmpty())
            painter.fillRect(0, 1, m_backing->width(), m_backing->height() - 1, background);
        return;
    }
    int bottom = -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        WaveObject *row = m_rows[i];
        const QImage *image = row->GetImage();
        const int y = m_places[i].top + m_shift;
        // Last pixel line of this row: top 40, shift -10 and height 20 give y 30 and bottom 49, so
        // the area below the last row is cleared from 50.
        bottom = y + m_places[i].height - 1;
        if (image == nullptr) {
            // A row left undrawn (no value in the window) shows the background, not older rows.
            painter.fillRect(0, y, m_backing->width(), m_places[i].height, background);
            // The mark stays set, so the row is copied at the first paint that finds an image.
            continue;
        }
        if (row->NeedsRepaint()) {
            painter.drawImage(0, y, *image);
            row->SetNeedsRepaint(false);
        }
    }
    if (bottom + 1 < m_backing->height())
        painter.fillRect(0, bottom + 1, m_backing->width(), m_backing->height() - bottom - 1, background);
}

void DrawingWidget::paintEvent(QPaintEvent *)
{
    // Held over both steps, since the row images read by the update are rebuilt by other threads.
    DrawingMutexLocker lock;
    if (!m_backing)
        return;
    UpdateBacking();
    QPainter painter(this);
    painter.drawImage(0, 0, *m_backing);
}

void DrawingWidget::dragEnterEvent(QDragEnterEvent *event)
{
    // The event lives only for the duration of this call, so receivers need a direct connection,
    // not a queued one. Accepting the drag is left to them.
    emit DragEnter(event);
}

void DrawingWidget::dragMoveEvent(QDragMoveEvent *event)
{
    emit DragMove(event);
}

void DrawingWidget::dropEvent(QDropEvent *event)
{
    event->setDropAction(Qt::MoveAction);
    // accept() keeps the move action just set, whereas acceptProposedAction() would replace it
    // with the proposed one.
    event->accept();
    emit DragDrop(event);
}
