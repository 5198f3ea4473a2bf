/*
 * Runs row dragging on an overlay that lies over the name column. StartDrag registers the selected
 * rows, puts the registry's content into the mime data and blocks until the drag ends; DragDrop
 * looks the list up again and passes it to the move or copy path. Both paths find the target row
 * from the cursor, refuse a drop onto one of the dragged rows, change the tree under two locks and
 * then announce the change. While a drag is in progress, paintEvent draws the insertion line from
 * the same target search.
 */
#include "viewer/views/input/DragAndDrop.h"

#include "viewer/config/document/GroupCfg.h"
#include "viewer/config/document/ObjectReorder.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/views/drawing/DrawingMutexLocker.h"
#include "viewer/views/drawing/GuiThreadMutexLocker.h"
#include "viewer/views/waves/WaveDragRegistry.h"

#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

DragAndDrop::DragAndDrop(WavesCfg *cfg, QWidget *nameColumn, ObjectReorder *reorder)
    : QWidget(nameColumn), m_cfg(cfg), m_nameColumn(nameColumn), m_reorder(reorder)
{
    // Mouse events go through to the widgets below, so the overlay does not block clicks on the
    // column.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    QPalette transparent = palette();
    transparent.setColor(QPalette::Window, Qt::transparent);
    setPalette(transparent);
    if (m_nameColumn != nullptr) {
        resize(m_nameColumn->size());
        m_nameColumn->installEventFilter(this);
    }
}

bool DragAndDrop::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed: it still goes on to the column, which handles its own resize.
    if (watched == m_nameColumn && event->type() == QEvent::Resize)
        resize(m_nameColumn->size());
    return QWidget::eventFilter(watched, event);
}

DragAndDrop::~DragAndDrop()
{
    delete m_dragImage;
}

void DragAndDrop::SetNameColumn(DrawingTopFn drawingTop, LabelImagesFn labelImages)
{
    m_drawingTop = std::move(drawingTop);
    m_labelImages = std::move(labelImages);
}

int DragAndDrop::DrawingTop() const
{
    return m_drawingTop ? m_drawingTop() : 0;
}

QPoint DragAndDrop::FindDropTarget()
{
    return FindDropTarget(mapFromGlobal(QCursor::pos()));
}

// Works in row coordinates: the drawing top is taken off and the scroll offset added. With a
// drawing top of 10, no scrolling and a row at 40 of height 20, pointer y 55 becomes 45, in the
// upper half, so the line is at 40 (before the row); pointer y 65 becomes 55, so the line is at 60
// (after it).
QPoint DragAndDrop::FindDropTarget(const QPoint &pointer)
{
    m_dropTarget = nullptr;
    m_line = QPoint(0, 0);
    if (m_cfg == nullptr)
        return m_line;
    const int y = pointer.y() - DrawingTop() + m_verticalOffset;
    const QVector<CfgObject *> window = m_cfg->GetVisibleObjects();
    for (CfgObject *object : window) {
        const int top = object->GetVerticalOffset();
        const int height = object->GetHeight();
        if (y < top || y >= top + height)
            continue;
        int lineY = top - m_verticalOffset;
        m_insertBefore = unsigned(y - top) < unsigned(height) / 2;
        if (!m_insertBefore)
            lineY += height;
        m_dropTarget = object;
        // Each indent level shifts the line by 20 pixels, and the lower half of a group adds 20
        // more: a group at level 1 gives 40 there, but 20 in its upper half.
        int lineX = 20 * object->GetIndentLevel();
        if (qobject_cast<GroupCfg *>(object) != nullptr && !m_insertBefore)
            lineX += 20;
        m_line = QPoint(lineX, lineY);
        return m_line;
    }
    // No row was hit: the line goes under the last visible row and the target stays null.
    if (!window.isEmpty()) {
        const CfgObject *last = window.last();
        m_line = QPoint(0, last->GetVerticalOffset() + last->GetHeight() - m_verticalOffset);
    }
    return m_line;
}

void DragAndDrop::BuildDragImage()
{
    const QVector<QImage> images = m_labelImages ? m_labelImages(m_draggedObjects) : QVector<QImage>();
    int width = 0;
    int height = 0;
    for (const QImage &image : images) {
        width = qMax(width, image.width());
        height += image.height();
    }
    // Labels are stacked, so 80x20 and 120x20 give 120x40. The minimum of 1x1 keeps the image
    // valid for the painter when there are no labels.
    const QSize size(qMax(width, 1), qMax(height, 1));
    if (m_dragImage == nullptr || m_dragImage->size() != size) {
        delete m_dragImage;
        m_dragImage = new QImage(size, QImage::Format_RGB32);
    }
    m_dragImage->fill(TolvexPersistentSettings::Instance()->BackgroundColor());
    QPainter painter(m_dragImage);
    int top = 0;
    for (const QImage &image : images) {
        painter.drawImage(0, top, image);
        top += image.height();
    }
}

void DragAndDrop::StartDrag(bool move, bool copy)
{
    if (m_cfg == nullptr || m_nameColumn == nullptr || (!move && !copy))
        return;
    m_draggedObjects = m_cfg->GetSelectedObjects();
    // Registers the member list by address, so the list must stay unchanged until exec returns; it
    // is cleared only after that.
    WaveDragRegistry registered(&m_draggedObjects);
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(copy ? CopyFormat : MoveFormat), registered.Content());
    BuildDragImage();
    m_dragInProgress = true;
    m_drag = new QDrag(this);
    m_drag->setMimeData(mime);
    m_drag->setPixmap(QPixmap::fromImage(*m_dragImage));
    // Blocks in an event loop of its own until the drag ends, so the drop and the repaints happen
    // inside this call. The progress flag must therefore be set before it.
    m_drag->exec(copy ? Qt::CopyAction : Qt::MoveAction);
    delete m_drag;
    m_drag = nullptr;
    delete m_dragImage;
    m_dragImage = nullptr;
    m_dragInProgress = false;
    m_draggedObjects.clear();
    update();
}

void DragAndDrop::StartExternalDrag()
{
    // Only turns on the insertion line; the dragged list belongs to the widget where the drag
    // began.
    m_dragInProgress = true;
}

void DragAndDrop::StopExternalDrag()
{
    m_dragInProgress = false;
    update();
    // Sent however the drag ended, even if nothing was dropped.
    ConfigChanged();
}

void DragAndDrop::ConfigChanged()
{
    emit UserActionEvent(new UserAction(UserActionSource::NameColumn, UserActionType::ConfigChanged, 1));
}

bool DragAndDrop::DropOverlap(QVector<CfgObject *> objects)
{
    // Callers depend on this side effect: it sets m_dropTarget and m_insertBefore, which they pass
    // on to the paste. Without a target the result is false, so the drop goes ahead with a null
    // target.
    FindDropTarget();
    if (m_dropTarget == nullptr)
        return false;
    for (const CfgObject *object : objects) {
        if (object->GetObjectId() == m_dropTarget->GetObjectId())
            return true;
    }
    return false;
}

void DragAndDrop::DropCopyWave(QVector<CfgObject *> &objects)
{
    if (m_cfg == nullptr || m_reorder == nullptr || objects.isEmpty() || DropOverlap(objects))
        return;
    {
        // The tree mutex is taken before the drawing lock, in the same order as in DropMoveWave.
        // Both are held until the offsets match the new order, and released before the change is
        // announced.
        GuiThreadMutexLocker treeLock(m_treeMutex);
        DrawingMutexLocker drawingLock;
        m_reorder->PasteCopies(m_insertBefore, m_dropTarget, objects);
        m_cfg->UpdateVerticalOffsets();
    }
    ConfigChanged();
}

void DragAndDrop::DropMoveWave(QVector<CfgObject *> &objects)
{
    if (m_cfg == nullptr || m_reorder == nullptr)
        return;
    QVector<CfgObject *> moved;
    for (CfgObject *object : objects) {
        // Rows whose parent is a wave are left out and cannot be moved by themselves; copying has
        // no such filter.
        if (qobject_cast<WaveCfg *>(object->GetParentObject()) == nullptr)
            moved.append(object);
    }
    if (moved.isEmpty() || DropOverlap(moved))
        return;
    {
        GuiThreadMutexLocker treeLock(m_treeMutex);
        DrawingMutexLocker drawingLock;
        // The rows may have left the tree since the drag began (an edit that ran meanwhile).
        QVector<CfgObject *> present;
        for (CfgObject *object : moved) {
            if (m_cfg->FindObjectById(object->GetObjectId()) == object)
                present.append(object);
        }
        // Leaves without announcing a change, since the tree was not touched.
        if (present.isEmpty())
            return;
        m_reorder->PasteMoved(m_insertBefore, m_dropTarget, present);
        m_cfg->UpdateVerticalOffsets();
    }
    ConfigChanged();
}

void DragAndDrop::DragMove(QDragMoveEvent *event)
{
    Q_UNUSED(event);
    // The event's position is not needed, because painting reads the cursor again.
    update();
}

void DragAndDrop::DragDrop(QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (mime == nullptr)
        return;
    if (mime->hasFormat(QLatin1String(MoveFormat))) {
        const QVector<CfgObject *> *list = WaveDragRegistry::Lookup(mime->data(QLatin1String(MoveFormat)));
        if (list == nullptr)
            return;
        QVector<CfgObject *> objects = *list;
        DropMoveWave(objects);
    } else if (mime->hasFormat(QLatin1String(CopyFormat))) {
        const QVector<CfgObject *> *list = WaveDragRegistry::Lookup(mime->data(QLatin1String(CopyFormat)));
        if (list == nullptr)
            return;
        QVector<CfgObject *> objects = *list;
        DropCopyWave(objects);
    }
}

void DragAndDrop::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    DrawingMutexLocker lock;
    if (!m_dragInProgress)
        return;
    FindDropTarget();
    QPainter painter(this);
    painter.setPen(QPen(QColor(255, 255, 255), 1));
    // The line is stored relative to the drawing, so the top that FindDropTarget took off is added
    // back.
    const int y = m_line.y() + DrawingTop();
    painter.drawLine(m_line.x(), y, width(), y);
}
