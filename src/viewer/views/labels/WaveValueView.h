#pragma once

#include "viewer/views/labels/WaveLabelView.h"

// The value column: each wave's value text at the current marker; other rows stay empty.
class WaveValueView : public WaveLabelView
{
    Q_OBJECT
public:
    WaveValueView(QWidget *panel, WavesCfg *cfg, QWidget *timeScaleWidget, QLayout *markersLayout,
                  QWidget *capturesWidget);

    int Kind() const override { return KindValueColumn; }
    WaveLabel *CreateLabel(CfgObject *object) override;
    QString LabelText(CfgObject *object) const override;
    int LabelTextWidth(CfgObject *object) const override;
    int ActionSource() const override;
};
