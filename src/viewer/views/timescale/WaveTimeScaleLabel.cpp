/*
 * Paints a strip of fixed height in the configured background colour, read again at each paint so
 * that a changed setting shows at the next one.
 */
#include "viewer/views/timescale/WaveTimeScaleLabel.h"

#include <QPainter>

#include "viewer/shell/TolvexPersistentSettings.h"

WaveTimeScaleLabel::WaveTimeScaleLabel(QWidget *parent) : QPaintingWidget(parent)
{
    setFixedHeight(Height);
}

void WaveTimeScaleLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(contentsRect(), TolvexPersistentSettings::Instance()->BackgroundColor());
}
