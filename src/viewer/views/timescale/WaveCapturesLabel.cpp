/*
 * Fills its strip with the settings' background colour, read anew at each paint, and takes its
 * fixed height from WaveCapturesRuler so the two match.
 */
#include "viewer/views/timescale/WaveCapturesLabel.h"

#include <QPainter>

#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/views/timescale/WaveCapturesRuler.h"

WaveCapturesLabel::WaveCapturesLabel(QWidget *parent) : QPaintingWidget(parent)
{
    setFixedHeight(WaveCapturesRuler::Height);
}

void WaveCapturesLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(contentsRect(), TolvexPersistentSettings::Instance()->BackgroundColor());
}
