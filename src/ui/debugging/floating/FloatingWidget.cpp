/*
 * Passes the drag label's four mouse signals on by connecting signal to signal, so the panel's
 * listeners get the label's own event, with positions relative to the label.
 */
#include "ui/debugging/floating/FloatingWidget.h"

#include "ui/debugging/floating/DraggableLabel.h"

#include <QMouseEvent>

FloatingWidget::FloatingWidget(QWidget *parent) : QWidget(parent)
{
}

void FloatingWidget::SetDragLabel(QObject *label)
{
    // The QPointer reads as null once the old label is destroyed, so only a living label is
    // disconnected.
    if (m_dragLabel)
        disconnect(m_dragLabel, nullptr, this, nullptr);
    m_dragLabel = label;
    auto *draggable = qobject_cast<DraggableLabel *>(label);
    if (draggable == nullptr)
        return;
    connect(draggable, &DraggableLabel::mousePressEventSignal, this, &FloatingWidget::mousePressEventSignal);
    connect(draggable, &DraggableLabel::mouseReleaseEventSignal, this, &FloatingWidget::mouseReleaseEventSignal);
    connect(draggable, &DraggableLabel::mouseMoveEventSignal, this, &FloatingWidget::mouseMoveEventSignal);
    connect(draggable, &DraggableLabel::mouseDoubleClickEventSignal, this,
            &FloatingWidget::mouseDoubleClickEventSignal);
}
