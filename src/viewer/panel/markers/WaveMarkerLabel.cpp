/*
 * Fills a fixed-height widget with the configured background colour, so the row takes its place
 * but shows nothing.
 */
#include "viewer/panel/markers/WaveMarkerLabel.h"

#include <QPainter>

#include "viewer/shell/TolvexPersistentSettings.h"

WaveMarkerLabel::WaveMarkerLabel(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(RowHeight);
}

void WaveMarkerLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(contentsRect(), TolvexPersistentSettings::Instance()->BackgroundColor());
}
