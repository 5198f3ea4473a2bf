/*
 * Paints the rows through the base class, then, while a zoom gesture runs, shades what lies on
 * either side of the band and draws the band's edges on top.
 */
#include "viewer/views/sample/WaveViewDrawingWidget.h"

#include <QPainter>

#include "viewer/views/drawing/QPaintingWidget.h"

WaveViewDrawingWidget::WaveViewDrawingWidget(QWidget *parent) : DrawingWidget(parent)
{
    SetKind(QPaintingWidget::KindSampleView);
}

void WaveViewDrawingWidget::paintEvent(QPaintEvent *event)
{
    DrawingWidget::paintEvent(event);
    if (!BandShown())
        return;
    const QRect area = ZoomArea();
    const int d = area.right() - area.left();
    const int h = area.bottom() - area.top();
    int start = 0;
    int end = 0;
    ZoomRange(start, end);
    // The gesture may run either way, so the pair is sorted: a drag from 300 back to 120 shades
    // left of 120 and from 300 on.
    const int left = qMin(start, end);
    const int right = qMax(start, end);
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(6, 128, 128, 96));
    // The parts outside the band are shaded; the band itself stays clear.
    if (left > 0)
        painter.drawRect(QRect(QPoint(0, 0), QPoint(left - 1, h - 1)));
    if (right <= d + 1)
        painter.drawRect(QRect(QPoint(right, 0), QPoint(d + 1, h - 1)));
    painter.setPen(QPen(Qt::darkCyan, 2));
    painter.drawLine(left, 0, left, h);
    if (right != left)
        painter.drawLine(right, 0, right, h);
}
