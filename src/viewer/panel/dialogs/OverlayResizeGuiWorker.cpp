/*
 * Sizes the overlay to reach the rectangle's right and bottom edges, then lets the waiting caller
 * go on.
 */
#include "viewer/panel/dialogs/OverlayResizeGuiWorker.h"

#include <QWidget>

OverlayResizeGuiWorker::OverlayResizeGuiWorker(QWidget *overlay) : m_overlay(overlay) {}

void OverlayResizeGuiWorker::Resize(QRect rect, RequestDone *done)
{
    done->Taken();
    m_overlay->resize(qMax(0, rect.x() + rect.width()), qMax(0, rect.y() + rect.height()));
    done->Set();
}
