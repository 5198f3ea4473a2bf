#pragma once

#include "viewer/views/drawing/QPaintingWidget.h"

// The time-scale strip under the value column: the background colour only.
class WaveTimeScaleLabel : public QPaintingWidget
{
    Q_OBJECT
public:
    static constexpr int Height = 20;
    explicit WaveTimeScaleLabel(QWidget *parent = nullptr);
    int Kind() const override { return KindTimeScale; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
