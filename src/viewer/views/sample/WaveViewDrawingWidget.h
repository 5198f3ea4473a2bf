#pragma once


#include "viewer/views/drawing/DrawingWidget.h"
#include "viewer/views/sample/WaveViewZoom.h"

// The sample area: the rows' images, and over them the zoom band while a zoom gesture runs.
class WaveViewDrawingWidget : public DrawingWidget, public WaveViewZoom
{
    Q_OBJECT
public:
    explicit WaveViewDrawingWidget(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
