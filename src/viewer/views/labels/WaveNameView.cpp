/*
 * Chooses the label class for each row of the name column and turns presses into expansion
 * changes. A press is mapped to a displayed row by summing row heights, then checked against the
 * text start of that row's label; on a hit the row's state is flipped and the displayed list
 * updated. Drawing is left to the next UpdateLabels pass.
 */
#include "viewer/views/labels/WaveNameView.h"

#include <QDragEnterEvent>

#include "viewer/config/document/CfgObject.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/views/drawing/DrawingMutexLocker.h"
#include "viewer/views/drawing/DrawingWidget.h"
#include "viewer/views/labels/WaveGroup.h"
#include "viewer/views/labels/WaveName.h"
#include "viewer/views/labels/WaveNameExpandable.h"
#include "viewer/views/labels/WaveSeparator.h"

WaveNameView::WaveNameView(QWidget *panel, WavesCfg *cfg, QWidget *timeScaleWidget, QLayout *markersLayout,
                           QWidget *capturesWidget)
    : WaveLabelView(panel, cfg, timeScaleWidget, markersLayout, capturesWidget, KindNameColumn)
{
    connect(m_drawingWidget, &DrawingWidget::DragEnter, this, &WaveNameView::DragEnterSlot);
    connect(m_drawingWidget, &DrawingWidget::DragMove, this, &WaveNameView::DragMove);
    connect(m_drawingWidget, &DrawingWidget::DragDrop, this, &WaveNameView::DragDrop);
}

WaveLabel *WaveNameView::CreateLabel(CfgObject *object)
{
    switch (object->GetObjectType()) {
    case CfgObject::Wave:
        if (static_cast<WaveCfg *>(object)->GetWidthInBits() == 1)
            return new WaveName(object);
        return new WaveNameExpandable(object);
    case CfgObject::Separator:
        return new WaveSeparator(object);
    case CfgObject::Group:
        return new WaveGroup(object);
    default:
        // For other object types UpdateLabels skips the row.
        return nullptr;
    }
}

QString WaveNameView::LabelText(CfgObject *object) const
{
    return object->GetName();
}

int WaveNameView::LabelTextWidth(CfgObject *object) const
{
    return object->GetNameStringWidth();
}

int WaveNameView::ActionSource() const
{
    return UserActionSource::NameColumn;
}

CfgObject *WaveNameView::ObjectAt(const QPoint &point) const
{
    if (m_cfg == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_cfg->ConfigurationMutex());
    // With a vertical offset of 10, a press at y = 15 becomes 25; for rows 20 and 30 pixels high
    // that is the second, which spans 20 to 49. Below the last row the result is null.
    const int y = point.y() + m_verticalOffset.load();
    int top = 0;
    for (CfgObject *object : qAsConst(*m_cfg->GetDisplayedObjects())) {
        if (y >= top && y < top + object->GetHeight())
            return object;
        top += object->GetHeight();
    }
    return nullptr;
}

bool WaveNameView::ExpanderHit(const QPoint &point, int &id)
{
    CfgObject *object = ObjectAt(point);
    if (object == nullptr)
        return false;
    const bool expandable = object->GetObjectType() == CfgObject::Group ||
                            (object->GetObjectType() == CfgObject::Wave &&
                             static_cast<WaveCfg *>(object)->GetWidthInBits() != 1);
    if (!expandable)
        return false;
    // ObjectAt has released the configuration mutex by now, so the two locks are not nested here.
    DrawingMutexLocker lock;
    WaveLabel *label = CurrentLabel(object->GetObjectId());
    // The expander is drawn scrolled with the text: the press is compared where it is shown.
    if (label == nullptr || point.x() + HorizontalOffset() >= label->TextLeft())
        return false;
    // Written only on a hit. With text at 40 and the column scrolled by 15, a press at x = 20
    // counts as 35 and hits; the indentation left of the icon counts too.
    id = object->GetObjectId();
    return true;
}

void WaveNameView::ToggleExpanded(int id, bool &expanded)
{
    // Relies on a configured view: ExpanderHit fails without one, so ExpanderClick does not get
    // here.
    std::lock_guard<std::recursive_mutex> lock(m_cfg->ConfigurationMutex());
    CfgObject *object = m_cfg->FindObjectById(id);
    if (object == nullptr)
        return;
    expanded = !object->IsExpanded();
    object->SetExpanded(expanded);
    object->SetRedraw(true);
    // Has to follow SetExpanded, as the displayed rows depend on the new state.
    m_cfg->UpdateDisplayedObjects();
}

bool WaveNameView::ExpanderClick(const QPoint &point, int &id, bool &expanded)
{
    if (!ExpanderHit(point, id))
        return false;
    ToggleExpanded(id, expanded);
    return true;
}

void WaveNameView::DragEnterSlot(QDragEnterEvent *event)
{
    event->setDropAction(event->proposedAction());
    // Qt sends move and drop events only to a widget that accepted the enter event.
    event->accept();
}
