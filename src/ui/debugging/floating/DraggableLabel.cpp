/*
 * Each handler only emits its matching signal and does not call QLabel's own handler; the event
 * pointer is valid only during delivery, so receivers must not keep it.
 */
#include "ui/debugging/floating/DraggableLabel.h"

DraggableLabel::DraggableLabel(QWidget *parent, Qt::WindowFlags flags) : QLabel(parent, flags)
{
}

void DraggableLabel::mousePressEvent(QMouseEvent *event)
{
    emit mousePressEventSignal(event);
}

void DraggableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    emit mouseReleaseEventSignal(event);
}

void DraggableLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit mouseDoubleClickEventSignal(event);
}

void DraggableLabel::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMoveEventSignal(event);
}
