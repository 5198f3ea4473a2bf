#pragma once

#include "viewer/views/labels/WaveLabel.h"

// The name of a one-bit wave in the name column, or of any row of the signal list.
class WaveName : public WaveLabel
{
public:
    explicit WaveName(CfgObject *object);
    QColor Color() const override;
    QString Text() const override;
};
